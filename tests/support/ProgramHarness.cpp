/*
 * Implements the whole-program harness declared in ProgramHarness.h. The constructor copies the
 * program folder into a fresh temporary root and picks a mailbox name; each Start builds an
 * environment that points the program at that root, the mailbox and, when asked, the shared Xvfb
 * display, then forks it through Spawn with stdout and stderr going to a numbered log. Each
 * ProgramProcess polls waitpid and keeps the exit code once it has reaped the child. The mailbox
 * functions open the POSIX shared-memory region by that name and read or write it as UTF-16LE,
 * limited to kRegionSize bytes.
 */
#include "support/ProgramHarness.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tunesorter::test {
namespace fs = std::filesystem;

namespace {

// The mailbox region's size: WriteMailbox and ReadMailbox map exactly this many bytes, and
// MailboxHeld and ReadMailbox treat a smaller region as not yet ready.
constexpr size_t kRegionSize = 4096;

// Must be called straight after the failing call, before anything else can overwrite errno.
void Fail(const std::string& AWhat) {
  throw std::runtime_error(AWhat + ": " + std::strerror(errno));
}

// shm_open names begin with a single slash.
std::string PosixName(const std::string& AName) {
  return "/" + AName;
}

// Starts AArgv[0] (a path) with AEnvironment; stdout and stderr go to AOutputPath (appended).
// The child is killed when the test program ends.
pid_t Spawn(const std::vector<std::string>& AArgv, const std::vector<std::string>& AEnvironment,
            const std::string& AWorkingDirectory, const std::string& AOutputPath,
            int AKeepFd = -1) {
  // The pointers refer into AArgv and AEnvironment, which outlive the fork and execve.
  std::vector<char*> argv;
  for (const std::string& s : AArgv) argv.push_back(const_cast<char*>(s.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& s : AEnvironment) envp.push_back(const_cast<char*>(s.c_str()));
  envp.push_back(nullptr);
  // O_CLOEXEC keeps these originals out of the exec'd program; the dup2 copies on 0, 1 and 2 do
  // not carry the flag and stay open.
  const int out = open(AOutputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (out < 0 || in < 0) Fail("open " + AOutputPath);
  // Taken before fork so the child can tell whether its parent died before prctl took effect.
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) Fail("fork");
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // If the parent ended between fork and prctl, the death signal would never come, so the child
    // gives up with 127.
    if (getppid() != parent) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    // Clears close-on-exec so this one descriptor (the Xvfb pipe, made with O_CLOEXEC) survives
    // execve.
    if (AKeepFd >= 0) fcntl(AKeepFd, F_SETFD, 0);
    // Exit codes 126 (chdir failed) and 127 (exec failed) reach the test through WaitForExit.
    if (!AWorkingDirectory.empty() && chdir(AWorkingDirectory.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out);
  close(in);
  return pid;
}

// Returns the first executable match among PATH's folders, or among "/usr/bin:/bin" when PATH is
// unset; with no match it still returns "/usr/bin/NAME", and the child's execve then fails with
// 127.
std::string FindInPath(const std::string& AName) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const std::string candidate = folder + "/" + AName;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "/usr/bin/" + AName;
}

// One Xvfb per test program, ended when the program exits.
struct XServer {
  pid_t pid = -1;
  std::string display;

  // Registered with atexit after a successful start, so the shared server ends with the test
  // program.
  static void Stop() {
    XServer& server = Instance();
    if (server.pid > 0) {
      kill(server.pid, SIGTERM);
      waitpid(server.pid, nullptr, 0);
      server.pid = -1;
    }
  }

  static XServer& Instance() {
    static XServer server;
    return server;
  }

  // The second call and later ones return at once; the atexit registration below therefore happens
  // only once.
  void StartOnce() {
    if (pid > 0) return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) Fail("pipe");
    const std::string log = (fs::temp_directory_path() / "tunesorter-xvfb.log").string();
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    pid = Spawn({FindInPath("Xvfb"), "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                 "-screen", "0", "1280x1024x24", "-noreset"},
                environment, "/", log, fds[1]);
    // The parent must drop its write end: otherwise read below would never see end-of-file if Xvfb
    // died without writing.
    close(fds[1]);
    // The server writes its display number when it is ready for clients.
    std::string number;
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      waitpid(pid, nullptr, 0);
      pid = -1;
      throw std::runtime_error("Xvfb did not start; see " + log);
    }
    // For example, reading "1\n" from the pipe gives ":1".
    display = ":" + number;
    std::atexit(&XServer::Stop);
  }
};

std::string ReadAll(const std::string& APath) {
  std::ifstream in(APath, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// ---- ProgramProcess ----

ProgramProcess::ProgramProcess(pid_t APid, std::string AOutputPath)
    : fPid(APid), fOutputPath(std::move(AOutputPath)) {}

// Waits after the kill so the child is reaped rather than left as a zombie.
ProgramProcess::~ProgramProcess() {
  if (Running()) {
    Kill();
    WaitForExit(5000);
  }
}

// No signal once the exit is recorded: the pid has been reaped and may already belong to another
// process.
void ProgramProcess::Signal(int ASignal) {
  if (!fExitCode) kill(fPid, ASignal);
}
void ProgramProcess::Terminate() {
  Signal(SIGTERM);
}
void ProgramProcess::Kill() {
  Signal(SIGKILL);
}

// Polls waitpid every 10 ms. The result is cached, because a second waitpid on a reaped pid would
// fail. A zero time-out makes one check. For example, SIGKILL (9) gives 137, and an error other
// than EINTR, such as ECHILD, gives -1.
std::optional<int> ProgramProcess::WaitForExit(int ATimeOutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeOutMs);
  while (!fExitCode) {
    int status = 0;
    const pid_t done = waitpid(fPid, &status, WNOHANG);
    if (done == fPid) {
      fExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    if (done < 0 && errno != EINTR) {
      fExitCode = -1;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return fExitCode;
}

// One non-blocking check; it may also record the exit code.
bool ProgramProcess::Running() {
  return !WaitForExit(0);
}

std::optional<long> ProgramProcess::CpuTicks() const {
  if (fExitCode) return std::nullopt;
  const std::string stat = ReadAll("/proc/" + std::to_string(fPid) + "/stat");
  // The command name in brackets may hold blanks: count the fields after its ")".
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // Skipping ") " starts the stream at field 3. For "12 (a b) S 1 ...", rfind finds the last ")",
  // so the blank in the name does not shift the count.
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = 0;
  long stime = 0;
  // Fields from 3 (state) on; utime and stime are fields 14 and 15.
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14) utime = std::stol(field);
    if (index == 15) stime = std::stol(field);
  }
  // When /proc no longer has the file, ReadAll gives no ")" and the function returns nullopt
  // above.
  return utime + stime;
}

std::string ProgramProcess::Output() const {
  return ReadAll(fOutputPath);
}

// ---- ProgramHarness ----

ProgramHarness::ProgramHarness() {
  const char* programDir = std::getenv("TS_PROGRAM_DIR");
  if (!programDir || !*programDir) throw std::runtime_error("TS_PROGRAM_DIR is not set");
  std::string pattern = (fs::temp_directory_path() / "tunesorter-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of pattern's own buffer, so pattern becomes the created folder's
  // path.
  if (!mkdtemp(pattern.data())) Fail("mkdtemp");
  fRoot = pattern + "/";
  fFolder = fRoot + "program/";
  fs::create_directories(fFolder);
  for (const fs::directory_entry& entry : fs::directory_iterator(programDir)) {
    const std::string name = entry.path().filename().string();
    // These two entries are not copied, so a test's settings come only from WriteSettings.
    if (name == "Tunesorter.conf" || name == "Update") continue;
    fs::copy(entry.path(), fFolder + name,
             fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  }
  fs::create_directories(fRoot + "config");
  fs::create_directories(fRoot + "runtime");
  // Owner-only access, as the XDG base directory rules require of XDG_RUNTIME_DIR.
  fs::permissions(fRoot + "runtime", fs::perms::owner_all);
  static std::atomic<int> counter{0};
  // The pid keeps names apart between test programs running at once, and the counter keeps them
  // apart between harnesses in one program.
  fMailboxName = "TunesorterTest-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  fMessageLog = fRoot + "messages.log";
}

ProgramHarness::~ProgramHarness() {
  // Clears the processes first, so children still running are killed and reaped before their
  // folder is removed.
  fProcesses.clear();
  // Removes the name of any region the program created under this harness's mailbox name.
  shm_unlink(PosixName(fMailboxName).c_str());
  if (!std::getenv("TS_KEEP_TEMP")) {
    std::error_code error;
    fs::remove_all(fRoot, error);
  }
}

void ProgramHarness::WriteFile(const std::string& ARelative, const std::string& AText) const {
  const fs::path path = fFolder + ARelative;
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << AText;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> ProgramHarness::ReadFile(const std::string& ARelative) const {
  const std::string path = fFolder + ARelative;
  if (!fs::exists(path)) return std::nullopt;
  return ReadAll(path);
}

std::vector<std::string> ProgramHarness::Messages() const {
  std::vector<std::string> lines;
  std::istringstream text(ReadAll(fMessageLog));
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

std::string ProgramHarness::Display() {
  XServer::Instance().StartOnce();
  return XServer::Instance().display;
}

ProgramProcess& ProgramHarness::Start(const StartOptions& AOptions) {
  std::map<std::string, std::string> variables;
  // The environment is gathered in a map so that the assignments below replace inherited values.
  // AOptions.Environment is applied last, so it can override or remove any of them.
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t equals = entry.find('=');
    if (equals != std::string::npos) variables[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  variables["TUNESORTER_SHM_NAME"] = fMailboxName;
  variables["TUNESORTER_MESSAGE_LOG"] = fMessageLog;
  variables["XDG_CONFIG_HOME"] = fRoot + "config";
  // The program's "Open with" entries go here, never into the user's own folder.
  variables["XDG_DATA_HOME"] = fRoot + "data";
  variables["XDG_RUNTIME_DIR"] = fRoot + "runtime";
  variables["QT_QPA_PLATFORM"] = "xcb";
  // The version check reads no web site: nothing listens on the discard port of loopback.
  variables["TUNESORTER_UPDATE_URL"] = "http://127.0.0.1:9/";
  variables.erase("DBUS_SESSION_BUS_ADDRESS");
  if (AOptions.WithDisplay) {
    variables["DISPLAY"] = Display();
  } else {
    variables.erase("DISPLAY");
    variables.erase("WAYLAND_DISPLAY");
  }
  for (const auto& [name, value] : AOptions.Environment) {
    if (value.empty()) {
      variables.erase(name);
    } else {
      variables[name] = value;
    }
  }
  std::vector<std::string> environment;
  for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);

  std::vector<std::string> argv{fFolder + "tunesorter"};
  argv.insert(argv.end(), AOptions.Arguments.begin(), AOptions.Arguments.end());
  // Numbered by the processes started so far: the first is output-0.log, the second output-1.log.
  const std::string output = fRoot + "output-" + std::to_string(fProcesses.size()) + ".log";
  const std::string folder =
      AOptions.WorkingDirectory.empty() ? fFolder : AOptions.WorkingDirectory;
  const pid_t pid = Spawn(argv, environment, folder, output);
  fProcesses.push_back(std::make_unique<ProgramProcess>(pid, output));
  return *fProcesses.back();
}

ProgramProcess& ProgramHarness::Start(std::vector<std::string> AArguments) {
  StartOptions options;
  options.Arguments = std::move(AArguments);
  return Start(options);
}

// Held means three things: the region exists, someone else has an exclusive flock on it (so our
// non-blocking try fails), and it is at least kRegionSize bytes. A lock we obtain is released at
// once.
bool ProgramHarness::MailboxHeld() const {
  const int fd = shm_open(PosixName(fMailboxName).c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  bool held = true;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
    flock(fd, LOCK_UN);
    held = false;
  }
  // Claimed at the program's entry, the region gets its size when the catcher starts.
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(kRegionSize)) held = false;
  close(fd);
  return held;
}

bool ProgramHarness::WaitUntilRunning(int ATimeOutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ATimeOutMs);
  while (!MailboxHeld()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool ProgramHarness::WriteMailbox(const std::string& ARaw) const {
  const int fd = shm_open(PosixName(fMailboxName).c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return false;
  void* view = mmap(nullptr, kRegionSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (view == MAP_FAILED) return false;
  // Converts through Qt and stores each unit low byte first, whatever the host's byte order.
  const std::u16string units = QString::fromStdString(ARaw).toStdU16String();
  auto* bytes = static_cast<unsigned char*>(view);
  // One unit is kept back for the terminator. For example, 5000 units are cut to 2047, and the
  // zero goes at bytes 4094 and 4095.
  const size_t count = std::min(units.size(), kRegionSize / 2 - 1);
  for (size_t i = 0; i < count; ++i) {
    bytes[2 * i] = static_cast<unsigned char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<unsigned char>(units[i] >> 8);
  }
  bytes[2 * count] = 0;
  bytes[2 * count + 1] = 0;
  munmap(view, kRegionSize);
  return true;
}

bool ProgramHarness::WriteCommand(int ACode, const std::string& AArgument) {
  // The date-time part only has to differ between messages.
  const std::string stamp = "harness " + std::to_string(++fCommandCounter);
  return WriteMailbox(stamp + "; " + std::to_string(ACode) + "; " + AArgument);
}

// Three results are possible: no region gives nullopt, a region not yet sized gives an empty
// string, and otherwise the units up to the first zero (at most 2048) are decoded back to UTF-8.
std::optional<std::string> ProgramHarness::ReadMailbox() const {
  const int fd = shm_open(PosixName(fMailboxName).c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(kRegionSize)) {
    close(fd);
    return std::string();
  }
  void* view = mmap(nullptr, kRegionSize, PROT_READ, MAP_SHARED, fd, 0);
  close(fd);
  if (view == MAP_FAILED) return std::nullopt;
  const auto* bytes = static_cast<const unsigned char*>(view);
  std::u16string units;
  for (size_t i = 0; i < kRegionSize / 2; ++i) {
    const char16_t unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  munmap(view, kRegionSize);
  return QString::fromStdU16String(units).toStdString();
}

}  // namespace tunesorter::test
