/*
 * Tests the version check: finding the version behind the page marker, comparing it with the
 * running version, and the check as started at launch. The start-up path runs against a loopback
 * server through the update address held in an environment variable. That path feeds its result to
 * OfferUpdateIfDifferent and reads whether the "Version" item of a fresh information menu became
 * enabled. Other tests cover refused addresses, which must never reach the server, and a stopped
 * check, which must deliver nothing.
 */
#include "system/VersionCheck.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "support/LoopbackHttpServer.h"
#include "system/ScopedEnv.h"
#include "views/MainMenus.h"

namespace tunesorter {
namespace {

using test::LoopbackHttpServer;
// Forwards to the server's Reply with an empty redirect location unless one is given.
LoopbackHttpServer::Response Reply(int AStatus, std::string ABody, std::string ALocation = {}) {
  return LoopbackHttpServer::Reply(AStatus, std::move(ABody), std::move(ALocation));
}
using test::ScopedEnv;

// Wraps the version part in a page with text before and after, so the marker must be found inside
// surrounding markup.
std::string Page(const std::string& AVersionPart) {
  return "<html><body><h1>Tunesorter</h1>" + AVersionPart + "<p>Download</p></body></html>";
}

TEST(VersionCheck, VersionBehindTheMarker) {
  const struct {
    std::string Page;
    std::string Version;
    uint8_t Result;
  } cases[] = {
      {Page("<span class=\"version\">1.77c</span>"), "1.77c", kVersionSame},
      {Page("<span class=\"version\"> \t1.77c \r\n</span>"), "1.77c", kVersionSame},
      {Page("<span class=\"version\">1.77C</span>"), "1.77C", kVersionDifferent},
      {Page("<span class=\"version\">1.78</span>"), "1.78", kVersionDifferent},
      {Page("<span class=\"version\">1.77 c</span>"), "1.77 c", kVersionDifferent},
      {Page("<span class=\"Version\">1.77c</span>"), "", kVersionDifferent},
      {Page("<span class=\"version\"></span>"), "", kVersionDifferent},
      {"<span class=\"version\">1.77c", "1.77c", kVersionSame},
      {Page(""), "", kVersionDifferent},
      {"", "", kVersionNoPage},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VersionOnPage(c.Page), c.Version) << c.Page;
    EXPECT_EQ(CompareVersion(c.Page, "1.77c"), c.Result) << c.Page;
  }
}

// Runs the start-up's check against the server and waits until its result has been applied
// to a fresh information menu; returns whether "Version" is then enabled.
bool VersionEnabledAfterCheck(LoopbackHttpServer& AServer, const std::string& APath) {
  ScopedEnv url("TUNESORTER_UPDATE_URL", AServer.Url(APath));
  TMainMenus menus;
  std::optional<uint8_t> result;
  StartVersionCheck([&result](uint8_t AResult) {
    OfferUpdateIfDifferent(AResult);
    result = AResult;
  });
  const bool ended = MainThread::ServeUntil([&] { return result.has_value(); }, 20000);
  // The check is stopped even on success so the next case starts from no running check.
  StopVersionCheck();
  EXPECT_TRUE(ended) << APath;
  // The menus object was created before the check, so it is the one OfferUpdateIfDifferent acts
  // on.
  return menus.pmInfoPanel().FindItem("miVersion")->Enabled();
}

TEST(VersionCheck, OnlyAnotherVersionOnTheServerEnablesTheItem) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Listening());
  const struct {
    const char* Path;
    LoopbackHttpServer::Response Response;
    bool Enabled;
  } cases[] = {
      {"/same/", Reply(200, Page("<span class=\"version\">  1.77c  </span>")), false},
      {"/capitals/", Reply(200, Page("<span class=\"version\">1.77C</span>")), true},
      {"/newer/", Reply(200, Page("<span class=\"version\">1.78a</span>")), true},
      {"/no-marker/", Reply(200, Page("")), true},
      {"/empty/", Reply(200, ""), false},
      {"/missing/", Reply(404, Page("<span class=\"version\">1.78a</span>")), false},
      {"/moved/", Reply(302, "", "/newer/"), true},
  };
  for (const auto& c : cases) server.Serve(c.Path, c.Response);
  for (const auto& c : cases) {
    EXPECT_EQ(VersionEnabledAfterCheck(server, c.Path), c.Enabled) << c.Path;
    // Each address is fetched exactly once: no retries and no second request for the same check.
    EXPECT_EQ(server.Requests(c.Path), 1) << c.Path;
  }
  EXPECT_EQ(server.LastUserAgent(), "tunesorter");
}

TEST(VersionCheck, RefusedAddressesAreNeverContacted) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Listening());
  server.Serve("/newer/", Reply(200, Page("<span class=\"version\">1.78a</span>")));
  // A redirection towards plain http on another host is not followed; nor is a mirror
  // address given in plain http towards a name.
  server.Serve("/away/", Reply(302, "", "http://192.0.2.1/newer/"));
  EXPECT_FALSE(VersionEnabledAfterCheck(server, "/away/"));
  // The host is given by name over plain http, which the comment above says is refused.
  ScopedEnv url("TUNESORTER_UPDATE_URL",
                "http://localhost:" + std::to_string(server.Port()) + "/newer/");
  std::vector<std::string> messages;
  SetMessageHook([&messages](const std::string& AText) { messages.push_back(AText); });
  // The check runs on another thread, and the main thread waits for its result through get().
  const uint8_t result = std::async(std::launch::async, [] { return CheckVersion(true); }).get();
  SetMessageHook({});
  EXPECT_EQ(result, kVersionNoPage);
  EXPECT_EQ(server.Requests("/newer/"), 0);
  // The refusal shows one connection message, and the server never sees a request.
  EXPECT_EQ(messages, std::vector<std::string>{"Server connection error"});
}

TEST(VersionCheck, StoppedCheckDeliversNothing) {
  LoopbackHttpServer server;
  ASSERT_TRUE(server.Listening());
  LoopbackHttpServer::Response held =
      Reply(200, Page("<span class=\"version\">1.78a</span>"));
  // The server holds back the answer, so the check is still waiting when it is stopped.
  held.HoldHeaders = true;
  server.Serve("/", held);
  ScopedEnv url("TUNESORTER_UPDATE_URL", server.Url("/"));
  bool delivered = false;
  StartVersionCheck([&delivered](uint8_t) { delivered = true; });
  ASSERT_TRUE(MainThread::ServeUntil([&] { return server.Requests("/") == 1; }, 20000));
  StopVersionCheck();
  // The request was abandoned: the server sees its peer go while it still holds the answer.
  EXPECT_TRUE(MainThread::ServeUntil([&] { return server.PeerClosedDuringPause(); }, 5000));
  server.Release();
  // Any delivery queued for the main thread would run here, so the check below sees a late result
  // if one was sent.
  MainThread::CheckSynchronize();
  EXPECT_FALSE(delivered);
}

}  // namespace
}  // namespace tunesorter
