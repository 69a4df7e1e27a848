#include "collection/UniqueFileName.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tunesorter {
namespace {

std::string Lower(std::string AText) {
  std::transform(AText.begin(), AText.end(), AText.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return AText;
}

// The extension with its dot: from the last "." of the name, or empty.
std::string ExtensionOf(const std::string& AFileName) {
  const size_t dot = AFileName.rfind('.');
  return dot == std::string::npos ? std::string() : AFileName.substr(dot);
}

// AText with every occurrence of AWhat removed, comparing without regard to case.
std::string RemoveAllIgnoringCase(const std::string& AText, const std::string& AWhat) {
  if (AWhat.empty()) return AText;
  const std::string lowerText = Lower(AText);
  const std::string lowerWhat = Lower(AWhat);
  std::string result;
  size_t from = 0;
  for (size_t at = lowerText.find(lowerWhat); at != std::string::npos;
       at = lowerText.find(lowerWhat, from)) {
    result.append(AText, from, at - from);
    from = at + AWhat.size();
  }
  result.append(AText, from, std::string::npos);
  return result;
}

// A name that exists in any form counts as taken: a symbolic link is not followed, so one that
// points nowhere takes its name too (the file operations refuse to create over it). A name whose
// existence cannot be determined counts as taken.
bool Exists(const std::string& AFolder, const std::string& AName) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(std::filesystem::path(AFolder) / AName, error);
  if (error) return error != std::errc::no_such_file_or_directory;
  return std::filesystem::exists(status);
}

}  // namespace

std::string GetUniqueFileName(const std::string& AFolder, const std::string& AFileName) {
  const std::string extension = ExtensionOf(AFileName);
  std::string base = RemoveAllIgnoringCase(AFileName, extension);
  if (!base.empty() && base.back() == ')') {
    const size_t open = base.rfind('(');
    if (open != std::string::npos && open > 0) base.erase(open);
  }
  if (!Exists(AFolder, base + extension)) return base + extension;
  for (int k = 1; k <= 253; ++k) {
    std::string candidate = base + "(" + std::to_string(k) + ")" + extension;
    if (!Exists(AFolder, candidate)) return candidate;
  }
  return AFileName;
}

}  // namespace tunesorter
