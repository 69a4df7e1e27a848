#pragma once
// Writes small zip archives for tests, with entry names and Unix modes chosen freely (links,
// names that leave the folder, executable files).

#include <sys/stat.h>
#include <zip.h>

#include <string>
#include <vector>

namespace tunesorter::test {

struct ZipEntry {
  std::string Name;
  std::string Content;     // a link's target for a link
  unsigned Mode = 0100644;  // Unix type and permission bits (S_IFLNK | 0777 for a link)
};

// Writes the entries into a new archive at APath; false when libzip refused.
inline bool WriteZip(const std::string& APath, const std::vector<ZipEntry>& AEntries) {
  int error = 0;
  zip_t* archive = zip_open(APath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) return false;
  for (const ZipEntry& entry : AEntries) {
    const bool folder = !entry.Name.empty() && entry.Name.back() == '/';
    zip_int64_t index = -1;
    if (folder) {
      index = zip_dir_add(archive, entry.Name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      zip_source_t* source =
          zip_source_buffer(archive, entry.Content.data(), entry.Content.size(), 0);
      index = zip_file_add(archive, entry.Name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
      if (index < 0) zip_source_free(source);
    }
    if (index < 0 ||
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX, entry.Mode << 16) != 0) {
      zip_discard(archive);
      return false;
    }
  }
  return zip_close(archive) == 0;
}

}  // namespace tunesorter::test
