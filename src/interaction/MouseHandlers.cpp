#include "interaction/MouseHandlers.h"

#include <initializer_list>
#include <utility>

#include "app/AppState.h"
#include "app/Settings.h"
#include "interaction/ButtonClickThread.h"
#include "interaction/ControlsCollection.h"
#include "interaction/Highlight.h"
#include "interaction/TargetPaths.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "playback/Composition.h"
#include "playback/StringFunctions.h"
#include "views/BaseForm.h"
#include "views/HintWindow.h"

namespace tunesorter {

namespace {

using TCC = TControlsCollection;

TPopupHook gPopupHook;
TRowCompositionProc gRowComposition;

constexpr int kCompositionRowTag = 26;
constexpr const char* kPlayListWindowName = "frmPlayList";
constexpr const char* kCompositionList = "sbCompositions";
constexpr const char* kFocusFrame = "rcFocusFrame";

// The label rule: a label stands for its parent; (AX, AY) go into the parent's coordinates.
ui::Control& Effective(ui::Control& ASender, float& AX, float& AY) {
  if (ASender.Kind() != ui::ControlKind::Label || ASender.Parent() == nullptr) return ASender;
  const ui::PointF p = ASender.LocalToParent({AX, AY});
  AX = p.X;
  AY = p.Y;
  return *ASender.Parent();
}

ui::Control& Effective(ui::Control& ASender) {
  float x = 0, y = 0;
  return Effective(ASender, x, y);
}

// The play-list window, or none.
ui::Form* PlayListWindow() {
  for (ui::Form* form : ui::Forms())
    if (form->Name() == kPlayListWindowName) return form;
  return nullptr;
}

// The blocks whose hold drags their window: the play button, the target areas, next and
// previous track, the play-list rows, the composition list's background and the information
// panel.
bool DragsWindowOnHold(int ABlock) {
  switch (ABlock) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 8:
    case kCompositionRowTag:
    case 27:
    case 32:
      return true;
    default:
      return false;
  }
}

// The four corner pieces of the play-list window, which resize it.
bool IsCornerPiece(int ABlock) {
  return ABlock >= 28 && ABlock <= 31;
}

// Runs an action of the table when it is connected.
template <class Proc, class... Args>
void Run(const Proc& AProc, Args&&... AArgs) {
  if (AProc) AProc(std::forward<Args>(AArgs)...);
}

// A copy of an action for the button-click worker, which calls it later (on its own thread
// for a hold, queued to the main thread for a click).
template <class Proc>
Proc Action(Proc TMouseActions::*AMember) {
  return MouseActions().*AMember;
}

void BringIndicatorsToFront() {
  ui::Form* window = TCC::ActiveForm();
  TCC::BringLightedToFront(window);
  TCC::BringMarkedToFront(window);
  if (ui::Control* play = TCC::PlayButton(window)) play->BringToFront();
}

void OpenPopup(TPopupRequest ARequest) {
  if (gPopupHook) gPopupHook(ARequest);
}

// The offset (AX, AY) - AFrom of AControl's coordinates in its parent's coordinates.
ui::PointF OffsetInParent(const ui::Control& AControl, ui::PointF AFrom, float AX, float AY) {
  return AControl.LocalToParent({AX, AY}) - AControl.LocalToParent(AFrom);
}

// --- the time line and the volume bar ----------------------------------------------------

int64_t Duration() {
  return Composition ? Composition->Duration() : 0;
}

void ShowCaretTime(int64_t ATime) {
  if (auto* label = dynamic_cast<ui::Label*>(TCC::CurrentTimeLabel()))
    label->SetText(TStringFunctions::GetHumanTime(ATime, kTicksPerSecond));
}

// The position the time-line caret of the active window stands for.
int64_t TimeOfCaret() {
  ui::Control* caret = TCC::TimeLineCaret();
  ui::Control* line = TCC::TimeLine();
  if (!caret || !line) return 0;
  return mouse::CaretTime(caret->X(), line->X(), line->Width(), caret->Width(), Duration());
}

void SetPositionFromCaret() {
  const int64_t time = TimeOfCaret();
  if (Composition) {
    Composition->SetCurrentTime(time);
    AppState.iCurrentTime = Composition->CurrentTime();
  }
  ShowCaretTime(time);
}

void SetVolumeFromCaret() {
  ui::Control* caret = TCC::VolumeCaret();
  ui::Control* bar = TCC::VolumeBar();
  if (!caret || !bar) return;
  const float volume = mouse::CaretVolume(caret->X(), bar->X(), bar->Width(), caret->Width(),
                                          VolumeDrag.sgMaxVolume);
  if (!Composition) return;
  Composition->SetVolume(volume);
  AppState.sgVolume = Composition->Volume();
}

void DragTimeLineCaret(float AX) {
  ui::Control* caret = TCC::TimeLineCaret();
  ui::Control* line = TCC::TimeLine();
  if (!caret || !line) return;
  const float dx = OffsetInParent(*caret, {TimeLineDrag.GrabPos.X, 0}, AX, 0).X;
  caret->SetX(mouse::DragTimeLineCaretX(caret->X() + dx, line->X(), line->Width(), caret->Width(),
                                        Duration()));
  ShowCaretTime(TimeOfCaret());
}

void DragVolumeCaret(float AX) {
  ui::Control* caret = TCC::VolumeCaret();
  ui::Control* bar = TCC::VolumeBar();
  if (!caret || !bar) return;
  const float dx = OffsetInParent(*caret, {VolumeDrag.GrabPos.X, 0}, AX, 0).X;
  caret->SetX(mouse::DragVolumeCaretX(caret->X() + dx, bar->X(), bar->Width(), caret->Width()));
  SetVolumeFromCaret();
}

// A release at AX on the time line (11) or the volume bar (13): the caret jumps there.
void JumpCaret(ui::Control* ACaret, const ui::Control& ABar, float AX) {
  if (ACaret) ACaret->SetX(mouse::JumpCaretX(AX, ABar.X(), ABar.Width(), ACaret->Width()));
}

// --- the window drag and the resize --------------------------------------------------------

void DragWindow(ui::Control& AControl, float AX, float AY) {
  const ui::PointF offset =
      OffsetInParent(AControl, {AppState.PressPos.X, AppState.PressPos.Y}, AX, AY);
  ui::Form* window = TCC::OwnerForm(&AControl);
  if (!window) return;
  window->SetWindowPos(window->Left() + ui::Nearest(offset.X),
                       window->Top() + ui::Nearest(offset.Y));
}

void ResizeWindow(ui::Control& ACorner, int ABlock, float AX, float AY) {
  ui::Form* window = TCC::OwnerForm(&ACorner);
  if (!window) return;
  const ui::PointF grab{PlayListGeometry.ResizeGrabPos.X, PlayListGeometry.ResizeGrabPos.Y};
  const ui::PointF offset = OffsetInParent(ACorner, grab, AX, AY);
  const mouse::TWindowBox old{window->Left(), window->Top(), ui::Nearest(window->Width()),
                              ui::Nearest(window->Height())};
  const mouse::TWindowBox box =
      mouse::ResizeByCorner(ABlock, old, ui::Nearest(offset.X), ui::Nearest(offset.Y),
                            PlayListGeometry.iMinWidth, PlayListGeometry.iMinHeight);
  if (box.Left != old.Left || box.Top != old.Top) window->SetWindowPos(box.Left, box.Top);
  if (box.Width != old.Width || box.Height != old.Height)
    window->SetClientSize(box.Width, box.Height);
}

void SuspendCompositionList(const ui::Control& ACorner, bool ASuspend) {
  ui::Form* window = TCC::OwnerForm(&ACorner);
  ui::Control* list = window ? TCC::FindControlDeep(window, kCompositionList) : nullptr;
  if (!list) return;
  if (ASuspend) {
    list->BeginUpdate();
  } else if (list->IsUpdating()) {
    list->EndUpdate();
  }
}

void StorePlayListGeometry() {
  ui::Form* window = PlayListWindow();
  if (!window) return;
  PlayListGeometry.iTop = window->Top();
  PlayListGeometry.iLeft = window->Left();
  PlayListGeometry.iWidth = ui::Nearest(window->Width());
  PlayListGeometry.iHeight = ui::Nearest(window->Height());
}

// --- presses -----------------------------------------------------------------------------

void LeftDown(ui::Control& AControl, int ABlock, float AX, float AY) {
  using A = TMouseActions;
  TMouseActions& actions = MouseActions();
  switch (ABlock) {
    case 1:
      TButtonClickThread::SetParams(Action(&A::HoldDetected), Action(&A::PlayClickDetected));
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      TButtonClickThread::SetParams(Action(&A::HoldDetected), Action(&A::TargetClickDetected),
                                    &AControl);
      break;
    case 6:
      TButtonClickThread::SetParams(Action(&A::HoldDetected), Action(&A::NextTrackClickDetected));
      break;
    case 7:
      TButtonClickThread::SetParams(Action(&A::RewindForwardDetected),
                                    Action(&A::NextNSecondsClickDetected));
      break;
    case 8:
      TButtonClickThread::SetParams(Action(&A::HoldDetected), Action(&A::PrevTrackClickDetected));
      break;
    case 9:
      TButtonClickThread::SetParams(Action(&A::RewindBackwardDetected),
                                    Action(&A::PrevNSecondsClickDetected));
      break;
    case 10:
      Run(actions.HoldShownTracker, true);
      TimeLineDrag.bDragging = true;
      TimeLineDrag.GrabPos = {AX, AY};
      break;
    case 11:
      TimeLineDrag.bDragging = true;
      TimeLineDrag.GrabPos = {AX, AY};
      break;
    case 12:
    case 13:
      VolumeDrag.bDragging = true;
      VolumeDrag.GrabPos = {AX, AY};
      break;
    case 15:
      Run(actions.ApplicationVisible, !AppState.bAppVisible);
      break;
    case 16:
      Run(actions.BackToLastMainPathClickDetected);
      break;
    case 17:
      Run(actions.ChangeView);
      break;
    case 18:
      THighlight::HighlightCopyMode(AppState.btCopyMode == kCopyModeCopy ? kCopyModeOff
                                                                         : kCopyModeCopy);
      break;
    case 19:
      THighlight::HighlightCopyMode(AppState.btCopyMode == kCopyModeMove ? kCopyModeOff
                                                                         : kCopyModeMove);
      break;
    case 20:
      Run(actions.MarkModeClickDetected);
      break;
    case 21:
      Run(actions.DuplicateModeClickDetected);
      break;
    case 22:
    case 23:
    case 24:
    case 25:
      Run(actions.SetOfPathsClickDetected, static_cast<uint8_t>(ABlock - 21));
      break;
    case kCompositionRowTag:
      TButtonClickThread::SetParams(
          Action(&A::HoldDetected),
          [click = actions.CompositionClickDetected](ui::Control* ARow) {
            if (ARow && click && gRowComposition) click(gRowComposition(*ARow));
          },
          &AControl);
      break;
    case 27:
    case 32:
      TButtonClickThread::SetParams(Action(&A::HoldDetected), TButtonClickThread::TProcParams0());
      break;
    case 28:
    case 29:
    case 30:
    case 31:
      PlayListGeometry.bResizing = true;
      PlayListGeometry.ResizeGrabPos = {AX, AY};
      SuspendCompositionList(AControl, true);
      break;
    case 33:
      Run(actions.SoundClickDetected);
      break;
    default:  // 14 (acts on its click), 34 to 37: nothing more
      break;
  }
}

void RightDown(ui::Control& AControl, int ABlock, float AX, float AY) {
  const ui::PointF position = AControl.LocalToScreen({AX, AY});
  if (ABlock >= 1 && ABlock <= 5) {
    OpenPopup({"pmSettings", ABlock - 1, position, ""});
  } else if (ABlock == 15) {
    OpenPopup({"pmEnableRolldownOnStart", 0, position,
               AppState.bEnableRolldownOnStart ? "pmiDisableRolldownOnStart"
                                               : "pmiEnableRolldownOnStart"});
  } else if (ABlock == 32) {
    OpenPopup({"pmInfoPanel", 0, position, ""});
  } else if (ABlock == 36) {
    OpenPopup({"pmActivateRC", 0, position,
               AppState.bEnableRCOnStart ? "pmiDeactivateRC" : "pmiActivateRC"});
  }
}

void LeftUp(ui::Control& AControl, int ABlock, float AX) {
  // The blocks pressed through the button-click worker; the sound button (33) clears the hold
  // flag with them.
  if (DragsWindowOnHold(ABlock) || ABlock == 33) {
    TButtonClickThread::ButtonUp();
    AppState.bHoldDetected = false;
    return;
  }
  if (IsCornerPiece(ABlock)) {
    AControl.SendToBack();
    PlayListGeometry.bResizing = false;
    SuspendCompositionList(AControl, false);
    return;
  }
  switch (ABlock) {
    case 7:
    case 9:
      TButtonClickThread::ButtonUp();
      Run(MouseActions().MountTrackersRewindDirection, uint8_t{0});
      break;
    case 10:
      // Only the end of a drag that the press started (and the tracker it held).
      if (!TimeLineDrag.bDragging) break;
      TimeLineDrag.bDragging = false;
      SetPositionFromCaret();
      Run(MouseActions().HoldShownTracker, false);
      break;
    case 11:
      if (!TimeLineDrag.bDragging) break;
      TimeLineDrag.bDragging = false;
      // With no duration the caret goes to the left end.
      JumpCaret(TCC::TimeLineCaret(), AControl, Duration() > 0 ? AX : 0.0f);
      SetPositionFromCaret();
      break;
    case 12:
    case 13:
      if (!VolumeDrag.bDragging) break;
      VolumeDrag.bDragging = false;
      if (ABlock == 13) JumpCaret(TCC::VolumeCaret(), AControl, AX);
      SetVolumeFromCaret();
      Run(MouseActions().ShowSoundPicture);
      break;
    default:
      break;
  }
}

// Connects one control's events to its window's handlers.
enum TEvents : unsigned {
  evDown = 1,
  evMove = 2,
  evUp = 4,
  evEnter = 8,
  evLeave = 16,
  evDrag = 32,  // drag over, drop, drag enter, drag leave
};

void Connect(TBaseForm& AWindow, ui::Control* AControl, unsigned AEvents) {
  if (!AControl) return;
  TBaseForm* w = &AWindow;
  if (AEvents & evDown)
    AControl->OnMouseDown = [w](ui::Control& c, ui::MouseButton b, ui::ShiftState s, float x,
                                float y) { w->MouseDownHandler(c, b, s, x, y); };
  if (AEvents & evMove)
    AControl->OnMouseMove = [w](ui::Control& c, ui::ShiftState s, float x, float y) {
      w->MouseMoveHandler(c, s, x, y);
    };
  if (AEvents & evUp)
    AControl->OnMouseUp = [w](ui::Control& c, ui::MouseButton b, ui::ShiftState s, float x,
                              float y) { w->MouseUpHandler(c, b, s, x, y); };
  if (AEvents & evEnter) AControl->OnMouseEnter = [w](ui::Control& c) { w->MouseEnterHandler(c); };
  if (AEvents & evLeave) AControl->OnMouseLeave = [w](ui::Control& c) { w->MouseLeaveHandler(c); };
  if (AEvents & evDrag) {
    AControl->OnDragOver = [w](ui::Control& c, const ui::DragData& d, ui::PointF p,
                               ui::DragOperation& o) { w->MouseDragOverHandler(c, d, p, o); };
    AControl->OnDragDrop = [w](ui::Control& c, const ui::DragData& d, ui::PointF p) {
      w->MouseDragDropHandler(c, d, p);
    };
    AControl->OnDragEnter = [w](ui::Control& c, const ui::DragData& d, ui::PointF p) {
      w->MouseDragEnterHandler(c, d, p);
    };
    AControl->OnDragLeave = [w](ui::Control& c) { w->MouseDragLeaveHandler(c); };
  }
}

void ConnectBlocks(TBaseForm& AWindow, std::initializer_list<int> ABlocks, unsigned AEvents) {
  for (int block : ABlocks) Connect(AWindow, TCC::BlockControl(block, &AWindow), AEvents);
}

void ConnectNamed(TBaseForm& AWindow, std::initializer_list<const char*> ANames, unsigned AEvents) {
  for (const char* name : ANames) Connect(AWindow, TCC::FindControlDeep(&AWindow, name), AEvents);
}

}  // namespace

