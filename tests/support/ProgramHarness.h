#pragma once
// Whole-program tests: the real executable in a temporary copy of the program folder, on its
// own X server, with its own mailbox name, messages logged to a file instead of shown.
//
//   ProgramHarness harness;                  // copies $TS_PROGRAM_DIR into a temporary folder
//   harness.WriteSettings(xml);              // optional Tunesorter.conf
//   ProgramProcess& player = harness.Start();
//   ASSERT_TRUE(harness.WaitUntilRunning());  // the mailbox is held
//   harness.WriteCommand(2);                 // "<date-time>; 2; "
//   player.Terminate();                      // SIGTERM: the ordinary shutdown
//   ASSERT_EQ(player.WaitForExit(), 0);
//   harness.ReadSettings();
//
// Not thread-safe: use one harness from the test's main thread. Depends on Qt Core and the C++
// library only.

#include <sys/types.h>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tunesorter::test {

// One started process of the program.
class ProgramProcess {
 public:
  ProgramProcess(pid_t APid, std::string AOutputPath);
  ~ProgramProcess();  // kills the process if it still runs
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  pid_t Pid() const { return fPid; }
  void Signal(int ASignal);
  void Terminate();  // SIGTERM
  void Kill();       // SIGKILL
  // Waits for the end of the process: its exit code, 128 + the signal number when a signal
  // ended it, empty on time-out.
  std::optional<int> WaitForExit(int ATimeOutMs = 20000);
  bool Running();
  // User plus system CPU time in clock ticks (/proc/<pid>/stat), empty when it has ended.
  std::optional<long> CpuTicks() const;
  // What the process wrote to stdout and stderr so far.
  std::string Output() const;

 private:
  pid_t fPid;
  std::string fOutputPath;
  std::optional<int> fExitCode;
};

struct StartOptions {
  std::vector<std::string> Arguments;
  // Empty: the program folder copy.
  std::string WorkingDirectory;
  // False: no DISPLAY at all (a process that tries to open a window fails).
  bool WithDisplay = true;
  // Added to (or, with an empty value, removed from) the environment.
  std::map<std::string, std::string> Environment;
};

class ProgramHarness {
 public:
  ProgramHarness();
  // Kills the processes still running and removes the temporary folder (kept when
  // TS_KEEP_TEMP is set).
  ~ProgramHarness();
  ProgramHarness(const ProgramHarness&) = delete;
  ProgramHarness& operator=(const ProgramHarness&) = delete;

  // The program folder copy, with a trailing "/"; APath relative to it.
  const std::string& Folder() const { return fFolder; }
  std::string PathOf(const std::string& ARelative) const { return fFolder + ARelative; }
  // The folder given as XDG_DATA_HOME (the program's desktop entries live in "applications/"
  // below it), with a trailing "/".
  std::string DataFolder() const { return fRoot + "data/"; }
  // The mailbox name given to the program (TUNESORTER_SHM_NAME), unique to this harness.
  const std::string& MailboxName() const { return fMailboxName; }

  void WriteFile(const std::string& ARelative, const std::string& AText) const;
  std::optional<std::string> ReadFile(const std::string& ARelative) const;
  void WriteSettings(const std::string& AXml) const { WriteFile("Tunesorter.conf", AXml); }
  std::optional<std::string> ReadSettings() const { return ReadFile("Tunesorter.conf"); }
  // The texts of the message boxes the program showed (logged, one per line).
  std::vector<std::string> Messages() const;

  ProgramProcess& Start(const StartOptions& AOptions = {});
  ProgramProcess& Start(std::vector<std::string> AArguments);

  // True when a running instance holds the mailbox and has opened it for messages.
  bool MailboxHeld() const;
  // Waits until a running instance holds the mailbox.
  bool WaitUntilRunning(int ATimeOutMs = 30000) const;
  // Writes ARaw (UTF-8) into the mailbox as UTF-16LE with its terminating zero; false when the
  // mailbox does not exist.
  bool WriteMailbox(const std::string& ARaw) const;
  // Writes "<date-time>; <code>; <argument>" with a date-time unique to this harness.
  bool WriteCommand(int ACode, const std::string& AArgument = {});
  // The message in the mailbox (up to the first zero unit); empty when it does not exist.
  std::optional<std::string> ReadMailbox() const;

  // The X display all harnesses of this test program share (started on first use), ":N".
  static std::string Display();

 private:
  std::string fRoot;
  std::string fFolder;
  std::string fMailboxName;
  std::string fMessageLog;
  int fCommandCounter = 0;
  std::vector<std::unique_ptr<ProgramProcess>> fProcesses;
};

}  // namespace tunesorter::test
