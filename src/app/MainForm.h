#pragma once
// The main window and the program's start-up and shutdown sequences.
//
// The start-up (FormCreate) and the shutdown (CloseApp) are tables of named steps, run in their
// order; each step calls the functions of the subsystem it belongs to. A new part of the
// program that must be started or stopped with the window adds its row at its place.
//
// Everything here runs on the main thread.

#include <memory>
#include <string>

#include "app/AppState.h"
#include "views/BaseForm.h"

namespace tunesorter {

class TCommandListener;
class TfrmMain;

// One step of the start-up or of the shutdown: what it does, and the code that does it.
struct TMainFormStep {
  const char* Name;
  void (*Run)(TfrmMain& AWindow);
};

class TfrmMain : public TBaseForm {
 public:
  // Creates the window and runs FormCreate (which shows it). ACommandLineArgument: argument 1
  // of the program, normalised (app/Program.h), may be empty.
  explicit TfrmMain(std::string ACommandLineArgument = {});
  ~TfrmMain() override;

  // The start-up sequence: the steps of kStartUpSteps in their order.
  void FormCreate();
  // The first activation closes the window when a fatal start-up step failed.
  void FormActivate();
  void FormPaint();
  // Runs the shutdown sequence once and frees the command listener; later close events do
  // nothing.
  void FormClose();
  // The window base's close: the window is freed, after FormClose.
  void FormClose(ui::CloseAction& AAction) override;
  // The shutdown sequence: the steps of kShutdownSteps in their order; called only from
  // FormClose.
  void CloseApp();
  // The close button: hide, then close.
  void ccCloseClick();

  bool isCreationError = false;
  bool fFirstTimeActivate = true;

 private:
  static const TMainFormStep kStartUpSteps[];
  static const TMainFormStep kShutdownSteps[];

  // A fatal start-up step failed: the message is shown and the window closes at its first
  // activation.
  void CreationFailed(const std::string& AMessage);
  // The close button acts on its click (a press and a release over it).
  void ConnectCloseButton();

  const std::string fCommandLineArgument;
  // Created after the logger, freed after the shutdown sequence; nothing transmits commands to
  // it.
  std::unique_ptr<TCommandListener> fCommandListener;
  bool fClosed = false;
  // A paint is rolling the application down.
  bool fRollingDown = false;
};

extern TfrmMain* frmMain;

}  // namespace tunesorter