TMouseActions& MouseActions() {
  static TMouseActions actions = [] {
    TMouseActions initial;
    initial.HoldDetected = [] { AppState.bHoldDetected = true; };
    return initial;
  }();
  return actions;
}

void SetPopupHook(TPopupHook AHook) {
  gPopupHook = std::move(AHook);
}

void SetRowCompositionProc(TRowCompositionProc AProc) {
  gRowComposition = std::move(AProc);
}

void InstallMouseHandlers() {
  TBaseForm::TMouseHandlers& handlers = TBaseForm::SharedMouseHandlers();
  handlers.MouseDown = MouseDown;
  handlers.MouseMove = MouseMove;
  handlers.MouseUp = MouseUp;
  handlers.MouseEnter = MouseEnter;
  handlers.MouseLeave = MouseLeave;
  handlers.DragOver = MouseDragOver;
  handlers.DragDrop = MouseDragDrop;
}

void AttachMouseHandlers(ui::Form* AWindow) {
  auto* window = dynamic_cast<TBaseForm*>(AWindow);
  if (!window) return;
  InstallMouseHandlers();
  ConnectTimeLineMouseActions();
  const unsigned all = evDown | evMove | evUp | evEnter | evLeave | evDrag;
  const unsigned pointer = evDown | evMove | evUp | evEnter | evLeave;
  ConnectBlocks(*window, {1, 2, 3, 4, 5}, all);
  ConnectNamed(*window,
               {"lblTopLeftPath", "lblTopRightPath", "lblBottomLeftPath", "lblBottomRightPath"},
               all);
  const bool main = window->Name() == TCC::kMainWindowName;
  const bool playList = window->Name() == TCC::kPlayListWindowName;
  if (main) {
    Connect(*window, TCC::BlockControl(32), pointer);
    ConnectNamed(*window, {"lblComposition", "lblFileName"}, pointer);
    ConnectBlocks(*window, {10, 12, 6, 7, 8, 9}, pointer);
  }
  ConnectBlocks(*window, {17, 18, 19, 20, 21, 14, 15, 16, 22, 23, 24, 25, 33},
                evDown | evUp | evEnter | evLeave);
  ConnectNamed(*window, {"rcTimeLine", "rcVolume"}, evDown | evUp);
  ConnectBlocks(*window, {36}, evDown | evUp);
  if (playList) ConnectBlocks(*window, {27, 28, 29, 30, 31}, pointer);
}

