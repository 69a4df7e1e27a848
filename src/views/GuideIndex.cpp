/*
 * Reads the guide's book from disk. ListGuideSections walks the folder tree into section paths.
 * TGuideBook opens one section by reading its Index.lst into a title list and recording the page
 * path prefix, then answers page questions by checking which "<base>-<i>.png" or "<base>-<i>.txt"
 * files exist. GoTo, Next and Previous move fPage only to a page that PageExists confirms.
 * OpenSection must come first: until then fSectionName is empty and PageExists answers false.
 */
#include "views/GuideIndex.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/FileSystem.h"
#include "platform/NaturalOrder.h"

namespace tunesorter {

namespace {

constexpr const char* kBlanks = " \t";
// The highest page number. It matches the uint8_t fPage, so the cast in GoTo never wraps.
constexpr int kLastPage = 255;

std::string Trim(const std::string& AText) {
  const auto first = AText.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  // For "  Intro \t", first is 2 and the last non-blank is 6, so substr(2, 5) gives "Intro".
  return AText.substr(first, AText.find_last_not_of(kBlanks) - first + 1);
}

// Subfolders of AFolder in natural order, each walked before it is listed itself.
void ListFolders(const std::filesystem::path& AFolder, const std::string& APrefix,
                 std::vector<std::string>& ASections) {
  std::vector<std::string> names;
  std::error_code error;
  // An unreadable folder, or an error while iterating, ends this folder's listing silently with
  // what was found so far.
  for (std::filesystem::directory_iterator it(AFolder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kind;
    // Links to folders are skipped, so a link back to a parent cannot make the walk recurse
    // without end.
    if (it->is_directory(kind) && !it->is_symlink(kind))
      names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& A, const std::string& B) { return NaturalLess(A, B); });
  for (const std::string& name : names) {
    // The walk comes before the push, so a folder "A" with a subfolder "B" yields "A/B" and then
    // "A".
    ListFolders(AFolder / name, APrefix + name + "/", ASections);
    ASections.push_back(APrefix + name);
  }
}

}  // namespace

std::string GuidePageBaseName(const std::string& ASectionFolder) {
  // Without a '/', rfind gives npos and npos + 1 wraps to 0, so the whole name is kept. For
  // example, "2. Play/1. Basics" gives "1. Basics", then " Basics", then "Basics".
  const std::string name = ASectionFolder.substr(ASectionFolder.rfind('/') + 1);
  const auto dot = name.find('.');
  return Trim(dot == std::string::npos ? name : name.substr(dot + 1));
}

std::vector<std::string> ListGuideSections(const std::string& AIndexFolder) {
  std::vector<std::string> sections;
  ListFolders(AIndexFolder, "", sections);
  return sections;
}

TGuideBook::TGuideBook(std::string AIndexFolder) : fIndexFolder(std::move(AIndexFolder)) {}

bool TGuideBook::OpenSection(const std::string& ASection) {
  const std::string folder = fIndexFolder + "/" + ASection;
  std::string list;
  // The list is read before any member changes, so a missing or unreadable Index.lst leaves the
  // open section as it was.
  if (!FileExists(folder + "/Index.lst") || !ReadWholeFile(folder + "/Index.lst", list))
    return false;
  fPage = 0;
  fSectionName = folder + "/" + GuidePageBaseName(ASection);
  fTitles.clear();
  std::string::size_type start = 0;
  // A final newline adds no empty title, since start then equals the size. Still, "A\n\nB" gives
  // the three titles "A", "" and "B".
  while (start < list.size()) {
    auto end = list.find('\n', start);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(start, end - start);
    // Strips the carriage return of CRLF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    fTitles.push_back(line);
    start = end + 1;
  }
  return true;
}

std::string TGuideBook::PagePath(int APage, const char* AExtension) const {
  return fSectionName + "-" + std::to_string(APage) + AExtension;
}

bool TGuideBook::PageExists(int APage) const {
  // The upper bound makes Next at page 255 fail on 256 instead of wrapping to 0.
  if (fSectionName.empty() || APage < 0 || APage > kLastPage) return false;
  return FileExists(PagePath(APage, ".png")) || FileExists(PagePath(APage, ".txt"));
}

std::optional<TGuidePage> TGuideBook::LoadPage(int APage) const {
  if (!PageExists(APage)) return std::nullopt;
  TGuidePage page;
  // A page beyond the title list keeps an empty title.
  if (static_cast<std::size_t>(APage) < fTitles.size())
    page.sTitle = fTitles[static_cast<std::size_t>(APage)];
  // When both files exist, the picture wins and the text is never read.
  if (FileExists(PagePath(APage, ".png"))) {
    page.bPicture = true;
    page.sPictureFile = PagePath(APage, ".png");
  } else if (!ReadWholeFile(PagePath(APage, ".txt"), page.sText)) {
    return std::nullopt;
  }
  return page;
}

bool TGuideBook::GoTo(int APage) {
  if (!PageExists(APage)) return false;
  fPage = static_cast<uint8_t>(APage);
  return true;
}

bool TGuideBook::Next() {
  return GoTo(fPage + 1);
}

bool TGuideBook::Previous() {
  // The fPage != 0 test stops "<<" at page 0 before PageExists is asked about page -1.
  return fPage != 0 && GoTo(fPage - 1);
}

bool TGuideBook::NextVisible() const {
  return PageExists(fPage + 1);
}

bool TGuideBook::PreviousVisible() const {
  return fPage != 0 && PageExists(fPage - 1);
}

}  // namespace tunesorter
