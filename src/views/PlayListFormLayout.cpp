/*
 * Builds the play-list window's controls. A head layout holds four target areas, previous and next
 * pieces, a grid of small circles, the time line, the volume bar, a connection ring and the play
 * circle. A list area below holds the scrolling TCompositionList over a half-transparent
 * background, four corner pieces and an info panel with the total. Build returns the list to the
 * window, which fills it. Controls builds the same layout into a form that is never shown and
 * reports its controls.
 */
#include "views/PlayListFormLayout.h"

#include "platform/ui/Containers.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "views/CompositionList.h"

namespace tunesorter {

using namespace ui;
using layout::Put;

namespace {

// Size of every circle in the head's table; the connection ring (20) and the play circle (100)
// have their own sizes.
constexpr float kCircle = 28;
constexpr float kCornerPiece = 30;

// A label that only shows: the mouse reaches the control under it.
Label& PutLabel(Control& AParent, const char* AName, const char* AText, float AX, float AY,
                float AW, float AH, float ASize, TextAlign AHorz) {
  // Hit testing is off, so clicks pass through to the control underneath.
  Label& l = layout::PutLabel(AParent, AName, AText, AX, AY, AW, AH, ASize, AHorz);
  l.SetHitTest(false);
  return l;
}

// A target area; its folder label keeps to the outer side, clear of the play circle that
// covers the area's inner end.
void TargetArea(Control& AHead, const char* AName, const char* ALabel, float AX, float AY,
                float AH, bool ALeftSide) {
  // The folder label is 173 - 24 - 64 = 85 wide. It sits at x 24 on the left side and at x 64 on
  // the right side, keeping the 64 pixels the play circle covers free.
  constexpr float kWidth = 173, kMargin = 24, kUnderPlay = 64;
  Rectangle& area = Put<Rectangle>(AHead, AName, AX, AY, kWidth, AH);
  const float labelWidth = kWidth - kMargin - kUnderPlay;
  Label& label = PutLabel(area, ALabel, "Not defined", ALeftSide ? kMargin : kUnderPlay, 0,
                          labelWidth, AH, 10, TextAlign::Center);
  // The folder label takes the mouse itself: its events stand for the area's.
  label.SetHitTest(true);
}

void Head(Form& F) {
  // The top layout fills the width and is 217 high. The 676 x 201 head is centred in it, so the
  // controls stay centred when the width changes.
  Layout& top = Put<Layout>(F, "loHeadTop", 0, 0, static_cast<float>(PlayListFormLayout::kClientWidth), 217);
  top.SetAlign(Align::Top);
  Layout& head = Put<Layout>(top, "loHeadTopCenter", 0, 0, 676, 201);
  head.SetAlign(Align::Center);

  // The right-hand areas start at 336 = 163 + 173, so each pair of areas meets under the play
  // circle.
  TargetArea(head, "rcTopLeft", "lblTopLeftPath", 163, 61, 36, true);
  TargetArea(head, "rcTopRight", "lblTopRightPath", 336, 61, 36, false);
  TargetArea(head, "rcBottomLeft", "lblBottomLeftPath", 163, 126, 35, true);
  TargetArea(head, "rcBottomRight", "lblBottomRightPath", 336, 126, 35, false);
  Put<Rectangle>(head, "rcPrevTrack", 161, 97, 65, 29);
  Put<Rectangle>(head, "rcPrevNSeconds", 223, 97, 66, 29);
  Put<Rectangle>(head, "rcNextNSeconds", 383, 97, 66, 29);
  Put<Rectangle>(head, "rcNextTrack", 446, 97, 65, 29);

  struct CirclePlace {
    const char* Name;
    float X, Y;
  };
  // Positions are in head coordinates, in rows at y 22, 55 and 89, plus the sound circle beside
  // the volume bar.
  const CirclePlace circles[] = {
      {"ccChangeView", 124, 22},        {"ccMarkMode", 157, 22},
      {"ccDuplicateMode", 190, 22},     {"ccSetOfPathsNumber1", 271, 22},
      {"ccSetOfPathsNumber2", 304, 22}, {"ccSetOfPathsNumber3", 336, 22},
      {"ccSetOfPathsNumber4", 369, 22}, {"ccClose", 518, 22},
      {"ccCopyMode", 124, 55},          {"ccRolldown", 518, 55},
      {"ccMoveMode", 124, 89},          {"ccBackToLastMainPath", 518, 89},
      {"ccSound", 474, 166},
  };
  for (const CirclePlace& c : circles) Put<Circle>(head, c.Name, c.X, c.Y, kCircle, kCircle);

  Layout& timeLine = Put<Layout>(head, "loTimeLine", 164, 168, 186, 29);
  Put<Rectangle>(timeLine, "rcTimeLine", 0, 4.5f, 186, 20);
  // A caret 12 wide placed at x -6 is centred on position 0 of its line. At 26 high it stands 3
  // pixels above and below the 20-high bar.
  Put<Rectangle>(timeLine, "rcTimeLineCaret", -6, 1.5f, 12, 26);
  Layout& volume = Put<Layout>(head, "loVolume", 351, 168, 121, 29);
  Put<Rectangle>(volume, "rcVolume", 0, 4.5f, 121, 20);
  Put<Rectangle>(volume, "rcVolumeCaret", -6, 1.5f, 12, 26);

  Circle& remote = Put<Circle>(head, "ccRemoteControlConnection", 139, 172, 20, 20);
  remote.SetStroke(0xFF4FC36B, 3);  // no scheme picture: a green ring

  // In front of everything: the play circle with the duration above the elapsed time.
  Circle& play = Put<Circle>(head, "ccPlay", 286, 61, 100, 100);
  // The duration label takes the top 18 pixels of the 100-pixel circle; the elapsed-time label
  // takes the bottom 18 (82 to 100).
  PutLabel(play, "lblDurationCompositionTime", "00:00", 0, 0, 100, 18, 10, TextAlign::Center);
  PutLabel(play, "lblCurrentCompositionTime", "00:00", 0, 82, 100, 18, 10, TextAlign::Center);
}

TCompositionList& ListArea(Form& F) {
  // The list area starts at 224 and is 385 high. It is anchored on all four sides, so it stretches
  // with the window.
  Layout& area = Put<Layout>(F, "loButtom", 0, 224, static_cast<float>(PlayListFormLayout::kClientWidth), 385);
  area.SetAnchors({true, true, true, true});

  // Behind the list, not scrolled with it: the list's background (block 27).
  Rectangle& background = Put<Rectangle>(area, "rcCompositionsListBackground", 17, 20, 789, 330);
  background.SetOpacity(0.5f);
  background.SetAnchors({true, true, true, true});
  // The list has the same bounds and anchors as its background, so the two always cover the same
  // rectangle.
  TCompositionList& list = area.Add<TCompositionList>();
  list.SetName("sbCompositions");
  list.SetBounds(17, 20, 789, 330);
  list.SetAnchors({true, true, true, true});

  // The right corner pieces sit at x 820 - 30 = 790, and the bottom pieces at y 385 - 30 = 355.
  // Their anchors pin each piece to its own corner.
  const float right = static_cast<float>(PlayListFormLayout::kClientWidth) - kCornerPiece;
  const float bottom = 385 - kCornerPiece;
  Put<Rectangle>(area, "rcCompositionListTopLeftAngle", 0, 0, kCornerPiece, kCornerPiece);
  Put<Rectangle>(area, "rcCompositionListTopRightAngle", right, 0, kCornerPiece, kCornerPiece)
      .SetAnchors({false, true, true, false});
  Put<Rectangle>(area, "rcCompositionListBottomLeftAngle", 0, bottom, kCornerPiece, kCornerPiece)
      .SetAnchors({true, false, false, true});
  Put<Rectangle>(area, "rcCompositionListBottomRightAngle", right, bottom, kCornerPiece,
                 kCornerPiece)
      .SetAnchors({false, false, true, true});

  // The info panel runs from y 352 to 377 and is anchored left, right and bottom, so it follows
  // the bottom edge.
  Rectangle& info = Put<Rectangle>(area, "rcInfoPanel", 40, 352, 740, 25);
  info.SetAnchors({true, false, true, true});
  PutLabel(info, "lblTotalText", "Total: ", 14, 0, 50, 25, 10, TextAlign::Leading);
  // TfrmPlayList::ShowTotal replaces the "0" with the number of entries.
  PutLabel(info, "lblTotal", "0", 64, 0, 200, 25, 10, TextAlign::Leading);
  return list;
}

}  // namespace

TCompositionList& PlayListFormLayout::Build(Form& F) {
  F.SetName("frmPlayList");
  F.SetCaption("Play list");
  F.SetClientSize(kClientWidth, kClientHeight);
  F.SetTransparency(true);
  F.SetBorderStyle(BorderStyle::None);
  F.SetFormPosition(FormPosition::DesktopCenter);
  // The window accepts drops, which the designed main window does not state.
  F.SetAcceptsDrops(true);
  Head(F);
  // The head is built before the list area.
  return ListArea(F);
}

std::vector<PlayListFormLayout::ControlInfo> PlayListFormLayout::Controls() {
  // The form exists only to be measured; its controls are listed and then discarded.
  Form form;
  Build(form);
  return layout::ControlsOf(form);
}

}  // namespace tunesorter
