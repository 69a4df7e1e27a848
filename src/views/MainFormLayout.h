#pragma once
// The controls of the main window: names, kinds, places and sizes (the designed window).
//
// The window is 820 x 444 with a transparent background. The play circle sits in the
// middle; the four corner targets fill the four corners; the previous/next buttons sit
// between the corners of each side; the mode circles stand in a column left of the play
// circle and the window buttons in a column right of it; the information panel and the
// circles of the target-folder sets are above the play circle, the time line and the
// volume bar below it. Every control lies at least 20 pixels inside the window, the room
// that the play state's spreading of the controls needs.
//
// Main thread only (it creates controls).

#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "views/FormLayout.h"

namespace tunesorter {

class MainFormLayout {
 public:
  static constexpr int kClientWidth = 820;
  static constexpr int kClientHeight = 444;

  using ControlInfo = layout::ControlInfo;

  // Sets the caption, client size, transparency and centring of AForm and builds every
  // control into it, in z-order (the play circle in front).
  static void Build(ui::Form& AForm);
  // Every control that Build makes, parents before children.
  static std::vector<ControlInfo> Controls();
};

}  // namespace tunesorter
