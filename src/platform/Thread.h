#pragma once
// A thread object on std::thread.
//
// A Thread is created without running; AfterConstruction (called by New) starts it unless it
// was created suspended, in which case Start starts it. Starting from the constructor would
// race with the construction of the subclass whose Execute runs.
//
// A free-on-terminate thread deletes itself on its own thread when Execute returns. Every
// thread queues its end notification (OnTerminate) to the main thread when Execute returns;
// the notification must not use the thread object, which may be gone by then.

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace tunesorter {

class Thread {
 public:
  // The exit code that a thread reports while it has not ended.
  static constexpr uint32_t kStillActive = 259;

  explicit Thread(bool ACreateSuspended);
  virtual ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Constructs a T and starts it unless it was created suspended.
  template <class T, class... Args>
  static T* New(Args&&... AArgs) {
    T* thread = new T(std::forward<Args>(AArgs)...);
    thread->AfterConstruction();
    return thread;
  }

  void AfterConstruction();
  // Starts a thread created suspended; does nothing once started.
  void Start();

  void Terminate() { fTerminated = true; }
  bool Terminated() const { return fTerminated; }

  // Waits until Execute has returned and returns the exit code. On the main thread the wait
  // keeps serving synchronised and queued calls. Must not be called on the thread itself.
  uint32_t WaitFor();

  bool Started() const { return fStarted; }
  bool Finished() const { return fFinished; }
  bool Suspended() const { return !fStarted; }

  // Set before the thread starts.
  void SetFreeOnTerminate(bool AValue) { fFreeOnTerminate = AValue; }
  bool FreeOnTerminate() const { return fFreeOnTerminate; }
  void SetOnTerminate(std::function<void()> AProc);

  // kStillActive until Execute has returned, then the value set with SetReturnValue.
  uint32_t ExitCode() const { return fFinished ? fReturnValue.load() : kStillActive; }
  // The exception that escaped Execute, if any.
  std::exception_ptr FatalException() const;

  std::thread::id Id() const { return fId; }

  static void Synchronize(std::function<void()> AProc);
  static void Queue(std::function<void()> AProc);
  static void Sleep(int AMilliseconds);

 protected:
  virtual void Execute() = 0;
  void SetReturnValue(uint32_t AValue) { fReturnValue = AValue; }

 private:
  void Run();

  std::thread fThread;
  std::atomic<std::thread::id> fId{};
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fStarted{false};
  std::atomic<bool> fFinished{false};
  std::atomic<bool> fFreeOnTerminate{false};
  std::atomic<uint32_t> fReturnValue{0};
  bool fCreateSuspended;
  mutable std::mutex fLock;  // guards fOnTerminate, fFatalException, the start
  std::function<void()> fOnTerminate;
  std::exception_ptr fFatalException;
};

// A free-on-terminate thread that runs a procedure; created suspended, Start runs it.
class AnonymousThread final : public Thread {
 public:
  static AnonymousThread* Create(std::function<void()> AProc);

 protected:
  void Execute() override;

 private:
  explicit AnonymousThread(std::function<void()> AProc);
  std::function<void()> fProc;
};

}  // namespace tunesorter
