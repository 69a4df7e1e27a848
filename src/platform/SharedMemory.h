#pragma once
// A named POSIX shared memory region of one page used as a text mailbox.
//
// The region holds a message of UTF-16LE code units followed by one zero unit. The running
// instance creates the region and holds an exclusive flock on it for its whole life: the region
// "exists" only while a live holder has that lock, so a region left behind by a killed process
// counts as absent and is replaced by the next creator. The holder unlinks it when it closes.
//
// Creating is two steps: Claim takes the lock on an empty region (of any number of processes
// that try at once, exactly one succeeds), OpenForMessages gives it its size. Writers can map it
// only after the second step, so a message never arrives before its reader is ready.
//
// Objects are not thread-safe; the static functions are.

#include <array>
#include <cstddef>
#include <string>

namespace tunesorter {

class SharedMemory {
 public:
  static constexpr size_t kSize = 4096;
  // Code units of the longest message (one unit is left for the terminating zero).
  static constexpr size_t kMaxUnits = kSize / 2 - 1;
  using Bytes = std::array<unsigned char, kSize>;

  SharedMemory() = default;
  ~SharedMemory();
  SharedMemory(const SharedMemory&) = delete;
  SharedMemory& operator=(const SharedMemory&) = delete;

  // True when a live process holds the region AName ("TunesorterFileOfMemory"; the "/" of the
  // POSIX name is added here).
  static bool IsHeld(const std::string& AName);

  // Takes the lock on a new, empty region AName (one left by a killed holder is replaced).
  // False when another live process holds it or it cannot be created (a folder in its place,
  // no permission).
  bool Claim(const std::string& AName);
  // Gives the claimed region its size, all zeros: from now on writers can map it.
  bool OpenForMessages();
  // Claim and OpenForMessages.
  bool Create(const std::string& AName);
  // Opens an existing region by name without taking its lock. False on failure.
  bool Open(const std::string& AName);
  bool HasHandle() const { return fFd >= 0; }
  // True while the name still refers to the object this one has open (a holder that ended
  // cleanly, or a creator replacing a killed holder's region, unlinks the old one).
  bool IsCurrent() const;
  // True for the object that created the region and holds its lock.
  bool IsHolder() const { return fHolder; }

  // Maps the whole region. False on failure (also when the object is smaller than kSize).
  bool Map();
  // Unmaps the view. False on failure.
  bool Unmap();
  bool IsMapped() const { return fView != nullptr; }

  // Closes the handle (and the view); the holder unlinks the name first. False when closing
  // the handle failed.
  bool Close();

  // Write the message (UTF-8 in; cut to kMaxUnits code units, never inside a surrogate pair)
  // and read it (up to the first zero unit, never beyond the region). The view must be mapped.
  // A byte that is not UTF-8 travels as a lone surrogate (platform/Utf16.h) and reads back as
  // the same byte.
  void WriteText(const std::string& AText);
  std::string ReadText() const;
  // Copies the whole region as it is (zeros when the view is not mapped).
  void ReadBytes(Bytes& AOut) const;
  // The message held in a copy of the region (as ReadText reads it).
  static std::string DecodeText(const Bytes& ABytes);

 private:
  int fFd = -1;
  void* fView = nullptr;
  bool fHolder = false;
  std::string fPosixName;
};

}  // namespace tunesorter
