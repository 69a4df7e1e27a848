#pragma once
// The check for a newer version on the vendor's web site.
//
// The home page names the newest version behind the marker <span class="version">: the text
// from the end of the marker to the next "<", blanks around it removed. A version other than
// the running one (exact comparison, letter case counts) offers the update.
//
// At start-up the check runs on its own thread, so the window is up and playing while the
// page loads; its result reaches the main thread as a queued call.

#include <cstdint>
#include <functional>
#include <string>

namespace tunesorter {

inline constexpr const char* kVersionMarker = "<span class=\"version\">";

// What CheckVersion reports.
inline constexpr uint8_t kVersionDifferent = 0;
inline constexpr uint8_t kVersionSame = 1;
inline constexpr uint8_t kVersionNoPage = 255;

// The version that APage names; empty when the marker is missing.
std::string VersionOnPage(const std::string& APage);
// kVersionNoPage for an empty page; otherwise kVersionSame when the page names ARunning,
// kVersionDifferent when it names another version or none.
uint8_t CompareVersion(const std::string& APage, const std::string& ARunning);

// Reads the home page (UpdateHomeUrl) with the time-outs of the check, following redirections
// only to allowed addresses. Returns an empty text on any failure and, with AShowErrors, shows
// "Server connection error". An address that IsAllowedUpdateUrl refuses is not contacted.
// ACancelled (may be empty) ends the read early. Worker threads only.
std::string FetchPage(bool AShowErrors, const std::function<bool()>& ACancelled = {});
// FetchPage compared with the running version. Worker threads only.
uint8_t CheckVersion(bool AShowErrors, const std::function<bool()>& ACancelled = {});

// Starts the check on its own thread (once; later calls do nothing while it exists). When it
// ends, AOnResult runs on the main thread with the result of CheckVersion (errors not shown),
// unless the check was stopped first. Main thread.
void StartVersionCheck(std::function<void(uint8_t AResult)> AOnResult);
// The start-up's use of the result: a different version enables "Version" of the main
// window's information menu (when the menus exist); any other result leaves it as it is.
// Main thread.
void OfferUpdateIfDifferent(uint8_t AResult);
// Ends a running check at once (its result is dropped) and waits for its thread. Main thread.
void StopVersionCheck();

}  // namespace tunesorter
