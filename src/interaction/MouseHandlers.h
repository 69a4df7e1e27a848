#pragma once
// The mouse and drop handling of the player's two windows.
//
// Every block control of a window is connected to the window's nine handlers (TBaseForm),
// which pass their events to the shared handlers here. A quick press runs a block's click
// action and a press held for 200 ms its hold action (through the button-click worker); the
// carets of the time line and the volume bar are dragged or jump to a click; the corner
// pieces of the play-list window resize it; the pointer over a block lights its focus
// shadow; a right click opens a context menu; folders, audio files and shortcuts dropped on
// the play button open them, and folders dropped on a target area bind it.
//
// A label inside a block (the path labels of the target areas, the labels of the information
// panel) stands for its parent: every handler first replaces a label by its parent, takes the
// block from the parent's tag and the coordinates into the parent's.
//
// Threading: the handlers, AttachMouseHandlers, IconMouseDown and the hooks run on the main
// thread. The arithmetic below is pure.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace tunesorter {

// Connects the controls of AWindow (a TBaseForm) to its nine handlers, in five groups:
// A: blocks 1 to 5 and the four path labels, every event (drag enter and leave included);
// B: block 32, lblComposition, lblFileName (main window only), blocks 10, 12, 6, 7, 8, 9
//    (both windows): down, move, up, enter, leave;
// C: blocks 17 to 21, 14 to 16, 22 to 25, 33: down, up, enter, leave;
// D: rcTimeLine, rcVolume and block 36: down, up;
// E (play-list window): blocks 27 to 31: down, move, up, enter, leave.
// Also installs the shared handlers into TBaseForm::SharedMouseHandlers() and connects the
// time-line actions (ConnectTimeLineMouseActions).
void AttachMouseHandlers(ui::Form* AWindow);
// Installs the shared handlers below into TBaseForm::SharedMouseHandlers().
void InstallMouseHandlers();

// The shared handlers.
void MouseDown(ui::Control& ASender, ui::MouseButton AButton, ui::ShiftState AShift, float AX,
               float AY);
void MouseMove(ui::Control& ASender, ui::ShiftState AShift, float AX, float AY);
void MouseUp(ui::Control& ASender, ui::MouseButton AButton, ui::ShiftState AShift, float AX,
             float AY);
void MouseEnter(ui::Control& ASender);
void MouseLeave(ui::Control& ASender);
void MouseDragOver(ui::Control& ASender, const ui::DragData& AData, ui::PointF APoint,
                   ui::DragOperation& AOperation);
void MouseDragDrop(ui::Control& ASender, const ui::DragData& AData, ui::PointF APoint);

// The tray icon's mouse-down: left shows or rolls down the application, right opens the
// tray menu at the cursor.
void IconMouseDown(ui::MouseButton AButton);

// A context menu to open. The menus are built elsewhere and connected through the hook.
struct TPopupRequest {
  // "pmSettings", "pmInfoPanel", "pmActivateRC", "pmEnableRolldownOnStart" or "TrayMenu".
  std::string Menu;
  // pmSettings: 0 for the play button, 1 to 4 for the target areas (block - 1).
  int Tag = 0;
  // Where to open it, on the screen.
  ui::PointF Position;
  // pmActivateRC and pmEnableRolldownOnStart: the name of the one item that is enabled.
  std::string EnabledItem;
};
using TPopupHook = std::function<void(const TPopupRequest& ARequest)>;
// Sets the procedure that opens the menus (empty: right clicks open nothing).
void SetPopupHook(TPopupHook AHook);

// The composition (full path) of a play-list row (tag 26), given by the play-list window.
using TRowCompositionProc = std::function<std::string(const ui::Control& ARow)>;
void SetRowCompositionProc(TRowCompositionProc AProc);

