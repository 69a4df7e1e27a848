/*
 * Runs the self-update on a worker thread and reports its end on the main thread. Execute shows
 * the wait window and calls Download. Download creates the folder, streams the archive through
 * HttpDownload into a TArchiveFile and unpacks it. Any error or cancel is recorded in a
 * TUpdateOutcome shared with the TEnd of TSelfUpdate. TSelfUpdate::Start creates one worker, and
 * its terminate handler reads the outcome to show the error, do nothing, or start the setup and
 * close the application. Stop marks the end as stopped, so that handler does nothing.
 */
#include "system/UpdateThread.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/MainForm.h"
#include "interaction/ControlsCollection.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/ZipArchive.h"
#include "platform/net/HttpClient.h"
#include "system/UpdateAddress.h"
#include "system/UpdateLeftovers.h"
#include "views/WaitWindow.h"

namespace tunesorter {

namespace {

constexpr int kDownloadTimeOutMs = 60000;

// Writes the blocks of the download into a file; the file is removed unless Keep is called.
class TArchiveFile {
 public:
  explicit TArchiveFile(std::string APath) : fPath(std::move(APath)) {
    fFile = std::fopen(fPath.c_str(), "wb");
    // Each block lands in the file as it arrives.
    if (fFile) std::setvbuf(fFile, nullptr, _IONBF, 0);
  }
  // Every exit that did not call Keep, an early return or an exception alike, closes the file and
  // deletes it, so no partial archive stays.
  ~TArchiveFile() {
    if (fFile) std::fclose(fFile);
    if (!fKept) std::remove(fPath.c_str());
  }
  TArchiveFile(const TArchiveFile&) = delete;
  TArchiveFile& operator=(const TArchiveFile&) = delete;

  bool IsOpen() const { return fFile != nullptr; }
  bool Write(const char* AData, std::size_t ASize) {
    return std::fwrite(AData, 1, ASize, fFile) == ASize;
  }
  // Closes the file and keeps it; false when closing failed (it is removed then).
  bool Keep() {
    // Download calls Keep only after a successful download, which needs the file to be open.
    const bool closed = std::fclose(fFile) == 0;
    fFile = nullptr;
    fKept = closed;
    return closed;
  }

