#pragma once
// Small helpers of the collection tests: files with or without an ID3 version 1 block.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tunesorter::testing {

inline void WriteBytes(const std::string& APath, const std::string& ABytes) {
  std::filesystem::create_directories(std::filesystem::path(APath).parent_path());
  std::ofstream out(APath, std::ios::binary | std::ios::trunc);
  out << ABytes;
}

inline std::string ReadBytes(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A field of a tag block: AText, padded with APad to ALength.
inline std::string Field(const std::string& AText, size_t ALength, char APad = '\0') {
  std::string field = AText.substr(0, ALength);
  field.resize(ALength, APad);
  return field;
}

// A 128-byte ID3 version 1 block. AComment is the 30 bytes at offset 97 (comment and track).
inline std::string TagBlock(const std::string& ATitle, const std::string& AArtist,
                            const std::string& AAlbum, const std::string& AYear,
                            const std::string& AComment30, char AGenre) {
  std::string block = "TAG" + Field(ATitle, 30) + Field(AArtist, 30) + Field(AAlbum, 30) +
                      Field(AYear, 4) + Field(AComment30, 30);
  block += AGenre;
  return block;
}

// An audio-looking file: ABodySize bytes of body followed by ATag (may be empty).
inline void WriteAudio(const std::string& APath, const std::string& ATag = {},
                       size_t ABodySize = 1000) {
  WriteBytes(APath, std::string(ABodySize, '\x55') + ATag);
}

}  // namespace tunesorter::testing
