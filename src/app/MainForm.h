#pragma once
// The main window and the program's start-up and shutdown sequences.
//
// Everything here runs on the main thread. The lifecycle steps are kept in their own methods
// (FormCreate, FormActivate, FormPaint, FormClose, CloseApp) so that the window base can change
// without touching them.

#include "app/AppState.h"
#include "views/BaseForm.h"

namespace tunesorter {

class TfrmMain : public TBaseForm {
 public:
  // Creates the window and runs FormCreate (which shows it).
  TfrmMain();
  ~TfrmMain() override;

  // The start-up sequence.
  void FormCreate();
  // The first activation closes the window when a fatal start-up step failed.
  void FormActivate();
  void FormPaint();
  // Runs the shutdown sequence once; later close events do nothing.
  void FormClose();
  // The window base's close: the window is freed, after FormClose.
  void FormClose(ui::CloseAction& AAction) override;
  // The shutdown sequence, in its fixed order; called only from FormClose.
  void CloseApp();
  // The close button: hide, then close.
  void ccCloseClick();

  bool isCreationError = false;
  bool fFirstTimeActivate = true;

 private:
  void StartLogger();
  void RemoveUpdateLeftovers();
  // Start-up: serves the main thread until the volume update of the start has run.
  void WaitForVolumeUpdate();
  // Rolling down and showing again: minimise and restore, as there is no tray icon.
  void ConnectRollDown();
  // The menu items that open a folder as the main path.
  void ConnectMenus();
  void ConnectCloseButton();
  void CreateParamCatcher();
  void StopParamCatcher();
  // Shutdown: the composition's position and volume into AppState, when a file is loaded.
  void SaveLoadedPosition();

  bool fClosed = false;
  // A paint is rolling the application down.
  bool fRollingDown = false;
};

extern TfrmMain* frmMain;

}  // namespace tunesorter
