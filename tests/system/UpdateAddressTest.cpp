/*
 * Checks which update addresses are accepted and where the setup archive is looked for. https is
 * accepted for any host; plain http only when the host is literally a loopback address, dotted
 * IPv4 under 127, ::1 or IPv4-mapped loopback, while names, other addresses and hosts that only
 * seem to be loopback through userinfo, fragments, backslashes, spaces or hex fail.
 */
#include "system/UpdateAddress.h"

#include <gtest/gtest.h>

namespace tunesorter {
namespace {

TEST(UpdateAddress, OnlyHttpsOrPlainHttpTowardsALoopbackAddress) {
  const struct {
    const char* Url;
    bool Allowed;
  } cases[] = {
      {"https://tunesorter.example/", true},
      {"HTTPS://Tunesorter.Example:8443/path?q=1", true},
      {"https://203.0.113.5/", true},
      {"http://127.0.0.1/", true},
      {"http://127.8.9.10:8080/mirror/", true},
      {"http://[::1]:8080/", true},
      {"http://[::ffff:127.0.0.1]/", true},
      {"HTTP://127.0.0.1", true},
      {"http://tunesorter.example/", false},
      {"http://localhost/", false},
      {"http://10.0.0.1/", false},
      {"http://[::2]/", false},
      {"http://[::ffff:10.0.0.1]/", false},
      {"http://128.0.0.1/", false},
      {"http://127.0.0.1.evil.example/", false},
      {"http://127.0.0.1@evil.example/", false},
      {"http://evil.example#@127.0.0.1/", false},
      {"http://evil.example\\@127.0.0.1/", false},
      {"http://127.0.0.1 .evil.example/", false},
      {"http://0x7f.0.0.1/", false},
      {"http://[::1/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///tmp/TunesorterSetup.zip", false},
      {"https://", false},
      {"https:///path", false},
      {"tunesorter.example", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsAllowedUpdateUrl(c.Url), c.Allowed) << c.Url;
}

TEST(UpdateAddress, ArchiveLiesBesideTheHomePage) {
  const struct {
    const char* Home;
    const char* Archive;
  } cases[] = {
      {"https://tunesorter.example/",
       "https://tunesorter.example/wp-content/uploads/installation/TunesorterSetup.zip"},
      {"https://tunesorter.example",
       "https://tunesorter.example/wp-content/uploads/installation/TunesorterSetup.zip"},
      {"http://127.0.0.1:8080/mirror/index.html?x=/y",
       "http://127.0.0.1:8080/mirror/wp-content/uploads/installation/TunesorterSetup.zip"},
  };
  // The archive path is appended to the folder of the home page: a missing trailing slash is
  // added, and a last segment and query are dropped, so index.html?x=/y leaves /mirror/.
  for (const auto& c : cases) EXPECT_EQ(SetupArchiveUrl(c.Home), c.Archive) << c.Home;
}

}  // namespace
}  // namespace tunesorter