void MouseDown(ui::Control& ASender, ui::MouseButton AButton, ui::ShiftState, float AX, float AY) {
  ui::Control& control = Effective(ASender, AX, AY);
  const int block = control.Tag();
  if (AButton == ui::MouseButton::Right) return RightDown(control, block, AX, AY);
  if (AButton != ui::MouseButton::Left) return;
  control.SetAutoCapture(true);
  ASender.SetAutoCapture(true);
  TCC::SetFocusShadow(&control, false);
  TCC::SetClickGlow(&control, true);
  AppState.PressPos = {AX, AY};
  LeftDown(control, block, AX, AY);
}

void MouseMove(ui::Control& ASender, ui::ShiftState, float AX, float AY) {
  ui::Control& control = Effective(ASender, AX, AY);
  const int block = control.Tag();
  if (DragsWindowOnHold(block)) {
    if (AppState.bHoldDetected) DragWindow(control, AX, AY);
  } else if (IsCornerPiece(block)) {
    if (PlayListGeometry.bResizing) ResizeWindow(control, block, AX, AY);
  } else if (block == 10) {
    if (TimeLineDrag.bDragging) DragTimeLineCaret(AX);
  } else if (block == 12) {
    if (VolumeDrag.bDragging) DragVolumeCaret(AX);
  }
}

