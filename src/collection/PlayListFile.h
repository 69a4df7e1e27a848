#pragma once
// The records of the play list file "Tunesorter.mtf": no header, one record per entry in play
// list order up to the end of the file. Fields in order: FileName, Title, Artist, Album, Year,
// Comment (strings), Track, Genre (bytes), Hash (string), FileSize (32-bit), CreationTime,
// LastAccessed, LastWritten (doubles). The text fields are UTF-8 in memory and UTF-16 in the
// file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collection/FileStreamOperations.h"
#include "collection/MP3Tag.h"

namespace tunesorter {

// Writes one record at the stream's position; the position afterwards.
int64_t WriteMP3TagRecord(ByteStream& AStream, const TMP3Tag& AEntry);
// Reads the record at APosition; the position after it, or -1 when the stream ends inside the
// record (AEntry then holds no usable value).
int64_t ReadMP3TagRecord(ByteStream& AStream, int64_t APosition, TMP3Tag& AEntry);
// The same; clears AExact unless writing AEntry back gives exactly the bytes read.
int64_t ReadMP3TagRecord(ByteStream& AStream, int64_t APosition, TMP3Tag& AEntry, bool& AExact);

// The whole file for AEntries.
std::string EncodePlayListFile(const std::vector<TMP3Tag>& AEntries);
// Appends the records of AData to AEntries, at most AMaxCount of them. A record cut short at the
// end is dropped; the ones before it are kept. Returns false when such a record was dropped.
// AExact (when given) tells whether encoding the entries read gives AData again, byte for byte.
bool DecodePlayListFile(std::string_view AData, std::vector<TMP3Tag>& AEntries, size_t AMaxCount,
                        bool* AExact = nullptr);

}  // namespace tunesorter
