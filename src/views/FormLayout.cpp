/*
 * Helps window layouts add named, placed controls and labels. ControlsOf walks each of the form's
 * top-level children with ForEach and records every control's name, kind, bounds and parent name,
 * leaving the parent name empty when the parent is the form.
 */
#include "views/FormLayout.h"

namespace tunesorter::layout {

ui::Label& PutLabel(ui::Control& AParent, const char* AName, const char* AText, float AX,
                    float AY, float AW, float AH, float ASize, ui::TextAlign AHorz) {
  ui::Label& label = Put<ui::Label>(AParent, AName, AX, AY, AW, AH);
  label.SetText(AText);
  label.SetFontSize(ASize);
  label.SetTextAlign(AHorz, ui::TextAlign::Center);
  return label;
}

std::vector<ControlInfo> ControlsOf(ui::Form& AForm) {
  std::vector<ControlInfo> list;
  for (ui::Control* top : AForm.ChildList()) {
    top->ForEach([&](ui::Control& c) {
      list.push_back({c.Name(), c.Kind(), c.X(), c.Y(), c.Width(), c.Height(),
                      c.Parent() == &AForm ? std::string() : c.Parent()->Name()});
    });
  }
  return list;
}

}  // namespace tunesorter::layout
