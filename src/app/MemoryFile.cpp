/*
 * Wraps a SharedMemory region in an object that checks its state before each step and raises
 * TExceptionContainer on any misuse or failure. Every exception carries a code, the calling
 * method's name and a message naming the region. The creating side calls ClaimMemoryFile and/or
 * CreateMemoryFile. Then OpenMemoryFile maps the region, reads and writes need that mapping, and
 * CloseMemoryFile unmaps it. FreeMemoryFile unmaps and closes the handle, and the destructor
 * repeats it.
 */
#include "app/MemoryFile.h"

namespace tunesorter {

TExceptionContainer::TExceptionContainer(TErrorCode AErrorCode, const std::string& AMethodName,
                                         const std::string& AMessage)
    : Exception(AMessage), FErrorCode(AErrorCode), FMethodName(AMethodName), FMessage(AMessage) {}

// The region name is quoted: ecFileExists for X gives File "X" exists. A value outside the listed
// codes gives an empty text.
std::string ErrorCodeMessage(TErrorCode AErrorCode, const std::string& AFileName) {
  const std::string q = "\"" + AFileName + "\"";
  switch (AErrorCode) {
    case ecFileNotMapped:
      return "File " + q + " not mapped";
    case ecFileNotUnMapped:
      return "File " + q + " not unmapped";
    case ecCantCloseFile:
      return "Can not close file " + q;
    case ecCantOpenFile:
      return "Can not open file " + q;
    case ecCantCreateFile:
      return "Can not create file " + q;
    case ecCantFreeFile:
      return "Can not free file " + q;
    case ecFileExists:
      return "File " + q + " exists";
    case ecFileNotExists:
      return "File " + q + " not exists";
    case ecFileOpen:
      return "File " + q + " open";
    case ecFileClosed:
      return "File " + q + " closed";
  }
  return {};
}

TExceptionContainer CreateExceptionContainer(TErrorCode AErrorCode, const std::string& AFileName,
                                             const std::string& AMethodName) {
  return TExceptionContainer(AErrorCode, AMethodName, ErrorCodeMessage(AErrorCode, AFileName));
}

TMemoryFile::TMemoryFile(const std::string& AFileName) : fFileName(AFileName) {}

TMemoryFile::~TMemoryFile() {
  try {
    FreeMemoryFile();
  } catch (const TExceptionContainer&) {
    // Nothing more can be done while the object goes.
  }
}

// Every failure passes through here, so each exception names both the region and the method that
// found the fault.
void TMemoryFile::Raise(TErrorCode ACode, const char* AMethodName) const {
  throw CreateExceptionContainer(ACode, fFileName, AMethodName);
}

bool TMemoryFile::ExistsMemoryFile() {
  // The holder's own lock keeps the region alive; no need to ask the system.
  return fRegion.IsHolder() || SharedMemory::IsHeld(fFileName);
}

// A handle that is already held counts as a failure to create, even when no live instance holds
// the name.
void TMemoryFile::ClaimMemoryFile() {
  if (ExistsMemoryFile()) Raise(ecFileExists, "ClaimMemoryFile");
  if (fRegion.HasHandle() || !fRegion.Claim(fFileName)) Raise(ecCantCreateFile, "ClaimMemoryFile");
}

// An object that already holds the lock after ClaimMemoryFile skips the existence check, which its
// own lock would fail. Any other object must find the name free and claim it first. In both cases
// the region is then opened for messages.
void TMemoryFile::CreateMemoryFile() {
  if (!fRegion.IsHolder()) {
    if (ExistsMemoryFile()) Raise(ecFileExists, "CreateMemoryFile");
    if (fRegion.HasHandle() || !fRegion.Claim(fFileName))
      Raise(ecCantCreateFile, "CreateMemoryFile");
  }
  if (!fRegion.OpenForMessages()) Raise(ecCantCreateFile, "CreateMemoryFile");
}

// The checks run in this order. The name must be held, a region that is already mapped raises
// ecFileOpen, and the region is opened by name only when no handle is held, so a creator reuses
// its own. Only then is it mapped.
void TMemoryFile::OpenMemoryFile() {
  if (!ExistsMemoryFile()) Raise(ecFileNotExists, "OpenMemoryFile");
  if (fRegion.IsMapped()) Raise(ecFileOpen, "OpenMemoryFile");
  if (!fRegion.HasHandle() && !fRegion.Open(fFileName)) Raise(ecCantOpenFile, "OpenMemoryFile");
  if (!fRegion.Map()) Raise(ecFileNotMapped, "OpenMemoryFile");
}

// This guard runs before closing, reading and writing, and ecFileNotExists is checked before
// ecFileClosed.
void TMemoryFile::CheckOpen(const char* AMethodName) {
  if (!ExistsMemoryFile()) Raise(ecFileNotExists, AMethodName);
  if (!fRegion.IsMapped()) Raise(ecFileClosed, AMethodName);
}

void TMemoryFile::CloseMemoryFile() {
  CheckOpen("CloseMemoryFile");
  if (!fRegion.Unmap()) Raise(ecFileNotUnMapped, "CloseMemoryFile");
}

// A failed unmap is ignored here, and only a failing close of the handle raises. With nothing
// mapped and no handle the call does nothing, so the destructor can safely run it again.
void TMemoryFile::FreeMemoryFile() {
  if (fRegion.IsMapped()) fRegion.Unmap();
  if (fRegion.HasHandle() && !fRegion.Close()) Raise(ecCantFreeFile, "FreeMemoryFile");
}

void TMemoryFile::WireToMemoryFile(const std::string& AWriteString) {
  CheckOpen("WireToMemoryFile");
  fRegion.WriteText(AWriteString);
}

std::string TMemoryFile::ReadFromMemoryFile() {
  CheckOpen("ReadFromMemoryFile");
  return fRegion.ReadText();
}

// Failures are reported under the name ReadFromMemoryFile.
void TMemoryFile::ReadRawFromMemoryFile(SharedMemory::Bytes& AOut) {
  CheckOpen("ReadFromMemoryFile");
  fRegion.ReadBytes(AOut);
}

}  // namespace tunesorter