// The actions of other parts of the player that presses, releases and drops lead to. They are
// connected at start-up by the parts that own them; an empty one does nothing. HoldDetected
// starts connected: it sets AppState.bHoldDetected.
struct TMouseActions {
  using TProc = std::function<void()>;
  TProc HoldDetected;       // hold of blocks 1 to 6, 8, 26, 27, 32 (the window drag)
  TProc PlayClickDetected;  // click of block 1
  std::function<void(ui::Control* ATarget)> TargetClickDetected;  // blocks 2 to 5
  TProc NextTrackClickDetected;                                   // 6
  TProc PrevTrackClickDetected;                                   // 8
  TProc NextNSecondsClickDetected;                                // 7
  TProc PrevNSecondsClickDetected;                                // 9
  TProc RewindForwardDetected;                                    // hold of 7
  TProc RewindBackwardDetected;                                   // hold of 9
  // Release of 7 and 9: the winding direction of the shown window's tracker (0 = none).
  std::function<void(uint8_t ADirection)> MountTrackersRewindDirection;
  // Hold (true) or release (false) the shown window's time-line tracker: press and release
  // of the caret (block 10).
  std::function<void(bool AHold)> HoldShownTracker;
  std::function<void(bool AEnable)> ApplicationVisible;          // 15 and the tray icon
  TProc BackToLastMainPathClickDetected;                         // 16
  TProc ChangeView;                                              // 17
  TProc MarkModeClickDetected;                                   // 20
  TProc DuplicateModeClickDetected;                              // 21
  std::function<void(uint8_t ANumber)> SetOfPathsClickDetected;  // 22 to 25 (1 to 4)
  std::function<void(const std::string& AComposition)> CompositionClickDetected;  // 26
  TProc SoundClickDetected;                                                       // 33
  TProc ShowSoundPicture;  // release of 12 and 13
  // A folder or an audio file dropped on the play button (a shortcut already resolved).
  std::function<void(const std::string& APath)> PlayControlDropDetected;
};
// The process-wide action table. Set its members on the main thread before the windows get
// their handlers; read by the handlers (main thread) and the button-click worker.
TMouseActions& MouseActions();
// Connects the actions of the time line and the volume: winding, the caret's hold of the
// shown tracker, mute, the sound picture (AttachMouseHandlers calls it). Main thread.
void ConnectTimeLineMouseActions();

// Pure rules of the handlers. X values are left edges in the parent that a bar and its caret
// share; W values are widths.
namespace mouse {

// The duration the caret arithmetic divides by: ADuration, or 1 when it is not above 0.
int64_t CaretDivisor(int64_t ADuration);
// The volume at the right end of the bar: AMaxVolume, or 0.1 when it is not above 0.
float CaretMaxVolume(float AMaxVolume);

// Where a dragged time-line caret goes for the candidate left edge ACandidateX: unchanged
// between the point of the start position (200000) and the right end; left of that point to
// the very left end (its centre on the line's left edge); right of the end to the end.
float DragTimeLineCaretX(float ACandidateX, float ALineX, float ALineWidth, float ACaretWidth,
                         int64_t ADuration);
// Where a dragged volume caret goes: the candidate, limited to the two ends of the bar.
float DragVolumeCaretX(float ACandidateX, float ABarX, float ABarWidth, float ACaretWidth);
// Where a caret jumps for a release at AX in the bar's own coordinates: its centre under AX,
// limited to the bar's two ends (a release outside the bar while the mouse is captured goes
// to the nearer end).
float JumpCaretX(float AX, float ABarX, float ABarWidth, float ACaretWidth);
// The media time a caret stands for, Nearest((X - line X + W(caret) / 2) * D / W(line)),
// limited to 0 and the duration (0 when the duration is not above 0).
int64_t CaretTime(float ACaretX, float ALineX, float ALineWidth, float ACaretWidth,
                  int64_t ADuration);
// The volume a caret stands for, (X - bar X + W(caret) / 2) * M / W(bar), limited to 0 and M
// (M from CaretMaxVolume).
float CaretVolume(float ACaretX, float ABarX, float ABarWidth, float ACaretWidth, float AMaxVolume);

// A window's place and size.
struct TWindowBox {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TWindowBox&, const TWindowBox&) = default;
};
// The play-list window after its corner piece ABlock (28 top-left, 29 top-right, 30
// bottom-left, 31 bottom-right) moved by (ADx, ADy) from where it was grabbed. A change that
// would go below AMinWidth or AMinHeight is skipped for that axis only.
TWindowBox ResizeByCorner(int ABlock, TWindowBox ABox, int ADx, int ADy, int AMinWidth,
                          int AMinHeight);

// What a drop on a block does.
enum class TDropAction { daNone, daOpen, daBind };
struct TDropDecision {
  TDropAction Action = TDropAction::daNone;
  std::string Path;
};
// Whether a drag of AFile over ABlock is accepted (as a link).
bool AcceptsDrag(int ABlock, const std::string& AFile);
// What a drop of AFile on ABlock does: on the play button (1) an accepted item is opened
// (a ".lnk" file by its target); on a target area (2 to 5) an existing folder, or a ".lnk"
// file whose target is an existing folder, is bound. A symbolic link stands for its target.
// Extensions are compared exactly: a name in capitals is no shortcut.
TDropDecision DecideDrop(int ABlock, const std::string& AFile);

}  // namespace mouse

}  // namespace tunesorter
