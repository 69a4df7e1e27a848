#include "app/MainForm.h"

#include <filesystem>
#include <system_error>

#include "app/ParamCatcherThread.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "collection/PlayList.h"
#include "framework/CommandListener.h"
#include "framework/Logger.h"
#include "interaction/ControlsCollection.h"
#include "interaction/MouseHandlers.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "playback/Composition.h"
#include "playback/Voice.h"
#include "platform/ui/Shapes.h"
#include "views/ColorScheme.h"
#include "views/MainFormLayout.h"
#include "views/MainMenus.h"

namespace tunesorter {

TfrmMain* frmMain = nullptr;

namespace {

constexpr uint16_t kLogQueueLength = 1000;
constexpr uint16_t kCommandBatchLength = 1000;
constexpr uint8_t kMessageLog = 0;

}  // namespace

TfrmMain::TfrmMain() {
  SetFreeOnRelease(true);  // made with new; freed when it closes
  MainFormLayout::Build(*this);
  OnActivate = [this](ui::Form&) { FormActivate(); };
  OnPaint = [this](ui::Form&) { FormPaint(); };
  frmMain = this;
  FormCreate();
}

TfrmMain::~TfrmMain() {
  // A window destroyed without being closed still takes down what it created.
  FormClose();
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::FormCreate() {
  fFirstTimeActivate = true;
  fRenderedState = psPause;
  TControlsCollection::Init();
  TControlsCollection::Bind(this);
  StartLogger();
  CommandListener = new TCommandListener(kCommandBatchLength);
  RemoveUpdateLeftovers();
  TMainMenus::Create(*this).SetVersionText();
  // Not connected yet: the button-click worker.
  isCreationError = false;
  AppState.bAppVisible = true;
  CreateComposition();
  CreateVoicePlayer();
  // Not connected yet: the glow listener.
  TPlayList::Init();
  // Not connected yet: the scheme pictures.
  TMainMenus::Instance()->BuildSchemeMenu();
  // Not connected yet: the tray menu, the composition functions.
  AppState.iCurrentTime = 0;
  // Not connected yet: the composition's position, the time-line caret and the volume.
  SetPlayState(psStop);
  LoadSettings();
  // Labels invisible and shapes empty until the colour scheme dresses them.
  TColorScheme::SetLabelColor(*this, 0x0096009B);
  ForEach([](ui::Control& AControl) {
    if (auto* shape = dynamic_cast<ui::Shape*>(&AControl)) shape->SetFillColor(0);
  });
  TControlsCollection::AttachEffects(this);
  AttachMouseHandlers(this);
  SetPopupHook([](const TPopupRequest& ARequest) {
    OpenMainMenu(ARequest.Menu, ARequest.Tag, ARequest.Position.X, ARequest.Position.Y,
                 ARequest.EnabledItem);
  });
  Show();
  BringWindowToFront();
  // Not connected yet: highlights and hints, the sound picture, the tray icon.
  if (ui::Control* remote = TControlsCollection::BlockControl(36, this)) remote->SetVisible(false);
  PlayListGeometry = TWindowGeometry::StartValues();
  // Not connected yet: the context-menu items and the version check.
  CreateParamCatcher();
  // Not connected yet: the keyboard hook (only when the catcher was created).
  TColorScheme::Apply(*this, AppState.sColorScheme);
  // Not connected yet: the main path with CommandLineArgument, the time-line tracker, the
  // remote control at start.
  TLogger::AddLog("frmMain.Create finished", kMessageLog);
}

void TfrmMain::StartLogger() {
  // Both message types are off: the logger runs but writes nothing.
  TLogger::Init("", kLogQueueLength, false, false, '\\', "log");
  TLogger::AddLog("---", kMessageLog);
  TLogger::AddLog("started", kMessageLog);
}

void TfrmMain::RemoveUpdateLeftovers() {
  const std::filesystem::path folder = ProgramFolder() + "Update";
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kind;
    if (it->is_directory(kind)) continue;
    std::error_code removed;
    if (!std::filesystem::remove(it->path(), removed) || removed) {
      ShowMessage("Can not delete file: " + it->path().string());
    }
  }
}

void TfrmMain::CreateParamCatcher() {
  ParamCatcher = Thread::New<TParamCatcherThread>(MemoryFileName());
  if (!ParamCatcher->GetMemoryFileCreationResult()) {
    isCreationError = true;
    ShowMessage("Fatal error. Can`t create memory file. App are going shutdown");
  }
}

void TfrmMain::FormActivate() {
  if (!fFirstTimeActivate) return;
  if (isCreationError) {
    Close();
  } else {
    fFirstTimeActivate = false;
  }
}

void TfrmMain::FormPaint() {
  // Not connected yet: the start-up roll-down while AppState.bRolldownOnFirstPaint is set.
}

void TfrmMain::ccCloseClick() {
  Hide();
  Close();
}

void TfrmMain::FormClose(ui::CloseAction& AAction) {
  AAction = ui::CloseAction::Free;
  FormClose();
}

void TfrmMain::FormClose() {
  if (fClosed) return;
  fClosed = true;
  CloseApp();
  delete CommandListener;
  CommandListener = nullptr;
}

void TfrmMain::CloseApp() {
  // Not connected yet: host discovery, the remote-control server, the time-line tracker, and
  // copying the composition's position and volume into AppState.
  SaveConfig();
  FreeComposition();
  // Not connected yet: the tray menu, the hint timers, the tray icon.
  StopParamCatcher();
  // Not connected yet: the keyboard hook, the scheme pictures, the glow listener.
  FreeVoicePlayer();
  TPlayList::UnInit();
  TLogger::AddLog("finished", kMessageLog);
  TLogger::UnInit();
  // Not connected yet: the checks that the play-state and title workers are gone.
}

void TfrmMain::StopParamCatcher() {
  if (!ParamCatcher) return;
  ParamCatcher->Terminate();
  delete ParamCatcher;  // waits for the thread and releases the shared memory
  ParamCatcher = nullptr;
}

}  // namespace tunesorter
