#pragma once
// Small standard controls: an image, a push button and a progress bar.

#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Text.h"

namespace tunesorter::ui {

// A picture scaled to fit the control, keeping its proportions.
class Image : public Control {
 public:
  Image();
  const ui::Picture& GetPicture() const { return fPicture; }
  void SetPicture(ui::Picture APicture);
  bool HitsPoint(PointF ALocal) const override;

 private:
  ui::Picture fPicture;
};

// A push button with a text; a click (press and release over it) calls OnClick.
class Button : public Control {
 public:
  Button();
  const std::string& Text() const { return fText; }
  void SetText(std::string AText);
  const ui::Font& GetFont() const { return fFont; }

 private:
  std::string fText;
  ui::Font fFont;
};

class ProgressBar : public Control {
 public:
  ProgressBar();
  double Min() const { return fMin; }
  double Max() const { return fMax; }
  double Value() const { return fValue; }
  void SetMin(double AValue);
  void SetMax(double AValue);
  // Kept between Min and Max.
  void SetValue(double AValue);
  // The filled part, 0 to 1.
  double Fraction() const;

 private:
  double fMin = 0;
  double fMax = 100;
  double fValue = 0;
};

}  // namespace tunesorter::ui
