// Entry of every test program: a QApplication on the main thread (offscreen platform, set by
// CTest) with the main-thread call list connected to its event loop.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/QtDispatch.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("TS_SOURCE_DIR")) qputenv("TS_SOURCE_DIR", TS_DEFAULT_SOURCE_DIR);
  if (qEnvironmentVariableIsEmpty("TS_PROGRAM_DIR"))
    qputenv("TS_PROGRAM_DIR", TS_DEFAULT_PROGRAM_DIR);
  QApplication app(argc, argv);
  tunesorter::InstallQtDispatch();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
