#include "Sizes.h"

namespace schemes {

std::vector<PictureSpec> PictureSizes() {
  // The main window's controls (sizes of its layout).
  std::vector<PictureSpec> specs = {
      {"frmMain", "Play.png", 200, 200},
      {"frmMain", "Pause.png", 200, 200},
      {"frmMain", "Sound.png", 36, 36},
      {"frmMain", "Mute.png", 36, 36},
      {"frmMain", "InfoPanel.png", 420, 64},
      {"frmMain", "TopLeft.png", 250, 130},
      {"frmMain", "TopRight.png", 250, 130},
      {"frmMain", "BottomLeft.png", 250, 130},
      {"frmMain", "BottomRight.png", 250, 130},
      {"frmMain", "PrevTrack.png", 80, 40},
      {"frmMain", "PrevNSeconds.png", 80, 40},
      {"frmMain", "NextNSeconds.png", 80, 40},
      {"frmMain", "NextTrack.png", 80, 40},
      {"frmMain", "TimeLine.png", 400, 24},
      {"frmMain", "TimeLineCaret.png", 14, 30},
      {"frmMain", "Volume.png", 160, 24},
      {"frmMain", "VolumeCaret.png", 14, 30},
      {"frmMain", "Close.png", 36, 36},
      {"frmMain", "Rolldown.png", 36, 36},
      {"frmMain", "SetOfPathsNumber1.png", 36, 36},
      {"frmMain", "SetOfPathsNumber2.png", 36, 36},
      {"frmMain", "SetOfPathsNumber3.png", 36, 36},
      {"frmMain", "SetOfPathsNumber4.png", 36, 36},
      {"frmMain", "ChangeView.png", 36, 36},
      {"frmMain", "MarkMode.png", 36, 36},
      {"frmMain", "CopyMode.png", 36, 36},
      {"frmMain", "MoveMode.png", 36, 36},
      {"frmMain", "DuplicateMode.png", 36, 36},
      {"frmMain", "BackToLastMainPath.png", 36, 36},
      {"frmMain", "MenuIcon.png", 16, 16},
  };
  // The play-list window's controls, with its rows and the corners of its list.
  const std::vector<PictureSpec> playList = {
      {"frmPlayList", "Play.png", 100, 100},
      {"frmPlayList", "Pause.png", 100, 100},
      {"frmPlayList", "Sound.png", 28, 28},
      {"frmPlayList", "Mute.png", 28, 28},
      {"frmPlayList", "InfoPanel.png", 740, 25},
      {"frmPlayList", "TopLeft.png", 173, 36},
      {"frmPlayList", "TopRight.png", 173, 36},
      {"frmPlayList", "BottomLeft.png", 173, 35},
      {"frmPlayList", "BottomRight.png", 173, 35},
      {"frmPlayList", "PrevTrack.png", 65, 29},
      {"frmPlayList", "PrevNSeconds.png", 66, 29},
      {"frmPlayList", "NextNSeconds.png", 66, 29},
      {"frmPlayList", "NextTrack.png", 65, 29},
      {"frmPlayList", "TimeLine.png", 186, 20},
      {"frmPlayList", "TimeLineCaret.png", 12, 26},
      {"frmPlayList", "Volume.png", 121, 20},
      {"frmPlayList", "VolumeCaret.png", 12, 26},
      {"frmPlayList", "Close.png", 28, 28},
      {"frmPlayList", "Rolldown.png", 28, 28},
      {"frmPlayList", "SetOfPathsNumber1.png", 28, 28},
      {"frmPlayList", "SetOfPathsNumber2.png", 28, 28},
      {"frmPlayList", "SetOfPathsNumber3.png", 28, 28},
      {"frmPlayList", "SetOfPathsNumber4.png", 28, 28},
      {"frmPlayList", "ChangeView.png", 28, 28},
      {"frmPlayList", "MarkMode.png", 28, 28},
      {"frmPlayList", "CopyMode.png", 28, 28},
      {"frmPlayList", "MoveMode.png", 28, 28},
      {"frmPlayList", "DuplicateMode.png", 28, 28},
      {"frmPlayList", "BackToLastMainPath.png", 28, 28},
      {"frmPlayList", "PlayListCompositionControlBackgroundSelectedFalse.png", 788, 80},
      {"frmPlayList", "PlayListCompositionControlBackgroundSelectedTrue.png", 788, 80},
      {"frmPlayList", "CompositionListTopLeftAngle.png", 30, 30},
      {"frmPlayList", "CompositionListTopRightAngle.png", 30, 30},
      {"frmPlayList", "CompositionListBottomLeftAngle.png", 30, 30},
      {"frmPlayList", "CompositionListBottomRightAngle.png", 30, 30},
  };
  specs.insert(specs.end(), playList.begin(), playList.end());
  return specs;
}

}  // namespace schemes
