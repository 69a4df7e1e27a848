#pragma once
// The command message that every writer of the mailbox writes: "<date-time>; <code>; <argument>".
//
// The date-time is the local date and time in the locale's format with the microseconds added
// ("12/13/26 04:41:51.123456"). It is never parsed: it only makes two otherwise equal messages
// differ, so the reader, which acts on a message when it differs from the one read before,
// sees both even within one second. Thread-safe.

#include <string>

namespace tunesorter {

// The message with the current local date and time.
std::string MakeCommandMessage(int ACode, const std::string& AArgument);

}  // namespace tunesorter
