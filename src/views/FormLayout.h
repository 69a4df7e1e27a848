#pragma once
// What the window layouts share: placing a named control, placing a label, and the list of
// the controls a layout builds (what the layout tests compare with the designed window).
//
// Main thread only (it creates controls).

#include <string>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/Text.h"

namespace tunesorter::layout {

struct ControlInfo {
  std::string Name;
  ui::ControlKind Kind;
  float X, Y;  // in the parent
  float Width, Height;
  std::string Parent;  // the parent's name; empty for the form
};

// Adds a control of type T named AName to AParent, at AX, AY (in the parent) and of the size.
template <class T>
T& Put(ui::Control& AParent, const char* AName, float AX, float AY, float AW, float AH) {
  T& control = AParent.Add<T>();
  control.SetName(AName);
  control.SetBounds(AX, AY, AW, AH);
  return control;
}

// A label with its text, font size and alignment (centred up and down).
ui::Label& PutLabel(ui::Control& AParent, const char* AName, const char* AText, float AX,
                    float AY, float AW, float AH, float ASize, ui::TextAlign AHorz);

// Every control below AForm, parents before children.
std::vector<ControlInfo> ControlsOf(ui::Form& AForm);

}  // namespace tunesorter::layout
