/*
 * Maps each of the four corner target areas, by control name, to a path label name and a member
 * pointer into TSetOfPaths, and reads or writes that member in the set chosen by
 * AppState.btSetOfPathNumber. Every public function goes through BindingOf, so kAreas is the only
 * place where an area name, its label and its field meet. SetTargetPath then copies the stored
 * path to the active form's label and to the hint of its area.
 */
#include "interaction/TargetPaths.h"

#include "app/AppState.h"
#include "interaction/ControlsCollection.h"
#include "platform/ui/Text.h"
#include "views/HintWindow.h"

namespace tunesorter {

namespace {

struct TAreaBinding {
  const char* Area;
  const char* Label;
  // A member pointer, applied to the active set with ->*, so one row serves every set of paths.
  std::string TSetOfPaths::*Field;
};

constexpr TAreaBinding kAreas[] = {
    {"rcTopLeft", "lblTopLeftPath", &TSetOfPaths::sTopLeftPath},
    {"rcTopRight", "lblTopRightPath", &TSetOfPaths::sTopRightPath},
    {"rcBottomLeft", "lblBottomLeftPath", &TSetOfPaths::sBottomLeftPath},
    {"rcBottomRight", "lblBottomRightPath", &TSetOfPaths::sBottomRightPath},
};

// A linear search over the four rows. An unknown name gives nullptr, which each caller turns into
// no field, no label or an empty path.
const TAreaBinding* BindingOf(const std::string& AAreaName) {
  for (const TAreaBinding& binding : kAreas)
    if (AAreaName == binding.Area) return &binding;
  return nullptr;
}

// The lookup goes by the control's Name(), not by its identity, so same-named corners of different
// windows share one binding. A null control gives nullptr.
const TAreaBinding* BindingOf(const ui::Control* AArea) {
  return AArea == nullptr ? nullptr : BindingOf(AArea->Name());
}

// The active set, or none when a damaged setting names a set that does not exist.
TSetOfPaths* ActiveSet() {
  // For example, a stored number equal to kSetsOfPathsCount yields nullptr instead of an index
  // past the end of SetsOfPaths.
  const uint8_t number = AppState.btSetOfPathNumber;
  return number < kSetsOfPathsCount ? &SetsOfPaths[number] : nullptr;
}

}  // namespace

std::string TSetOfPaths::*TargetPathField(const std::string& AAreaName) {
  const TAreaBinding* binding = BindingOf(AAreaName);
  return binding ? binding->Field : nullptr;
}

const char* TargetPathLabelName(const std::string& AAreaName) {
  const TAreaBinding* binding = BindingOf(AAreaName);
  return binding ? binding->Label : nullptr;
}

std::string GetTargetPath(const ui::Control* AArea) {
  const TAreaBinding* binding = BindingOf(AArea);
  TSetOfPaths* set = ActiveSet();
  // Both lookups must succeed. Otherwise the result is an empty string, which looks the same as a
  // corner with no folder set.
  return binding && set ? set->*(binding->Field) : std::string();
}

void SetTargetPath(const ui::Control* AArea, const std::string& APath) {
  const TAreaBinding* binding = BindingOf(AArea);
  TSetOfPaths* set = ActiveSet();
  if (binding == nullptr || set == nullptr) return;
  // The field is written before any control is touched, so the path is stored even when the active
  // form lacks that label or area.
  set->*(binding->Field) = APath;
  ui::Form* window = TControlsCollection::ActiveForm();
  // FindControlDeep may give null or a control of another kind, and dynamic_cast yields null in
  // both cases, so the label update is skipped.
  if (auto* label =
          dynamic_cast<ui::Label*>(TControlsCollection::FindControlDeep(window, binding->Label)))
    label->SetText(APath);
  // The hint goes to the active form's control of that name, which may not be AArea itself when
  // AArea belongs to another window.
  SetHint(TControlsCollection::FindControlDeep(window, binding->Area), APath);
}

}  // namespace tunesorter