void MouseUp(ui::Control& ASender, ui::MouseButton AButton, ui::ShiftState, float AX, float AY) {
  ui::Control& control = Effective(ASender, AX, AY);
  control.SetAutoCapture(false);  // a label sender keeps its own
  TCC::SetClickGlow(&control, false);
  ui::ControlRef ref(&control);
  if (AButton == ui::MouseButton::Left) LeftUp(control, control.Tag(), AX);
  ui::Control* still = ref.Get();
  if (still && !TCC::IsEffectEnabled(still, TCC::geLighter))
    TCC::SetFocusShadow(still, TCC::IsCursorOverControl(still));
  StorePlayListGeometry();
}

void MouseEnter(ui::Control& ASender) {
  ui::Control& control = Effective(ASender);
  if (control.Tag() == kCompositionRowTag) {
    if (ui::Control* frame = TCC::FindControlDeep(&control, kFocusFrame)) {
      frame->SetVisible(true);
      frame->Repaint();
    }
    return;
  }
  control.BringToFront();
  BringIndicatorsToFront();
  if (PlayListWindow() && IsCornerPiece(control.Tag())) control.SendToBack();
  if (!TCC::IsEffectEnabled(&control, TCC::geLighter)) TCC::SetFocusShadow(&control, true);
  ShowHint(&control, true);
}

