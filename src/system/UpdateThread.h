#pragma once
// The self-update: download the setup archive, unpack it into "Update", start the setup and
// close the player.
//
// The "Version" item of the information menu starts it (StartUpdate) once per program run.
// The worker freezes the active window behind the wait window, downloads the archive in
// blocks of 1024 bytes (Cancel stops it at the next block and the partial archive is
// removed), unpacks it (refusing an archive whose entries would leave the folder) and then,
// on the main thread, shows its error, or does nothing after a cancel, or starts
// "Update/TunesorterSetup" detached and closes the main window.
//
// Threading: StartUpdate, StopUpdate and the end of the update run on the main thread; the
// worker hands every change of the windows to the main thread and waits for it.

#include <functional>
#include <memory>
#include <string>

#include "platform/Thread.h"

namespace tunesorter {

inline constexpr const char* kSetupArchiveName = "TunesorterSetup.zip";
inline constexpr const char* kSetupProgramName = "TunesorterSetup";
inline constexpr std::size_t kDownloadBlockSize = 1024;

// What the end of an update found; shared with the end notification, which runs after the
// worker has gone.
struct TUpdateOutcome {
  std::string fErrorMessage;  // empty: no error
  bool bCancelled = false;    // by the user after the download, or by StopUpdate
};

class TUpdateThread final : public Thread {
 public:
  // AUpdateFolder: where the archive is downloaded and unpacked; AArchiveUrl: where it lies.
  TUpdateThread(std::string AUpdateFolder, std::string AArchiveUrl);

  bool fThreadStarted = false;
  const std::shared_ptr<TUpdateOutcome>& Outcome() const { return fOutcome; }

 protected:
  void Execute() override;

 private:
  // Steps 3 to 7; the error or the cancel lands in the outcome.
  void Download();
  bool Cancelled() const;

  const std::string fUpdateFolder;
  const std::string fArchiveUrl;
  const std::shared_ptr<TUpdateOutcome> fOutcome;
};

// One self-update per program run: the worker, and what its end does on the main thread.
class TSelfUpdate {
 public:
  using TStartSetupProc = std::function<bool(const std::string& ASetupProgram)>;
  using TProc = std::function<void()>;

  TSelfUpdate();
  ~TSelfUpdate();  // stops a running worker
  TSelfUpdate(const TSelfUpdate&) = delete;
  TSelfUpdate& operator=(const TSelfUpdate&) = delete;

  // Starts the worker unless one was started before (also when that one failed).
  void Start(const std::string& AUpdateFolder, const std::string& AArchiveUrl);
  // Tells a running worker to stop and waits for it: its end starts nothing and shows
  // nothing.
  void Stop();
  bool Started() const { return fThread != nullptr; }
  // The worker has ended and its end has run.
  bool Ended() const;

  // What the end does when nothing failed and nothing was cancelled: start the setup program
  // (default StartProgramDetached) and then close the application (default: close the main
  // window), also when the setup did not start.
  void SetStartSetup(TStartSetupProc AProc) { fStartSetup = std::move(AProc); }
  void SetCloseApplication(TProc AProc) { fCloseApplication = std::move(AProc); }

 private:
  struct TEnd;
  std::unique_ptr<TUpdateThread> fThread;
  std::shared_ptr<TEnd> fEnd;
  TStartSetupProc fStartSetup;
  TProc fCloseApplication;
};

// The program's self-update.
TSelfUpdate& SelfUpdate();
// miVersionClick: the program's self-update into the "Update" folder beside the program, from
// the archive beside the update check's home page.
void StartUpdate();

}  // namespace tunesorter
