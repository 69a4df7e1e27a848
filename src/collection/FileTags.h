#pragma once
// ReadFileTags: the title, artist, album, year, comment, track and genre that a file's own tag
// format carries (ID3 version 2, Vorbis comments, ASF attributes, RIFF INFO, APE and the other
// formats TagLib reads), as UTF-8 text.

#include <cstdint>
#include <string>

#include "collection/MP3Tag.h"
#include "platform/FileSystem.h"

namespace tunesorter {

// Replaces the text fields, track and genre of AEntry with those of the tag of AFile (open,
// ASize bytes, named AFileName; the extension picks the format, the content confirms it). A
// field the tag leaves empty keeps its value; text is cut to kTextWidth characters, the year to
// kYearWidth; a track beyond 255 reads 0; the genre is the ID3 version 1 number of its name, 255
// for a name without one. Never decodes audio or pictures, and takes at most kTagReadBudget
// bytes from the file (ABytesRead receives the number). True when the file had a non-empty tag.
// Thread-safe: nothing is shared between calls.
bool ReadFileTags(const ReadOnlyFile& AFile, uint64_t ASize, const std::string& AFileName,
                  TMP3Tag& AEntry, uint64_t* ABytesRead = nullptr);

}  // namespace tunesorter
