#pragma once
// Rendering of glow effects: a blurred silhouette of a control in the effect's colour.
// Internal to the toolkit's painting code.

#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/Effect.h"

namespace tunesorter::ui {

struct Effect::Cache {
  QImage Image;  // premultiplied glow, drawn at (Offset, Offset) in local coordinates
  float Offset = 0;
  // What the image was rendered from.
  const Control* Owner = nullptr;
  uint64_t LookVersion = 0;
  SizeF Size;
  Color GlowColor = 0;
  float Softness = -1;
  float Opacity = -1;
  bool Valid = false;
};

// Blurs a single-channel buffer (values 0 to 1, row-major) in place with three box passes
// in each direction, which approximates a Gaussian of standard deviation about ARadius / 2.
// Outside the buffer counts as AOutside.
void BlurChannel(std::vector<float>& AValues, int AWidth, int AHeight, int ARadius, float AOutside);

// The glow image of an effect for its control (rendered now, without the cache).
QImage RenderGlowImage(const Control& AControl, const Effect& AEffect, float& AOffset);

// The cached glow, rendered again when anything it depends on changed.
const Effect::Cache& GlowFor(const Control& AControl, const Effect& AEffect);

}  // namespace tunesorter::ui
