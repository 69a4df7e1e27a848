#pragma once
// Sorting the current composition: copying or moving its file into the folder of a corner of
// the active set of target folders, or marking the corner, and showing the outcome.
//
// Threading: MoveComposition runs on a mount pipeline worker; the play-state changes and the
// removal from the play list run on the main thread and are waited for.

#include <cstdint>
#include <string>

namespace tunesorter {

namespace ui {
class Control;
}

namespace TControlFunctions {

// The outcome of acting on the current composition. The ordinals are shared vocabulary.
enum TMoveCompositoinResult : uint8_t {
  mrNone = 0,         // nothing was done (no loaded file, or it no longer exists)
  mrMoved = 1,        // the file was moved into the target folder
  mrCopied = 2,       // the file was copied into the target folder
  mrFail = 3,         // the copy or move failed; both files are as they were
  mrMarked = 4,       // the corner became the marked corner
  mrUnMarked = 5,     // the marked corner was unmarked
  mrCantExecute = 6,  // copy mode off, empty play list or a corner without folder
};

// Acts on the current composition for the corner ASender (or none): with AGotoNext false it
// marks (mark mode) or copies/moves; with AGotoNext true it copies/moves when ASender is
// given. Restores the play state afterwards (psStop when the play list became empty).
TMoveCompositoinResult MoveComposition(ui::Control* ASender, bool AGotoNext);
// Shows AMoveCompositoinResult on ASender (highlights).
void MoveCompositoinResultProcessing(ui::Control* ASender,
                                     TMoveCompositoinResult AMoveCompositoinResult);
// The folder of the active set that belongs to a corner control (by its name); empty for any
// other control or none.
std::string GetTargetFolder(const ui::Control* AControl);

}  // namespace TControlFunctions

}  // namespace tunesorter
