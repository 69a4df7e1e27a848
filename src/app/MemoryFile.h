#pragma once
// The named shared memory mailbox: one text message of at most 2047 UTF-16 code units.
//
// The running instance creates the region and keeps it until it frees it; a second start opens
// it by name, writes one message and closes it. Writers and the reader share the region
// without a lock. A TMemoryFile object is used by one thread at a time.

#include <string>

#include "framework/Exceptions.h"
#include "platform/SharedMemory.h"

namespace tunesorter {

enum TErrorCode : uint8_t {
  ecFileNotMapped = 0,
  ecFileNotUnMapped = 1,
  ecCantCloseFile = 2,
  ecCantOpenFile = 3,
  ecCantCreateFile = 4,
  ecCantFreeFile = 5,
  ecFileExists = 6,
  ecFileNotExists = 7,
  ecFileOpen = 8,
  ecFileClosed = 9,
};

// Raised by every misuse or failure of TMemoryFile.
class TExceptionContainer : public Exception {
 public:
  TExceptionContainer(TErrorCode AErrorCode, const std::string& AMethodName,
                      const std::string& AMessage);
  TErrorCode FErrorCode;
  std::string FMethodName;
  std::string FMessage;
};

// The message of AErrorCode for the region AFileName, e.g. File "X" not mapped.
std::string ErrorCodeMessage(TErrorCode AErrorCode, const std::string& AFileName);
TExceptionContainer CreateExceptionContainer(TErrorCode AErrorCode, const std::string& AFileName,
                                             const std::string& AMethodName);

class TMemoryFile {
 public:
  explicit TMemoryFile(const std::string& AFileName);
  // Runs FreeMemoryFile; a failure there is swallowed.
  ~TMemoryFile();
  TMemoryFile(const TMemoryFile&) = delete;
  TMemoryFile& operator=(const TMemoryFile&) = delete;

  // True when a live instance holds the region.
  bool ExistsMemoryFile();
  // Takes the region's lock without opening it for messages yet (SharedMemory::Claim):
  // ecFileExists when a live instance holds it, ecCantCreateFile when it cannot be made.
  void ClaimMemoryFile();
  // Creates the region, or finishes the claim of this object, and opens it for messages.
  void CreateMemoryFile();
  void OpenMemoryFile();
  void CloseMemoryFile();
  void FreeMemoryFile();
  // Writes AWriteString (cut to 2047 code units) and a terminating zero.
  void WireToMemoryFile(const std::string& AWriteString);
  // The text up to the first zero code unit (at most the whole region).
  std::string ReadFromMemoryFile();
  // Copies the region's bytes as they are (for a cheap comparison with an earlier copy).
  void ReadRawFromMemoryFile(SharedMemory::Bytes& AOut);
  const std::string& GetFileName() const { return fFileName; }

 private:
  void CheckOpen(const char* AMethodName);
  [[noreturn]] void Raise(TErrorCode ACode, const char* AMethodName) const;

  std::string fFileName;
  SharedMemory fRegion;
};

}  // namespace tunesorter
