/*
 * Checks whether the vendor's page names a version other than the running one, either directly on
 * a worker thread or through one background thread started once. FetchPage reads the page,
 * VersionOnPage cuts the version text out of it, and CompareVersion turns that into one of the
 * three result codes; CheckVersion chains these steps. StartVersionCheck creates the single thread
 * held in gCheck. Its Execute runs CheckVersion, using the thread's own termination as the cancel
 * test, and queues the result to the main thread. StopVersionCheck, on the main thread, drops that
 * result, ends the thread and waits for it.
 */
#include "system/VersionCheck.h"

#include <atomic>
#include <memory>
#include <optional>

#include "app/AppState.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/net/HttpClient.h"
#include "system/UpdateAddress.h"
#include "views/MainMenus.h"

namespace tunesorter {

namespace {

// Sixty seconds, passed as the HTTP time-out of the page read.
constexpr int kTimeOutMs = 60000;
// The characters trimmed from both ends of the version text: space, tab, carriage return, line
// feed, form feed and vertical tab.
constexpr const char* kBlanks = " \t\r\n\f\v";

// What the check hands to the main thread; shared with the queued call, which may run after
// the thread object has gone.
struct TCheckResultTarget {
  std::function<void(uint8_t)> OnResult;
  bool Dropped = false;  // main thread only
};

class TVersionCheckThread final : public Thread {
 public:
  explicit TVersionCheckThread(std::function<void(uint8_t)> AOnResult)
      : Thread(false), fTarget(std::make_shared<TCheckResultTarget>()) {
    fTarget->OnResult = std::move(AOnResult);
  }

  // The result is not delivered after this. Main thread.
  void Drop() { fTarget->Dropped = true; }

 protected:
  void Execute() override {
    // The read polls Terminated() through the lambda, so Terminate() from StopVersionCheck can end
    // it before the time-out.
    const uint8_t result = CheckVersion(false, [this] { return Terminated(); });
    // A terminated check queues nothing, because its result would be dropped anyway.
    if (Terminated()) return;
    // The lambda holds its own copy of fTarget, so the queued call can run after the thread object
    // is deleted; Dropped is read here on the main thread, the same thread that sets it.
    Queue([target = fTarget, result] {
      if (!target->Dropped && target->OnResult) target->OnResult(result);
    });
  }

 private:
  const std::shared_ptr<TCheckResultTarget> fTarget;
};

std::unique_ptr<TVersionCheckThread> gCheck;

}  // namespace

// Example: with the marker followed by " 2.1 </span>", start points just past the marker and end
// points at the "<" of "</span>". The cut is " 2.1 " and the trim gives "2.1". With no "<" after
// the marker, the rest of the page is taken.
std::string VersionOnPage(const std::string& APage) {
  const auto marker = APage.find(kVersionMarker);
  if (marker == std::string::npos) return {};
  const auto start = marker + std::char_traits<char>::length(kVersionMarker);
  const auto end = APage.find('<', start);
  std::string version = APage.substr(start, end == std::string::npos ? end : end - start);
  const auto first = version.find_first_not_of(kBlanks);
  // Only blanks after the marker give an empty version, the same result as a missing marker.
  if (first == std::string::npos) return {};
  return version.substr(first, version.find_last_not_of(kBlanks) - first + 1);
}

uint8_t CompareVersion(const std::string& APage, const std::string& ARunning) {
  if (APage.empty()) return kVersionNoPage;
  // A non-empty page without the marker yields an empty version, which counts as different unless
  // ARunning is empty too.
  return VersionOnPage(APage) == ARunning ? kVersionSame : kVersionDifferent;
}

std::string FetchPage(bool AShowErrors, const std::function<bool()>& ACancelled) {
  const std::string url = UpdateHomeUrl();
  std::optional<std::string> page;
  // A refused address leaves page empty, so it takes the same error path as a failed read.
  if (IsAllowedUpdateUrl(url)) {
    net::HttpOptions options;
    options.UserAgent = "tunesorter";
    options.TimeOutMs = kTimeOutMs;
    options.AllowRedirect = IsAllowedUpdateUrl;
    options.Cancelled = ACancelled;
    page = net::HttpGet(url, options);
  }
  if (!page) {
    if (AShowErrors) ShowMessage("Server connection error");
    return {};
  }
  return *page;
}

uint8_t CheckVersion(bool AShowErrors, const std::function<bool()>& ACancelled) {
  return CompareVersion(FetchPage(AShowErrors, ACancelled), kVersion);
}

void StartVersionCheck(std::function<void(uint8_t AResult)> AOnResult) {
  // gCheck is not cleared when the thread finishes, so only StopVersionCheck makes a new start
  // possible.
  if (gCheck) return;
  gCheck.reset(Thread::New<TVersionCheckThread>(std::move(AOnResult)));
}

void OfferUpdateIfDifferent(uint8_t AResult) {
  if (AResult != kVersionDifferent) return;
  if (TMainMenus* menus = TMainMenus::Instance()) menus->SetVersionEnabled(true);
}

void StopVersionCheck() {
  if (!gCheck) return;
  // Drop comes first, so a result that is already queued but has not yet run is discarded too;
  // WaitFor then makes the reset delete a thread that has finished.
  gCheck->Drop();
  gCheck->Terminate();
  gCheck->WaitFor();
  gCheck.reset();
}

}  // namespace tunesorter
