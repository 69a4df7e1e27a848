#include "views/MainFormLayout.h"

#include "platform/ui/Containers.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

namespace tunesorter {

using namespace ui;
using layout::Put;
using layout::PutLabel;

namespace {

constexpr float kCornerW = 220, kCornerH = 150;
constexpr float kMargin = 22;
constexpr float kModeD = 36;  // the mode and window circles
constexpr float kSetD = 28;   // the set-of-paths circles

void Corner(Form& F, const char* AName, const char* ALabel, float AX, float AY) {
  Rectangle& r = Put<Rectangle>(F, AName, AX, AY, kCornerW, kCornerH);
  // The folder's name in the middle of the plate.
  Label& l = PutLabel(r, ALabel, "Not defined", 16, (kCornerH - 24) / 2, kCornerW - 32, 24, 11,
                      TextAlign::Center);
  l.SetFont({{}, 11, true});
}

}  // namespace

void MainFormLayout::Build(Form& F) {
  F.SetName("frmMain");
  F.SetCaption("Tunesorter");
  F.SetClientSize(kClientWidth, kClientHeight);
  F.SetTransparency(true);
  F.SetBorderStyle(BorderStyle::None);
  F.SetFormPosition(FormPosition::DesktopCenter);
  F.SetAcceptsDrops(true);

  const float right = kClientWidth - kMargin - kCornerW;  // 578
  const float bottom = kClientHeight - 62 - kCornerH;     // 232
  Corner(F, "rcTopLeft", "lblTopLeftPath", kMargin, kMargin);
  Corner(F, "rcTopRight", "lblTopRightPath", right, kMargin);
  Corner(F, "rcBottomLeft", "lblBottomLeftPath", kMargin, bottom);
  Corner(F, "rcBottomRight", "lblBottomRightPath", right, bottom);

  // Between the corners of each side: previous/skip back, skip forward/next.
  Put<Rectangle>(F, "rcPrevTrack", 44, 180, 96, 44);
  Put<Rectangle>(F, "rcPrevNSeconds", 144, 180, 96, 44);
  Put<Rectangle>(F, "rcNextNSeconds", 580, 180, 96, 44);
  Put<Rectangle>(F, "rcNextTrack", 680, 180, 96, 44);

  // Above the play circle: the title and file of the composition, then the four sets.
  Rectangle& info = Put<Rectangle>(F, "rcInfoPanel", 254, 22, 312, 58);
  PutLabel(info, "lblComposition", "Title:", 14, 7, 284, 20, 10, TextAlign::Leading);
  PutLabel(info, "lblFileName", "File:", 14, 31, 284, 20, 9, TextAlign::Leading);
  const char* sets[] = {"ccSetOfPathsNumber1", "ccSetOfPathsNumber2", "ccSetOfPathsNumber3",
                        "ccSetOfPathsNumber4"};
  for (int i = 0; i < 4; ++i) Put<Circle>(F, sets[i], 333 + i * 42.0f, 88, kSetD, kSetD);

  // Left of the play circle the modes, right of it the window's own buttons.
  const char* modes[] = {"ccCopyMode", "ccMoveMode", "ccMarkMode", "ccDuplicateMode"};
  const char* windowButtons[] = {"ccClose", "ccRolldown", "ccBackToLastMainPath", "ccChangeView"};
  for (int i = 0; i < 4; ++i) {
    Put<Circle>(F, modes[i], 258, 134 + i * 46.0f, kModeD, kModeD);
    Put<Circle>(F, windowButtons[i], 526, 134 + i * 46.0f, kModeD, kModeD);
  }

  // Below the play circle: the time line between the two times, then volume and sound.
  Layout& timeLine = Put<Layout>(F, "loTimeLine", 254, 334, 312, 30);
  PutLabel(timeLine, "lblCurrentCompositionTime", "00:00", 0, 5, 44, 20, 10, TextAlign::Trailing);
  Put<Rectangle>(timeLine, "rcTimeLine", 60, 9, 192, 12);
  Put<Rectangle>(timeLine, "rcTimeLineCaret", 60 - 8, 3, 16, 24);
  PutLabel(timeLine, "lblDurationCompositionTime", "00:00", 268, 5, 44, 20, 10, TextAlign::Leading);
  Layout& volume = Put<Layout>(F, "loVolume", 312, 372, 150, 26);
  Put<Rectangle>(volume, "rcVolume", 0, 8, 150, 10);
  Put<Rectangle>(volume, "rcVolumeCaret", -7, 2, 14, 22);
  Put<Circle>(F, "ccSound", 474, 368, 34, 34);

  Circle& remote = Put<Circle>(F, "ccRemoteControlConnection", 78, 390, 25, 25);
  remote.SetStroke(0xFF4FC36B, 3);  // no scheme picture: a green ring

  // In front of everything: the play circle.
  Put<Circle>(F, "ccPlay", 310, 126, 200, 200);
}

std::vector<MainFormLayout::ControlInfo> MainFormLayout::Controls() {
  Form form;
  Build(form);
  return layout::ControlsOf(form);
}

}  // namespace tunesorter