 private:
  std::string fPath;
  std::FILE* fFile = nullptr;
  bool fKept = false;
};

}  // namespace

TUpdateThread::TUpdateThread(std::string AUpdateFolder, std::string AArchiveUrl)
    : Thread(true),
      fUpdateFolder(std::move(AUpdateFolder)),
      fArchiveUrl(std::move(AArchiveUrl)),
      fOutcome(std::make_shared<TUpdateOutcome>()) {}

bool TUpdateThread::Cancelled() const {
  // Either source of a cancel stops the work at the next check.
  return IsCancelled() || Terminated();
}

void TUpdateThread::Execute() {
  fThreadStarted = true;
  // Synchronize runs on the main thread and waits, so the wait window is up before the download
  // begins.
  Synchronize([] { BeginWait(TControlsCollection::ActiveFormOrNone(), 0, 100, 100, true); });
  // A Stop that came before the body began skips the download entirely.
  if (Terminated())
    fOutcome->bCancelled = true;
  else
    Download();
  // The wait window is closed on every path, because Download records errors and returns instead
  // of throwing them out.
  Synchronize([] {
    SetProgress(0);
    EndWait();
  });
}

void TUpdateThread::Download() {
  std::error_code error;
  std::filesystem::create_directory(fUpdateFolder, error);
  // create_directory reports no error for an existing folder. The is_directory test accepts that
  // case and refuses a file of the same name.
  if (error || !std::filesystem::is_directory(fUpdateFolder)) {
    fOutcome->fErrorMessage = "Can not create \"Update\" folder";
    return;
  }
  const std::string archive = fUpdateFolder + "/" + kSetupArchiveName;
  {
    TArchiveFile file(archive);
    bool downloaded = false;
    // The address is checked before any connection, and AllowRedirect receives the same check for
    // redirect targets.
    if (file.IsOpen() && IsAllowedUpdateUrl(fArchiveUrl)) {
      net::HttpOptions options;
      options.UserAgent = "tunesorter";
      options.TimeOutMs = kDownloadTimeOutMs;
      options.AllowRedirect = IsAllowedUpdateUrl;
      options.Cancelled = [this] { return Cancelled(); };
      downloaded = net::HttpDownload(
          fArchiveUrl, kDownloadBlockSize,
          [&file](const char* AData, std::size_t ASize) { return file.Write(AData, ASize); },
          options);
    }
    // Keep runs only after a download that succeeded and was not cancelled. Otherwise the file's
    // destructor deletes the partial archive when the block ends.
    if (!downloaded || Cancelled() || !file.Keep()) {
      fOutcome->fErrorMessage = "Can not download updating file. Update canceled";
      return;
    }
  }
  // A cancel here counts as a cancel, not an error, so the end handler shows nothing.
  if (Cancelled()) {
    fOutcome->bCancelled = true;
    return;
  }
  Synchronize([] { SetProgress(70); });
  try {
    ExtractZip(archive, fUpdateFolder);
  } catch (const ZipError&) {
    fOutcome->fErrorMessage = "Can not unzip updating file. Update canceled";
    return;
  }
  if (Cancelled()) {
    fOutcome->bCancelled = true;
    return;
  }
  Synchronize([] { SetProgress(40); });
}

// What the end notification needs; it outlives the worker.
struct TSelfUpdate::TEnd {
  // Shared by TSelfUpdate and the terminate handler, so the handler can read it whatever happens
  // to the worker object.
  std::shared_ptr<TUpdateOutcome> Outcome;
  std::string SetupProgram;
  bool bStopped = false;
  bool bEnded = false;
};

TSelfUpdate::TSelfUpdate()
    : fStartSetup(StartProgramDetached), fCloseApplication([] {
        if (frmMain) frmMain->Close();
      }) {}

TSelfUpdate::~TSelfUpdate() {
  Stop();
}

void TSelfUpdate::Start(const std::string& AUpdateFolder, const std::string& AArchiveUrl) {
  // fThread is kept after the run, so a second Start does nothing, even after a failure.
  if (fThread) return;
  fThread.reset(Thread::New<TUpdateThread>(AUpdateFolder, AArchiveUrl));
  fEnd = std::make_shared<TEnd>();
  fEnd->Outcome = fThread->Outcome();
  fEnd->SetupProgram = AUpdateFolder + "/" + kSetupProgramName;
  // Runs on the main thread after the worker's body has returned.
  fThread->SetOnTerminate([end = fEnd, start = fStartSetup, close = fCloseApplication] {
    // bEnded is set first, so Ended() is true even when the handler returns early.
    end->bEnded = true;
    if (end->bStopped) return;
    const TUpdateOutcome& outcome = *end->Outcome;
    if (!outcome.fErrorMessage.empty()) {
      ShowMessage(outcome.fErrorMessage);
      return;
    }
    if (outcome.bCancelled) return;
    // The application is closed even when the setup did not start, right after the message.
    if (!start || !start(end->SetupProgram)) ShowMessage("Can not execute update. Update canceled");
    if (close) close();
  });
  fThread->Start();
}

void TSelfUpdate::Stop() {
  if (!fThread) return;
  // Only an unfinished worker is marked stopped and terminated; in both cases WaitFor then waits
  // for the thread to end.
  if (!fThread->Finished()) {
    fEnd->bStopped = true;
    fThread->Terminate();
  }
  fThread->WaitFor();
}

bool TSelfUpdate::Ended() const {
  return fEnd && fEnd->bEnded;
}

TSelfUpdate& SelfUpdate() {
  // Never destroyed: the shutdown stops it while the main thread still serves its calls.
  static TSelfUpdate* update = new TSelfUpdate;
  return *update;
}

void StartUpdate() {
  // The archive address is derived from the current home address, but only the first call starts a
  // worker.
  SelfUpdate().Start(UpdateFolder(), SetupArchiveUrl(UpdateHomeUrl()));
}

}  // namespace tunesorter
