// The event procedure that opens the main path again (declared with the others).
#include "app/AppState.h"
#include "collection/OpenFolder.h"
#include "interaction/EventProcedures.h"

namespace tunesorter {

void DuplicateModeClickDetected() {
  TControlFunctions::OpenFolder(AppState.sMainPath, paNoChange, AppState.sComposition,
                                !AppState.bDuplicateModeOn);
}

}  // namespace tunesorter
