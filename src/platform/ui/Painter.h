#pragma once
// Paints a control tree with QPainter. Plain functions: the form's widget calls PaintForm,
// tests paint into a QImage.

#include <QPainter>

#include "platform/ui/Control.h"
#include "platform/ui/Form.h"

namespace tunesorter::ui {

// Paints the form's background (unless transparent) and all its visible controls, with
// their glow effects, at the painter's origin (the client area's top-left corner).
void PaintForm(QPainter& APainter, const Form& AForm);
// Paints the part of the form inside AArea (client coordinates, whole pixels): the painter
// is clipped to it, and controls whose paint reaches no pixel of it are not drawn. The
// pixels inside are those PaintForm gives.
void PaintFormArea(QPainter& APainter, const Form& AForm, const RectF& AArea);
// Paints a control (at its position in the parent), its effects and its children.
void PaintControl(QPainter& APainter, const Control& AControl);
// Paints only the control's own look in local coordinates: no effects, no children.
void PaintSelf(QPainter& APainter, const Control& AControl);

}  // namespace tunesorter::ui
