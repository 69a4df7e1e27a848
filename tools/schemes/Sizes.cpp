/*
 * Builds the list of pictures a scheme must carry, each with the form it belongs to and the pixel
 * size it is drawn at. Main-window pictures take their size from the matching control in the main
 * window's layout, so they follow any change to that layout. The menu icon and the play-list
 * window's pictures have fixed sizes written here. The result lists the main-window pictures
 * first, then the menu icon, then the play-list entries.
 */
#include "Sizes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "views/MainFormLayout.h"
#include "views/SchemeImages.h"

namespace schemes {

std::vector<PictureSpec> PictureSizes() {
  // The main window's pictures take the size of their control in the main window's layout.
  std::vector<tunesorter::TSchemeImage> mainImages = tunesorter::StatePictureImages();
  // State pictures come before the table rows, and the result keeps this order.
  for (const tunesorter::TSchemeImage& row : tunesorter::SchemeImageTable())
    mainImages.push_back(row);
  const std::vector<tunesorter::MainFormLayout::ControlInfo> layout =
      tunesorter::MainFormLayout::Controls();
  std::vector<PictureSpec> specs;
  // Each row pairs a picture's file name with the name of the control it is drawn for. When
  // several layout entries share that name, find_if takes the first.
  for (const auto& [image, control] : mainImages) {
    const auto found = std::find_if(layout.begin(), layout.end(),
                                    [&](const auto& AInfo) { return AInfo.Name == control; });
    // A row that names a control the layout lacks stops the whole build with an exception, so no
    // partial list is ever returned.
    if (found == layout.end())
      throw std::runtime_error(std::string("the main window has no control ") + control);
    // Layout sizes are rounded to the nearest whole pixel, with halves rounded away from zero: a
    // width of 27.5 gives 28, and 27.4 gives 27.
    specs.push_back({"frmMain", image, static_cast<int>(std::lround(found->Width)),
                     static_cast<int>(std::lround(found->Height))});
  }
  // The scheme menu's icon.
  specs.push_back({"frmMain", "MenuIcon.png", 16, 16});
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
  // Play-list entries are appended after every main-window entry and the menu icon.
  specs.insert(specs.end(), playList.begin(), playList.end());
  return specs;
}

}  // namespace schemes
