// Soak of track changes: the real player over a folder of short files, a next-track command
// every 200 ms for 10 minutes; prints the resident memory every 10 s and the growth from the
// end of the first minute to the end (the player should hold steady: within 2 MB).
//   bench_track_change_soak [MINUTES] [INTERVAL_MS] [FILES]
// Runs the built program (TS_PROGRAM_DIR, by default this build's bin/) on its own X server
// with a silent audio sink. Not part of the test suite: it takes its full time.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/ProgramHarness.h"
#include "support/ResidentMemory.h"
#include "support/SineWave.h"

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

int main(int argc, char** argv) {
  using namespace tunesorter::test;
  using tunesorter::testing::ResidentKiB;
  const double minutes = argc > 1 ? std::atof(argv[1]) : 10.0;
  const int intervalMs = argc > 2 ? std::atoi(argv[2]) : 200;
  const int files = argc > 3 ? std::atoi(argv[3]) : 300;
  setenv("TS_PROGRAM_DIR", TS_DEFAULT_PROGRAM_DIR, 0);

  ProgramHarness harness;
  const std::string music = harness.Folder() + "../music";
  std::filesystem::create_directories(music);
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/t%03d.wav", i);
    tunesorter::testing::WriteSineWav(music + name, 1, 220.0 + i);
  }
  harness.WriteSettings("<Settings><General><MainPath>" + music +
                        "</MainPath><Volume>0.5</Volume></General><SetOfPaths><SetNumber0/>"
                        "<SetNumber1/><SetNumber2/><SetNumber3/><SetNumber4/></SetOfPaths>"
                        "</Settings>");
  StartOptions options;
  options.Environment["TS_AUDIO_SINK"] = "fakesink sync=true";
  ProgramProcess& player = harness.Start(options);
  if (!harness.WaitUntilRunning()) {
    std::fprintf(stderr, "the player did not start:\n%s\n", player.Output().c_str());
    return 2;
  }

  const auto start = Clock::now();
  const auto end = start + std::chrono::milliseconds(static_cast<long>(minutes * 60000));
  auto nextSample = start;
  long afterFirstMinute = -1;
  long last = -1;
  int commands = 0;
  std::printf("seconds  rss_kib\n");
  while (Clock::now() < end && player.Running()) {
    harness.WriteCommand(2);
    ++commands;
    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    if (Clock::now() >= nextSample) {
      const long seconds =
          std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
      last = ResidentKiB(player.Pid());
      std::printf("%7ld  %7ld\n", seconds, last);
      std::fflush(stdout);
      if (afterFirstMinute < 0 && seconds >= 60) afterFirstMinute = last;
      nextSample += std::chrono::seconds(10);
    }
  }
  last = ResidentKiB(player.Pid());
  player.Terminate();
  const auto code = player.WaitForExit(30000);
  std::printf("commands %d, rss after the first minute %ld KiB, at the end %ld KiB, growth %ld "
              "KiB, exit code %d\n",
              commands, afterFirstMinute, last, last - afterFirstMinute, code.value_or(-1));
  return afterFirstMinute >= 0 && last - afterFirstMinute <= 2048 ? 0 : 1;
}