void MouseLeave(ui::Control& ASender) {
  ui::Control& control = Effective(ASender);
  const int block = control.Tag();
  if (block == 10 || block == 12) {
    control.BringToFront();
  } else if (block == kCompositionRowTag) {
    if (ui::Control* frame = TCC::FindControlDeep(&control, kFocusFrame)) {
      frame->SetVisible(false);
      frame->Repaint();
    }
  } else {
    control.SendToBack();
  }
  BringIndicatorsToFront();
  if (!TCC::IsEffectEnabled(&control, TCC::geLighter)) TCC::SetFocusShadow(&control, false);
}

void MouseDragOver(ui::Control& ASender, const ui::DragData& AData, ui::PointF,
                   ui::DragOperation& AOperation) {
  ui::Control& control = Effective(ASender);
  control.BringToFront();
  BringIndicatorsToFront();
  if (AData.Files.empty()) return;
  if (mouse::AcceptsDrag(control.Tag(), AData.Files.front())) AOperation = ui::DragOperation::Link;
}

void MouseDragDrop(ui::Control& ASender, const ui::DragData& AData, ui::PointF) {
  ui::Control& control = Effective(ASender);
  BringIndicatorsToFront();
  if (AData.Files.empty()) return;
  const mouse::TDropDecision decision = mouse::DecideDrop(control.Tag(), AData.Files.front());
  if (decision.Action == mouse::TDropAction::daOpen) {
    Run(MouseActions().PlayControlDropDetected, decision.Path);
  } else if (decision.Action == mouse::TDropAction::daBind) {
    SetTargetPath(&control, decision.Path);
    SaveConfig();
  }
}

void IconMouseDown(ui::MouseButton AButton) {
  if (AButton == ui::MouseButton::Left) {
    Run(MouseActions().ApplicationVisible, !AppState.bAppVisible);
  } else if (AButton == ui::MouseButton::Right) {
    OpenPopup({"TrayMenu", 0, ui::CursorPos(), ""});
  }
}

}  // namespace tunesorter
