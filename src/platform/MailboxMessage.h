#pragma once
// The command message that every writer of the mailbox writes: "<date-time>; <code>; <argument>".
//
// The date-time is the local date and time in the locale's format with the microseconds added
// ("12/13/26 04:41:51.123456"). It is never parsed: it only makes two otherwise equal messages
// differ, so the reader, which acts on a message when it differs from the one read before,
// sees both even within one second. Thread-safe.
//
// Every writer (a second start, the keyboard hook library) writes through PostCommandMessage.

#include <chrono>
#include <string>

namespace tunesorter {

// The name of the shared memory mailbox that marks the running instance.
inline constexpr const char* kMailboxName = "TunesorterFileOfMemory";

// The mailbox's name: kMailboxName, or the value of the environment variable
// TUNESORTER_SHM_NAME when it is set (tests run beside a real player that way).
std::string MailboxName();

// The message with the current local date and time.
std::string MakeCommandMessage(int ACode, const std::string& AArgument);

// Writes AMessage into the mailbox AName of the running instance: opens the region by name,
// maps it and writes. After AReplacedWatch it checks that the name still refers to the region
// written (a creator that replaces a killed holder's region does so right after taking its
// lock). False when the region could not be opened or mapped (not there, or not yet opened for
// messages) or was replaced.
bool PostCommandMessage(const std::string& AName, const std::string& AMessage,
                        std::chrono::milliseconds AReplacedWatch = {});

}  // namespace tunesorter
