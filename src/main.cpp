// Program entry: one running instance; a second start hands its argument to it and ends.
#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/Commands.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "collection/OpenFolder.h"
#include "platform/MessageBox.h"
#include "platform/QtDispatch.h"
#include "platform/Signals.h"
#include "system/ShellEntries.h"
#include "views/WaitWindow.h"

namespace {

// When TUNESORTER_MESSAGE_LOG names a file, messages are appended to it, one per line,
// instead of being shown in modal boxes (unattended runs and whole-program tests).
void LogMessagesWhenAsked() {
  const char* path = std::getenv("TUNESORTER_MESSAGE_LOG");
  if (!path || !*path) return;
  tunesorter::SetMessageHook([file = std::string(path)](const std::string& AText) {
    if (std::FILE* out = std::fopen(file.c_str(), "a")) {
      std::fprintf(out, "%s\n", AText.c_str());
      std::fclose(out);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tunesorter;
  std::setlocale(LC_ALL, "");
  const std::string argument = NormalizeArgument(argc > 1 ? argv[1] : "");
  switch (ClaimInstance(argument)) {
    case TInstanceClaim::icFirst:
      break;
    case TInstanceClaim::icHandedOver:
      return 0;
    case TInstanceClaim::icUnusable: {
      // Without a mailbox the player would neither be single nor hear its commands.
      QApplication app(argc, argv);
      LogMessagesWhenAsked();
      ShowMessage(kMemoryFileFatalMessage);
      return 1;
    }
  }
  LogMessagesWhenAsked();
  if (argument == kUninstallSwitch) {
    // The first start with the uninstall switch: no window, no settings, no log. Without a
    // window a failure is written to stderr.
    if (!std::getenv("TUNESORTER_MESSAGE_LOG"))
      SetMessageHook([](const std::string& AText) { std::fprintf(stderr, "%s\n", AText.c_str()); });
    DeleteContextMenuKeys();
    return 0;
  }
  QApplication app(argc, argv);
  InstallQtDispatch();
  // A signal that comes while a folder is opened (its tag readers or hash threads fill the play
  // list under the wait window) cancels that wait and closes the window once the opening has
  // ended: closing frees the play list those threads write to.
  InstallTerminationSignals([](int) {
    if (TfrmWait* wait = ActiveWaitWindow()) wait->Cancel();
    TControlFunctions::RunAfterOpening([] {
      if (frmMain) frmMain->Close();
    });
  });
  // The message loop runs until the main window has been freed (see ~TfrmMain).
  app.setQuitOnLastWindowClosed(false);
  new TfrmMain(argument);  // freed when it closes
  return app.exec();
}
