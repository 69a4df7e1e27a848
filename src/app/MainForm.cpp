#include "app/MainForm.h"

#include <utility>

#include "app/Commands.h"
#include "app/KeyboardHook.h"
#include "app/MediaControls.h"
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
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "playback/Composition.h"
#include "playback/MediaCompositionTrackingThread.h"
#include "playback/PlayControl.h"
#include "playback/SetStateThread.h"
#include "playback/TimeLineTrackingThread.h"
#include "playback/Voice.h"
#include "playback/Volume.h"
#include "remote/RemoteControl.h"
#include "system/ShellEntries.h"
#include "system/UpdateLeftovers.h"
#include "system/UpdateThread.h"
#include "system/VersionCheck.h"
#include "views/ColorScheme.h"
#include "views/GlowingThread.h"
#include "views/HintWindow.h"
#include "views/MainFormLayout.h"
#include "views/MainMenus.h"
#include "views/PlayListForm.h"
#include "views/TrayIcon.h"
#include "views/TrayMenu.h"

namespace tunesorter {

TfrmMain* frmMain = nullptr;

namespace {

constexpr uint16_t kCommandBatchLength = 1000;
constexpr uint8_t kMessageLog = 0;

void RunSteps(const TMainFormStep* ASteps, size_t ACount, TfrmMain& AWindow) {
  for (size_t i = 0; i < ACount; ++i) {
    TLogger::AddLog(ASteps[i].Name, kMessageLog);
    ASteps[i].Run(AWindow);
  }
}

}  // namespace

// clang-format off
const TMainFormStep TfrmMain::kStartUpSteps[] = {
    {"first activation pending", [](TfrmMain& W) {
       W.fFirstTimeActivate = true;
       W.fRenderedState = psPause; }},
    {"blocks of the main window", [](TfrmMain& W) {
       TControlsCollection::Init();
       TControlsCollection::Bind(&W); }},
    {"logger", [](TfrmMain&) { StartProgramLogger(); }},
    {"command listener", [](TfrmMain& W) {
       W.fCommandListener = std::make_unique<TCommandListener>(kCommandBatchLength); }},
    {"update leftovers removed", [](TfrmMain&) { RemoveUpdateLeftovers(); }},
    {"menus with the version", [](TfrmMain& W) { TMainMenus::Create(W).SetVersionText(); }},
    {"button-click worker", [](TfrmMain&) { TButtonClickThread::Init(); }},
    {"visible, no creation error", [](TfrmMain& W) {
       W.isCreationError = false;
       AppState.bAppVisible = true; }},
    {"composition", [](TfrmMain&) {
       CreateComposition();
       // A file that ends while playing steps to the next one, as the next button does.
       TMediaCompositionTrackingThread::SetNextTrackAction(NextTrackClickDetected); }},
    {"voice player", [](TfrmMain&) { CreateVoicePlayer(); }},
    {"glow listener", [](TfrmMain&) { CreateGlowListener(); }},
    {"play list", [](TfrmMain&) {
       TPlayList::Init();
       // Switching duplicate mode on reduces the play list to its groups of equal content.
       TControlFunctions::SetLeaveOnlyDuplicatesHook(LeaveOnlyDuplicates); }},
    {"colour scheme menu", [](TfrmMain&) { TMainMenus::Instance()->BuildSchemeMenu(); }},
    {"tray menu", [](TfrmMain&) { BuildTrayMenu(); }},
    {"menu actions", [](TfrmMain&) { ConnectMenuActions(); }},
    {"position at 0", [](TfrmMain&) { SetCurrentTimeValue(0); }},
    {"volume at 0", [](TfrmMain&) { SetVolumeValue(0.0f); }},
    {"trackers held, stopped", [](TfrmMain&) {
       TControlFunctions::HoldTrackers();
       // The volume of the start is set by a worker; its update must have run before the
       // settings bring the user's volume, or it would overwrite that volume with 0.
       WaitForVolumeUpdate();
       TSetStateThread::SetState(psStop, true); }},
    {"settings", [](TfrmMain&) { LoadSettings(); }},
    {"look cleared until the scheme", [](TfrmMain& W) { TColorScheme::ClearLook(W); }},
    {"effects of the blocks", [](TfrmMain& W) { TControlsCollection::AttachEffects(&W); }},
    {"mouse handlers", [](TfrmMain& W) {
       ConnectMouseActions();
       AttachMouseHandlers(&W);
       W.ConnectCloseButton(); }},
    {"play-list window connected", [](TfrmMain&) { ConnectPlayListWindow(); }},
    {"shown", [](TfrmMain& W) {
       W.Show();
       W.BringWindowToFront(); }},
    {"highlights and hints", [](TfrmMain&) {
       TControlFunctions::SetHighlights();
       TControlFunctions::SetHints(); }},
    {"sound picture", [](TfrmMain&) { ShowSoundPicture(); }},
    {"tray icon", [](TfrmMain&) { CreateTrayIcon(); }},
    {"remote-control indicator hidden", [](TfrmMain& W) {
       if (ui::Control* remote = TControlsCollection::RemoteControlIndicator(&W))
         remote->SetVisible(false); }},
    {"remote control connected", [](TfrmMain&) { TRemoteControl::Connect(); }},
    {"play-list geometry", [](TfrmMain&) {
       PlayListGeometry = TWindowGeometry::StartValues(); }},
    {"shell entry items", [](TfrmMain&) {
       TMainMenus::Instance()->SetAdminItemsVisible(CanChangeShellEntries()); }},
    {"mailbox commands", [](TfrmMain&) { RegisterCommands(); }},
    {"version check started", [](TfrmMain&) { StartVersionCheck(OfferUpdateIfDifferent); }},
    {"parameter catcher", [](TfrmMain& W) {
       if (!StartParamCatcher(MemoryFileName()))
         W.CreationFailed("Fatal error. Can`t create memory file. App are going shutdown"); }},
    {"keyboard hook", [](TfrmMain& W) {
       // The global keys write into the mailbox: without one they are not loaded.
       if (!W.isCreationError && !LoadKeyboardHook(ProgramFolder()))
         W.CreationFailed(kKeyboardHookFatalMessage); }},
    {"colour scheme", [](TfrmMain& W) { TColorScheme::Apply(W, AppState.sColorScheme); }},
    {"main path", [](TfrmMain& W) { OpenMainPathAtStartUp(W.fCommandLineArgument); }},
    {"time-line tracker", [](TfrmMain&) {
       CreateTimeLineTracker();
       // A paint during the opening may have rolled the application down already: a
       // rolled-down application keeps its trackers held.
       if (!AppState.bAppVisible) TControlFunctions::HoldTrackers(); }},
    {"remote control at start", [](TfrmMain&) { TRemoteControl::StartAtStartUp(); }},
    {"frmMain.Create finished", [](TfrmMain&) {
       // Commands that arrived during the start-up run now.
       StartCommands(); }},
    {"desktop media controls", [](TfrmMain&) { StartMediaControls(); }},
};

const TMainFormStep TfrmMain::kShutdownSteps[] = {
    {"desktop media controls stopped", [](TfrmMain&) { StopMediaControls(); }},
    // Mailbox commands that arrive from now on are dropped.
    {"mailbox commands stopped", [](TfrmMain&) { StopCommands(); }},
    {"play-list window closed", [](TfrmMain&) {
       if (frmPlayList) frmPlayList->CloseWithApplication(); }},
    {"remote control stopped", [](TfrmMain&) { TRemoteControl::Stop(); }},
    {"version check and update stopped", [](TfrmMain&) {
       StopVersionCheck();
       SelfUpdate().Stop(); }},
    {"time-line tracker stopped", [](TfrmMain&) {
       StopTimeLineTracker(MainTimeLineTracker.load()); }},
    {"position and volume kept", [](TfrmMain&) { StoreCompositionPosition(); }},
    {"settings saved", [](TfrmMain&) { SaveConfig(); }},
    {"composition freed", [](TfrmMain&) {
       TMediaCompositionTrackingThread::SetNextTrackAction(nullptr);
       FreeComposition(); }},
    {"tray menu freed", [](TfrmMain&) { FreeTrayMenu(); }},
    {"hint timers stopped", [](TfrmMain& W) { StopHints(&W); }},
    {"tray icon freed", [](TfrmMain&) { FreeTrayIcon(); }},
    {"parameter catcher stopped", [](TfrmMain&) { StopParamCatcher(); }},
    {"keyboard hook off", [](TfrmMain&) { UnhookKeyboard(); }},
    {"scheme pictures and glow listener freed", [](TfrmMain&) {
       SchemePictures = {};
       FreeGlowListener(); }},
    {"voice player freed", [](TfrmMain&) { FreeVoicePlayer(); }},
    {"play list freed", [](TfrmMain&) { TPlayList::UnInit(); }},
    {"logger shut down", [](TfrmMain&) { StopProgramLogger(); }},
    {"workers gone", [](TfrmMain&) { TControlFunctions::CheckThreadsFree(); }},
};
// clang-format on

TfrmMain::TfrmMain(std::string ACommandLineArgument)
    : fCommandLineArgument(std::move(ACommandLineArgument)) {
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
  RunSteps(kStartUpSteps, std::size(kStartUpSteps), *this);
}

void TfrmMain::CloseApp() {
  RunSteps(kShutdownSteps, std::size(kShutdownSteps), *this);
}

void TfrmMain::CreationFailed(const std::string& AMessage) {
  isCreationError = true;
  ShowMessage(AMessage);
}

void TfrmMain::ConnectCloseButton() {
  if (ui::Control* close = TControlsCollection::CloseButton(this))
    close->OnClick = [this](ui::Control&) { ccCloseClick(); };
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
  fCommandListener.reset();
}

}  // namespace tunesorter
