#pragma once
// TTagStream, the bounded read-only view of an open file that the tag library reads through:
// every read after the first ones is cut to what is left of a fixed budget, so a tag that
// claims a huge size (a picture of many megabytes, a lying size field) costs a bounded read.

#include <taglib/tiostream.h>

#include <cstdint>
#include <string>

#include "platform/FileSystem.h"

namespace tunesorter {

// The most bytes one file's tag reading takes from the file.
constexpr uint64_t kTagReadBudget = 256 * 1024;

class TTagStream final : public TagLib::IOStream {
 public:
  // AFile stays owned by the caller and open while the stream is used; AName is the file's
  // name, whose extension tells the tag library the format.
  TTagStream(const ReadOnlyFile& AFile, uint64_t ASize, const std::string& AName,
             uint64_t ABudget = kTagReadBudget);

  // The bytes taken from the file so far.
  uint64_t BytesRead() const { return fRead; }

  TagLib::FileName name() const override;
  TagLib::ByteVector readBlock(unsigned long ALength) override;
  void writeBlock(const TagLib::ByteVector&) override {}
  void insert(const TagLib::ByteVector&, unsigned long, unsigned long) override {}
  void removeBlock(unsigned long, unsigned long) override {}
  bool readOnly() const override { return true; }
  bool isOpen() const override { return fFile.IsOpen(); }
  void seek(long AOffset, Position APosition) override;
  long tell() const override { return static_cast<long>(fPosition); }
  long length() override { return static_cast<long>(fSize); }
  void truncate(long) override {}

 private:
  const ReadOnlyFile& fFile;
  uint64_t fSize;
  std::string fName;
  uint64_t fBudget;
  uint64_t fPosition = 0;
  uint64_t fRead = 0;
};

}  // namespace tunesorter
