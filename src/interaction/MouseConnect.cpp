// Connects the block controls of a window to the window's mouse handlers.
#include <initializer_list>

#include "interaction/Blocks.h"
#include "interaction/ControlsCollection.h"
#include "interaction/MouseHandlers.h"
#include "views/BaseForm.h"

namespace tunesorter {

namespace {

using TCC = TControlsCollection;

// The events a control is connected for.
enum TEvents : unsigned {
  // Bit flags combined with |; for example, evDown | evUp is 5.
  evDown = 1,
  evMove = 2,
  evUp = 4,
  evEnter = 8,
  evLeave = 16,
  evDrag = 32,  // drag over, drop, drag enter, drag leave
};

// Only the events in AEvents are assigned, and the other handlers of the control stay as they
// were. Each lambda captures the window pointer and forwards to the window's handler of the same
// event.
void ConnectPointer(TBaseForm* AWindow, ui::Control& AControl, unsigned AEvents) {
  if (AEvents & evDown)
    AControl.OnMouseDown = [AWindow](ui::Control& c, ui::MouseButton b, ui::ShiftState s, float x,
                                     float y) { AWindow->MouseDownHandler(c, b, s, x, y); };
  if (AEvents & evMove)
    AControl.OnMouseMove = [AWindow](ui::Control& c, ui::ShiftState s, float x, float y) {
      AWindow->MouseMoveHandler(c, s, x, y);
    };
  if (AEvents & evUp)
    AControl.OnMouseUp = [AWindow](ui::Control& c, ui::MouseButton b, ui::ShiftState s, float x,
                                   float y) { AWindow->MouseUpHandler(c, b, s, x, y); };
  if (AEvents & evEnter)
    AControl.OnMouseEnter = [AWindow](ui::Control& c) { AWindow->MouseEnterHandler(c); };
  if (AEvents & evLeave)
    AControl.OnMouseLeave = [AWindow](ui::Control& c) { AWindow->MouseLeaveHandler(c); };
}

// The four drag events are always connected together, which is why evDrag is a single bit.
void ConnectDrag(TBaseForm* AWindow, ui::Control& AControl) {
  AControl.OnDragOver = [AWindow](ui::Control& c, const ui::DragData& d, ui::PointF p,
                                  ui::DragOperation& o) {
    AWindow->MouseDragOverHandler(c, d, p, o);
  };
  AControl.OnDragDrop = [AWindow](ui::Control& c, const ui::DragData& d, ui::PointF p) {
    AWindow->MouseDragDropHandler(c, d, p);
  };
  AControl.OnDragEnter = [AWindow](ui::Control& c, const ui::DragData& d, ui::PointF p) {
    AWindow->MouseDragEnterHandler(c, d, p);
  };
  AControl.OnDragLeave = [AWindow](ui::Control& c) { AWindow->MouseDragLeaveHandler(c); };
}

void Connect(TBaseForm& AWindow, ui::Control* AControl, unsigned AEvents) {
  // A block or name that the window lacks is skipped, so both windows can share the same lists.
  if (!AControl) return;
  ConnectPointer(&AWindow, *AControl, AEvents);
  if (AEvents & evDrag) ConnectDrag(&AWindow, *AControl);
}

void ConnectBlocks(TBaseForm& AWindow, std::initializer_list<int> ABlocks, unsigned AEvents) {
  for (int block : ABlocks) Connect(AWindow, TCC::BlockControl(block, &AWindow), AEvents);
}

void ConnectNamed(TBaseForm& AWindow, std::initializer_list<const char*> ANames, unsigned AEvents) {
  for (const char* name : ANames) Connect(AWindow, TCC::FindControlDeep(&AWindow, name), AEvents);
}

}  // namespace

// Fills the handler table shared by every TBaseForm; repeated calls assign the same functions
// again.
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

// Windows that are not a TBaseForm get no handlers. The shared handlers and the time-line actions
// are installed on every attach, before any control is connected.
void AttachMouseHandlers(ui::Form* AWindow) {
  using namespace block;
  auto* window = dynamic_cast<TBaseForm*>(AWindow);
  if (!window) return;
  InstallMouseHandlers();
  ConnectTimeLineMouseActions();
  // all is 63 (every flag) and pointer is 31 (all but the drag events).
  const unsigned all = evDown | evMove | evUp | evEnter | evLeave | evDrag;
  const unsigned pointer = evDown | evMove | evUp | evEnter | evLeave;
  // The corners and play also take drags and drops, and so do the corner path labels below.
  ConnectBlocks(*window, {kPlay, kTopLeftArea, kTopRightArea, kBottomLeftArea, kBottomRightArea},
                all);
  ConnectNamed(*window,
               {"lblTopLeftPath", "lblTopRightPath", "lblBottomLeftPath", "lblBottomRightPath"},
               all);
  // Only the main window connects the info panel and its composition and file-name labels.
  if (window->Name() == TCC::kMainWindowName) {
    Connect(*window, TCC::BlockControl(kInfoPanel), pointer);
    ConnectNamed(*window, {"lblComposition", "lblFileName"}, pointer);
  }
  // The carets, previous/next and the skips work alike in both windows.
  ConnectBlocks(*window,
                {kTimeLineCaret, kVolumeCaret, kNextTrack, kNextNSeconds, kPrevTrack, kPrevNSeconds},
                pointer);
  // Buttons get no move events, so a press on them never drags anything.
  ConnectBlocks(
      *window,
      {kChangeView, kCopyMode, kMoveMode, kMarkMode, kDuplicateMode, kClose, kRolldown,
       kBackToLastMainPath, kSetOfPaths1, kSetOfPaths2, kSetOfPaths3, kSetOfPaths4, kSound},
      evDown | evUp | evEnter | evLeave);
  // The bars need only press and release: the release makes the caret jump there.
  ConnectNamed(*window, {"rcTimeLine", "rcVolume"}, evDown | evUp);
  ConnectBlocks(*window, {kRemoteControlIndicator}, evDown | evUp);
  // Only the play-list window has the list background and the corner pieces that resize it.
  if (window->Name() == TCC::kPlayListWindowName)
    ConnectBlocks(*window,
                  {kCompositionsListBackground, kTopLeftAngle, kTopRightAngle, kBottomLeftAngle,
                   kBottomRightAngle},
                  pointer);
}

}  // namespace tunesorter
