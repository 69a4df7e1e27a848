/*
 * Checks StartProgramDetached on a shell script written without the execute bit. The call succeeds
 * and adds owner execute permission. The script runs, shown by the marker file it writes. A
 * missing path and a folder both fail.
 */
#include "platform/Process.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tunesorter {
namespace {

namespace fs = std::filesystem;

TEST(Process, StartsAFileWithoutTheExecuteRightDetached) {
  QTemporaryDir temp;
  const fs::path root = temp.path().toStdString();
  const fs::path program = root / "TunesorterSetup";
  std::ofstream(program) << "#!/bin/sh\necho started > \"" << (root / "marker").string() << "\"\n";
  fs::permissions(program, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(StartProgramDetached(program.string()));
  EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
  bool ran = false;
  // 200 polls of 25 ms give the detached script up to five seconds; a non-empty marker shows echo
  // finished writing.
  for (int i = 0; i < 200 && !ran; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ran = fs::exists(root / "marker") && fs::file_size(root / "marker") > 0;
  }
  EXPECT_TRUE(ran);
  EXPECT_FALSE(StartProgramDetached((root / "missing").string()));
  EXPECT_FALSE(StartProgramDetached(root.string()));
}

}  // namespace
}  // namespace tunesorter
