#pragma once
// The vendor's web site that the update check reads, and which addresses it may contact.
//
// The address is a build constant (CMake cache variable TUNESORTER_UPDATE_URL); the
// environment variable of the same name replaces it (mirrors, tests). An address is used only
// when IsAllowedUpdateUrl accepts it; a refused one means no check and no download at all.

#include <string>

namespace tunesorter {

// The path of the setup archive on the web site, relative to the home page's folder.
inline constexpr const char* kSetupArchivePath = "wp-content/uploads/installation/TunesorterSetup.zip";

// True for an "https:" address with a host, and for an "http:" address whose host is a
// literal loopback address (127.0.0.0/8, [::1], or ::ffff:127.x.y.z). Every other scheme, a
// missing host, and plain http towards any name (even "localhost") or any other address are
// refused. Pure: looks only at the text, opens no connection.
bool IsAllowedUpdateUrl(const std::string& AUrl);

// The home page's address: TUNESORTER_UPDATE_URL from the environment when set and not
// empty, otherwise the build constant.
std::string UpdateHomeUrl();

// The setup archive's address: kSetupArchivePath resolved against the folder of AHomeUrl
// (for "https://site/" it is "https://site/wp-content/...").
std::string SetupArchiveUrl(const std::string& AHomeUrl);

}  // namespace tunesorter
