#pragma once
// The folder bound to a target area (the corners "rcTopLeft", "rcTopRight", "rcBottomLeft",
// "rcBottomRight") in the active set of target folders (SetsOfPaths at
// AppState.btSetOfPathNumber). An area is told by its control's name, so the corner of either
// window names the same folder.
//
// Threading: GetTargetPath reads plain fields and may run on any thread; SetTargetPath changes
// controls and runs on the main thread.

#include <string>

namespace tunesorter {

namespace ui {
class Control;
}

struct TSetOfPaths;

// The field of TSetOfPaths that belongs to the target area named AAreaName; none for any other
// name. The one name-to-field table of the program.
std::string TSetOfPaths::*TargetPathField(const std::string& AAreaName);
// The path label of the target area named AAreaName ("lblTopLeftPath", ...); none for any
// other name.
const char* TargetPathLabelName(const std::string& AAreaName);

// The folder of AArea in the active set; empty for none, a control that is no target area,
// or a set number out of range.
std::string GetTargetPath(const ui::Control* AArea);
// Stores APath as the folder of AArea in the active set, shows it in the active window's path
// label of that area and makes it the hint of the active window's area of that name (an empty
// APath empties all three). Does nothing for a control that is no target area or a set number
// out of range. Does not save: the callers save.
void SetTargetPath(const ui::Control* AArea, const std::string& APath);

}  // namespace tunesorter
