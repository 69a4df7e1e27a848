/*
 * Renders glow effects by painting a control's own look opaque into an offscreen image, padded by
 * the effect's extent, and reading its alpha as a float mask. The mask is blurred with repeated
 * box passes and turned into a premultiplied image in the glow colour. For an inner glow the mask
 * is inverted before blurring, and the result is kept only over the shape; an outer glow blurs the
 * mask itself and is drawn behind the control. GlowFor keeps the last image in the effect's cache
 * and renders again only when the owner, look version, size, colour, softness or opacity differ
 * from what was recorded.
 */
#include "platform/ui/Glow.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/ui/Painter.h"

namespace tunesorter::ui {

namespace {

// One box pass of radius R along rows (AStride 1) or columns.
void BoxPass(std::vector<float>& AValues, std::vector<float>& ALine, int ACount, int ALength,
             int AStep, int AStride, int R, float AOutside) {
  // Each output is the mean of 2R+1 samples, and scale turns the running sum into that mean; e.g.
  // R = 2 averages 5 samples with scale 0.2.
  const float scale = 1.0f / static_cast<float>(2 * R + 1);
  // Results of one row or column go to ALine first, so the sliding sum keeps reading unchanged
  // inputs; they are written back only after the whole line is done.
  ALine.resize(static_cast<std::size_t>(ALength));
  for (int n = 0; n < ACount; ++n) {
    // With AStep 1 and AStride = width, n selects row n starting at n*width; with AStep = width
    // and AStride 1, n selects column n.
    float* base = AValues.data() + static_cast<std::ptrdiff_t>(n) * AStride;
    auto at = [&](int i) {
      // Samples past either end read as AOutside, so edges fade toward it: 0 for an outer glow, 1
      // for the inverted inner mask.
      return (i < 0 || i >= ALength) ? AOutside : base[static_cast<std::ptrdiff_t>(i) * AStep];
    };
    float sum = 0;
    // Primes the window centred on index 0, covering indices -R to R.
    for (int i = -R; i <= R; ++i) sum += at(i);
    for (int i = 0; i < ALength; ++i) {
      ALine[static_cast<std::size_t>(i)] = sum * scale;
      // Slides the window one step by adding the sample entering at i+R+1 and dropping the one
      // leaving at i-R, so each output costs constant time whatever R is.
      sum += at(i + R + 1) - at(i - R);
    }
    for (int i = 0; i < ALength; ++i)
      base[static_cast<std::ptrdiff_t>(i) * AStep] = ALine[static_cast<std::size_t>(i)];
  }
}

}  // namespace

void BlurChannel(std::vector<float>& AValues, int AWidth, int AHeight, int ARadius,
                 float AOutside) {
  // A zero or negative radius, or an empty buffer, leaves the values untouched.
  if (ARadius <= 0 || AWidth <= 0 || AHeight <= 0) return;
  // Three passes of a box of radius r approximate a Gaussian of sigma ~ r.
  const int r = std::max(1, ARadius / 2);
  // The scratch line is shared by all six passes.
  std::vector<float> line;
  for (int pass = 0; pass < 3; ++pass) {
    // Each round blurs the rows, then the columns; three rounds of a box make the kernel approach
    // a bell shape.
    BoxPass(AValues, line, AHeight, AWidth, 1, AWidth, r, AOutside);
    BoxPass(AValues, line, AWidth, AHeight, AWidth, 1, r, AOutside);
  }
}

QImage RenderGlowImage(const Control& AControl, const Effect& AEffect, float& AOffset) {
  const float extent = AEffect.Extent();
  // The image is padded on every side by the extent rounded up, so the blur has room outside the
  // control; e.g. extent 7.3 on a 100x40 control gives pad 8 and a 116x56 image.
  const int pad = static_cast<int>(std::ceil(extent));
  const int w = static_cast<int>(std::ceil(AControl.Width())) + 2 * pad;
  const int h = static_cast<int>(std::ceil(AControl.Height())) + 2 * pad;
  // The offset is set before the early return, so the out parameter is always written.
  AOffset = -static_cast<float>(pad);
  // A control with no area yields a null image; callers skip null images.
  if (w <= 0 || h <= 0 || AControl.Width() <= 0 || AControl.Height() <= 0) return {};

  // The silhouette: the control's own look painted opaque.
  QImage mask(w, h, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  {
    QPainter p(&mask);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Moves the control's local origin inside the padding.
    p.translate(pad, pad);
    PaintSelf(p, AControl);
  }
  // Row-major, index y*w+x, one value in 0..1 per pixel.
  std::vector<float> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
    for (int x = 0; x < w; ++x)
      alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
            static_cast<std::size_t>(x)] = static_cast<float>(qAlpha(row[x])) / 255.0f;
  }

  const int radius = static_cast<int>(std::lround(AEffect.Radius()));
  // The blur works on a copy because the unblurred alpha is still needed to confine an inner glow
  // to the shape.
  std::vector<float> glow = alpha;
  const bool inner = AEffect.Kind() == GlowKind::Inner;
  if (inner)
    for (float& v : glow) v = 1.0f - v;
  BlurChannel(glow, w, h, radius, inner ? 1.0f : 0.0f);

  // A glow is brighter than a plain shadow: the blurred edge is lifted and kept inside 0..1.
  const float gain = 2.2f;
  const QColor color = QColor::fromRgba(AEffect.GlowColor());
  const float colorAlpha = static_cast<float>(color.alphaF()) * AEffect.Opacity();
  QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const std::size_t i =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x);
      // E.g. a blurred value of 0.3 becomes 0.66, and anything above about 0.45 saturates at 1.
      float a = std::min(1.0f, glow[i] * gain);
      // An inner glow shows only on the shape; an outer one lies behind it.
      if (inner) a *= alpha[i];
      // The colour's own alpha times the effect's opacity; e.g. alpha 0.5 and opacity 0.8 give
      // 0.4.
      a *= colorAlpha;
      const int ai = static_cast<int>(std::lround(a * 255.0f));
      // Stored premultiplied to match the image format.
      row[x] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), ai));
    }
  }
  return out;
}

const Effect::Cache& GlowFor(const Control& AControl, const Effect& AEffect) {
  Effect::Cache& cache = AEffect.GetCache();
  // The cache counts as current only for this very control with every recorded input equal; floats
  // are compared exactly, so any change renders again.
  const bool current = cache.Valid && cache.Owner == &AControl &&
                       cache.LookVersion == AControl.LookVersion() &&
                       cache.Size == AControl.Size() && cache.GlowColor == AEffect.GlowColor() &&
                       cache.Softness == AEffect.Softness() && cache.Opacity == AEffect.Opacity();
  if (current) return cache;
  // The render writes the offset straight into the cache.
  cache.Image = RenderGlowImage(AControl, AEffect, cache.Offset);
  cache.Owner = &AControl;
  cache.LookVersion = AControl.LookVersion();
  cache.Size = AControl.Size();
  cache.GlowColor = AEffect.GlowColor();
  cache.Softness = AEffect.Softness();
  cache.Opacity = AEffect.Opacity();
  // Valid is set last, after every recorded input is filled in.
  cache.Valid = true;
  return cache;
}

}  // namespace tunesorter::ui
