#pragma once
// The controls of the play-list window: names, kinds, places and sizes (the designed window).
//
// The window is 820 x 639 with a transparent background. The head (loHeadTop, 820 x 217)
// holds in its centred layout (loHeadTopCenter, 676 x 201) the player's controls in a compact
// form: the play circle with the two times on it, the four target areas with their folder
// labels, previous/next and the skips, the mode circles left, the window circles right, the
// sets of target folders above, the time line, the volume and the sound circle below. The
// list area (loButtom) below it holds the composition list (sbCompositions) over its
// background, the four corner pieces that resize the window, and the information panel
// with the total.
//
// Main thread only (it creates controls).

#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "views/FormLayout.h"

namespace tunesorter {

class TCompositionList;

class PlayListFormLayout {
 public:
  static constexpr int kClientWidth = 820;
  static constexpr int kClientHeight = 639;

  using ControlInfo = layout::ControlInfo;

  // Sets the name ("frmPlayList"), caption, client size, transparency and centring of AForm
  // and builds every control into it; returns the composition list.
  static TCompositionList& Build(ui::Form& AForm);
  // Every control that Build makes, parents before children.
  static std::vector<ControlInfo> Controls();
};

}  // namespace tunesorter
