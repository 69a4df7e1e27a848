#include "app/MainForm.h"

#include <filesystem>
#include <system_error>

#include "app/Commands.h"
#include "app/ParamCatcherThread.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "collection/Duplicates.h"
#include "collection/OpenFolder.h"
#include "collection/PlayList.h"
#include "framework/CommandListener.h"
#include "framework/Logger.h"
#include "interaction/ButtonClickThread.h"
#include "interaction/ControlsCollection.h"
#include "interaction/EventProcedures.h"
#include "interaction/Highlight.h"
#include "interaction/MouseHandlers.h"
#include "platform/EventPump.h"
#include "platform/MainThread.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/Shapes.h"
#include "playback/Composition.h"
#include "playback/MediaCompositionTrackingThread.h"
#include "playback/PlayControl.h"
#include "playback/SetStateThread.h"
#include "playback/TimeLineTrackingThread.h"
#include "playback/Voice.h"
#include "playback/Volume.h"
#include "remote/RemoteControl.h"
#include "views/ColorScheme.h"
#include "views/MainFormLayout.h"
#include "views/HintWindow.h"
#include "views/MainMenus.h"

namespace tunesorter {

TfrmMain* frmMain = nullptr;

namespace {

constexpr uint16_t kLogQueueLength = 1000;
constexpr uint16_t kCommandBatchLength = 1000;
constexpr uint8_t kMessageLog = 0;
constexpr int kVolumeUpdateTimeOutMs = 10000;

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
  // The program ends with its main window, also when the window was hidden before it closed
  // (the close button hides it first), which the toolkit's own rule does not count.
  QuitMessageLoop();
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
  TButtonClickThread::Init();
  isCreationError = false;
  AppState.bAppVisible = true;
  CreateComposition();
  // A file that ends while playing steps to the next one, as the next button does.
  TMediaCompositionTrackingThread::SetNextTrackAction(NextTrackClickDetected);
  CreateVoicePlayer();
  TPlayList::Init();
  // Switching duplicate mode on reduces the play list to its groups of equal content.
  TControlFunctions::SetLeaveOnlyDuplicatesHook(LeaveOnlyDuplicates);
  TMainMenus::Instance()->BuildSchemeMenu();
  ConnectMenus();
  // The composition functions need no hand-over of the window: they find the main window as
  // the active window of the controls collection.
  SetCurrentTimeValue(0);
  SetVolumeValue(0.0f);
  TControlFunctions::HoldTrackers();
  WaitForVolumeUpdate();
  TSetStateThread::SetState(psStop, true);
  LoadSettings();
  // Labels invisible and shapes empty until the colour scheme dresses them.
  TColorScheme::SetLabelColor(*this, 0x0096009B);
  ForEach([](ui::Control& AControl) {
    if (auto* shape = dynamic_cast<ui::Shape*>(&AControl)) shape->SetFillColor(0);
  });
  TControlsCollection::AttachEffects(this);
  ConnectMouseActions();
  AttachMouseHandlers(this);
  ConnectCloseButton();
  SetPopupHook([](const TPopupRequest& ARequest) {
    OpenMainMenu(ARequest.Menu, ARequest.Tag, ARequest.Position.X, ARequest.Position.Y,
                 ARequest.EnabledItem);
  });
  Show();
  BringWindowToFront();
  TControlFunctions::SetHighlights();
  TControlFunctions::SetHints();
  ShowSoundPicture();
  ConnectRollDown();
  if (ui::Control* remote = TControlsCollection::BlockControl(36, this)) remote->SetVisible(false);
  TRemoteControl::Connect();
  PlayListGeometry = TWindowGeometry::StartValues();
  RegisterCommands();
  CreateParamCatcher();
  TColorScheme::Apply(*this, AppState.sColorScheme);
  OpenMainPathAtStartUp(CommandLineArgument);
  CreateTimeLineTracker();
  // A paint during the opening may have rolled the application down already: a rolled-down
  // application keeps its trackers held.
  if (!AppState.bAppVisible) TControlFunctions::HoldTrackers();
  TRemoteControl::StartAtStartUp();
  TLogger::AddLog("frmMain.Create finished", kMessageLog);
  // Commands that arrived during the start-up run now.
  StartCommands();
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

void TfrmMain::WaitForVolumeUpdate() {
  // The volume of the start is set by a worker; its update must have run before the settings
  // bring the user's volume, or it would overwrite that volume with 0.
  MainThread::ServeUntil([] { return !VolumeUpdatePending(); }, kVolumeUpdateTimeOutMs, 5);
}

void TfrmMain::ConnectMenus() {
  // "Choose folder" for the play button and "Go to this folder" open the folder as the main path.
  MainMenuHooks().OpenFolder = [](const std::string& AFolder, TLastMainPathAction AAction) {
    TControlFunctions::OpenFolder(AFolder, AAction, {}, false);
  };
}

void TfrmMain::ConnectCloseButton() {
  // The close button acts on its click (a press and a release over it), not on the press.
  if (ui::Control* close = TControlsCollection::CloseButton(this))
    close->OnClick = [this](ui::Control&) { ccCloseClick(); };
}

void TfrmMain::ConnectRollDown() {
  // No tray icon of ours exists, so a rolled-down window is minimised: the desktop keeps a
  // way back to it.
  SetRollDownHooks({[] { return false; }, [](ui::Form& AWindow) { AWindow.Minimize(); },
                    [](ui::Form& AWindow) { AWindow.Restore(); }});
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
  // While the start-up roll-down is pending every paint rolls the application down. It runs
  // here, in the window's own event, and not as a queued call: a queued call may be served
  // inside a wait of the main thread that holds the composition, and the roll-down waits for
  // the time-line tracker, which needs the composition to reach its hold.
  if (!AppState.bRolldownOnFirstPaint || !AppState.bAppVisible || fRollingDown) return;
  fRollingDown = true;  // a paint served during the roll-down does not start another
  TControlFunctions::ApplicationVisible(false);
  fRollingDown = false;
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
  // Mailbox commands that arrive from now on are dropped.
  StopCommands();
  TRemoteControl::Stop();
  StopTimeLineTracker(MainTimeLineTracker.load());
  SaveLoadedPosition();
  SaveConfig();
  TMediaCompositionTrackingThread::SetNextTrackAction(nullptr);
  FreeComposition();
  StopHints(this);
  StopParamCatcher();
  FreeVoicePlayer();
  TPlayList::UnInit();
  TLogger::AddLog("finished", kMessageLog);
  TLogger::UnInit();
  TControlFunctions::CheckThreadsFree();
}

void TfrmMain::SaveLoadedPosition() {
  // Only a loaded composition has a position and a volume of its own. While nothing is loaded
  // (stopped, a failed mount, a main path that is gone) the player reads 0 for both: AppState
  // keeps the saved position and the user's volume instead.
  if (Composition == nullptr || Composition->FileName().empty()) return;
  AppState.iCurrentTime = Composition->CurrentTime();
  AppState.sgVolume = Composition->Volume();
}

void TfrmMain::StopParamCatcher() {
  if (!ParamCatcher) return;
  ParamCatcher->Terminate();
  delete ParamCatcher;  // waits for the thread and releases the shared memory
  ParamCatcher = nullptr;
}

}  // namespace tunesorter
