/*
 * Two static tables, each built once on its first call and then returned by reference, pair each
 * scheme picture's file name with the name of the control that wears it.
 */
#include "views/SchemeImages.h"

namespace tunesorter {

const std::vector<TSchemeImage>& SchemeImageTable() {
  static const std::vector<TSchemeImage> table = {
      {"InfoPanel.png", "rcInfoPanel"},
      {"TopLeft.png", "rcTopLeft"},
      {"BottomLeft.png", "rcBottomLeft"},
      {"TopRight.png", "rcTopRight"},
      {"BottomRight.png", "rcBottomRight"},
      {"PrevTrack.png", "rcPrevTrack"},
      {"PrevNSeconds.png", "rcPrevNSeconds"},
      {"NextTrack.png", "rcNextTrack"},
      {"NextNSeconds.png", "rcNextNSeconds"},
      {"TimeLine.png", "rcTimeLine"},
      {"TimeLineCaret.png", "rcTimeLineCaret"},
      {"Volume.png", "rcVolume"},
      {"VolumeCaret.png", "rcVolumeCaret"},
      {"Close.png", "ccClose"},
      {"Rolldown.png", "ccRolldown"},
      {"SetOfPathsNumber1.png", "ccSetOfPathsNumber1"},
      {"SetOfPathsNumber2.png", "ccSetOfPathsNumber2"},
      {"SetOfPathsNumber3.png", "ccSetOfPathsNumber3"},
      {"SetOfPathsNumber4.png", "ccSetOfPathsNumber4"},
      {"ChangeView.png", "ccChangeView"},
      {"MarkMode.png", "ccMarkMode"},
      {"CopyMode.png", "ccCopyMode"},
      {"MoveMode.png", "ccMoveMode"},
      {"DuplicateMode.png", "ccDuplicateMode"},
      {"BackToLastMainPath.png", "ccBackToLastMainPath"},
  };
  return table;
}

const std::vector<TSchemeImage>& StatePictureImages() {
  // Two pictures share each control here: Play and Pause both go to ccPlay, and Sound and Mute
  // both go to ccSound. The control column is therefore not unique.
  static const std::vector<TSchemeImage> table = {
      {"Play.png", "ccPlay"},
      {"Pause.png", "ccPlay"},
      {"Sound.png", "ccSound"},
      {"Mute.png", "ccSound"},
  };
  return table;
}

}  // namespace tunesorter
