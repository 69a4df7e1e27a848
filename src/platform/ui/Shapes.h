#pragma once
// Shape controls: a fill (none, a colour or a picture stretched over the shape) and a stroke.
//
// The hit test of a shape is pixel-exact: a point hits where the outline contains it and,
// with a fill picture, where the picture's pixel under it is not fully transparent.

#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"

namespace tunesorter::ui {

enum class FillKind { None, Solid, Picture, Gradient };

// A colour stop of a linear gradient; offsets run from 0 to 1.
struct GradientStop {
  float Offset;
  Color StopColor;
};

class Shape : public Control {
 public:
  explicit Shape(ControlKind AKind) : Control(AKind) {}

  FillKind GetFillKind() const { return fFillKind; }
  Color FillColor() const { return fFillColor; }
  const Picture& FillPicture() const { return fFillPicture; }
  void SetFillColor(Color AColor);        // a solid fill
  void SetFillPicture(Picture APicture);  // a picture fill (an empty picture paints nothing)
  void SetFillNone();
  // A vertical linear gradient; offset 0 at the bottom when ABottomToTop, else at the top.
  void SetFillGradient(std::vector<GradientStop> AStops, bool ABottomToTop);
  const std::vector<GradientStop>& Gradient() const { return fGradient; }
  bool GradientBottomToTop() const { return fGradientBottomToTop; }

  Color StrokeColor() const { return fStrokeColor; }
  float StrokeThickness() const { return fStrokeThickness; }
  // A thickness of 0 (or a transparent colour) draws no stroke.
  void SetStroke(Color AColor, float AThickness);

  bool HitsPoint(PointF ALocal) const override;
  // Whether the outline of the shape contains a local point.
  virtual bool OutlineContains(PointF ALocal) const = 0;

 private:
  FillKind fFillKind = FillKind::Solid;
  Color fFillColor = 0xFFE0E0E0;
  Picture fFillPicture;
  std::vector<GradientStop> fGradient;
  bool fGradientBottomToTop = false;
  Color fStrokeColor = 0xFF000000;
  float fStrokeThickness = 0;
};

class Rectangle : public Shape {
 public:
  Rectangle() : Shape(ControlKind::Rectangle) {}
  float CornerRadius() const { return fCornerRadius; }
  void SetCornerRadius(float ARadius);
  bool OutlineContains(PointF ALocal) const override;

 private:
  float fCornerRadius = 0;
};

class Circle : public Shape {
 public:
  Circle() : Shape(ControlKind::Circle) {}
  bool OutlineContains(PointF ALocal) const override;
};

}  // namespace tunesorter::ui
