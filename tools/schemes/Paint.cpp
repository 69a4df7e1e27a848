/*
 * Painting helpers for the scheme pictures: gradient material fills with procedural grain, bevels,
 * outlines, blurred shadows and glows, rivets, gloss and four symbol inks. Each helper that
 * paints, except Prepare, wraps its work in save and restore, so the caller's pen, brush, clip and
 * transform come back unchanged. Shadow, Glow and InnerShadow draw the path onto a transparent
 * layer the size of the device, using the painter's transform. They blur that layer with BlurImage
 * and lay it back at the device origin, and DrawSymbol builds its inks from these pieces. Grain
 * comes from seeded generators, so one seed repeats one texture.
 */
#include "Paint.h"

#include <QLinearGradient>
#include <QPainterPathStroker>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace schemes {
namespace {

// Small deterministic value noise for grains.
class Noise {
 public:
  explicit Noise(uint32_t ASeed) : fRandom(ASeed) {}
  // Each call advances the generator, so the order of calls fixes the pattern.
  float Next() { return std::uniform_real_distribution<float>(-1.f, 1.f)(fRandom); }

 private:
  std::mt19937 fRandom;
};

// Smooth 2-D value noise on a seeded lattice, with octaves (about -1 to 1).
class ValueNoise {
 public:
  // Fills a 4096-value lattice from the seed. Cell hashes any integer point, negative ones
  // included after the unsigned cast, onto one of these values.
  explicit ValueNoise(uint32_t ASeed) {
    std::mt19937 random(ASeed);
    for (float& v : fLattice) v = std::uniform_real_distribution<float>(-1.f, 1.f)(random);
  }
  float At(float AX, float AY) const {
    const float fx = std::floor(AX), fy = std::floor(AY);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    float tx = AX - fx, ty = AY - fy;
    // Bilinear blend of the four corners with smoothstep weights t²(3 − 2t), which flatten the
    // slope at cell edges; a t of 0.25 becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Cell(x, y), b = Cell(x + 1, y), c = Cell(x, y + 1), d = Cell(x + 1, y + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
  }
  float Fbm(float AX, float AY, int AOctaves) const {
    // Each octave roughly doubles the frequency, shifts the coordinates and halves the amplitude,
    // starting from 0.6. Three octaves reach at most 0.6 + 0.3 + 0.15 = 1.05.
    float sum = 0, amplitude = 0.6f;
    for (int i = 0; i < AOctaves; ++i) {
      sum += At(AX, AY) * amplitude;
      AX = AX * 2.03f + 17.1f;
      AY = AY * 2.03f + 5.3f;
      amplitude *= 0.5f;
    }
    return sum;
  }

 private:
  float Cell(int AX, int AY) const {
    const uint32_t h =
        static_cast<uint32_t>(AX) * 73856093u ^ static_cast<uint32_t>(AY) * 19349663u;
    return fLattice[h % fLattice.size()];
  }
  std::array<float, 4096> fLattice;
};

QImage GrainImage(const QSize& ASize, Grain AGrain, float AStrength, uint32_t ASeed) {
  const int w = std::max(1, ASize.width()), h = std::max(1, ASize.height());
  QImage grain(w, h, QImage::Format_ARGB32_Premultiplied);
  grain.fill(Qt::transparent);
  Noise noise(ASeed);
  auto put = [&](int x, int y, float v) {
    // v > 0 lightens, v < 0 darkens.
    const int a = std::clamp(static_cast<int>(std::abs(v) * 255 * AStrength), 0, 255);
    const int c = v > 0 ? a : 0;
    grain.setPixel(x, y, qRgba(c, c, c, a));
  };
  switch (AGrain) {
    case Grain::None:
      break;
    case Grain::Brushed: {
      // Horizontal streaks: noise smeared along each row.
      for (int y = 0; y < h; ++y) {
        float row = noise.Next() * 0.6f;
        float v = 0;
        for (int x = 0; x < w; ++x) {
          // v is a running average keeping 92% of its last value, which smears the noise along x
          // into streaks. The factor 3 makes up for the small 0.08 weight.
          v = v * 0.92f + noise.Next() * 0.08f;
          put(x, y, row * 0.5f + v * 3.f);
        }
      }
      break;
    }
    case Grain::Wood: {
      // Planks sawn along the grain: growth rings as long bands bent by smooth noise, fine
      // fibres stretched along x, and now and then a darker streak.
      ValueNoise field(ASeed);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const float warp = field.Fbm(x * 0.004f, y * 0.03f, 3) * 22.f;
          const float rings = (y + warp) * 0.16f + field.Fbm(x * 0.01f, y * 0.01f, 2) * 3.f;
          const float ring = rings - std::floor(rings);
          // Early wood light and wide, late wood dark and narrow.
          const float band = ring < 0.78f ? -0.25f + ring * 0.3f : 0.9f - (ring - 0.78f) * 2.5f;
          // Fibres change fast along y and slowly along x, so they stretch horizontally. Only
          // positive streak values darken.
          const float fibre = field.Fbm(x * 0.05f, y * 1.3f, 2);
          const float streak = field.Fbm(x * 0.002f, y * 0.12f, 2);
          put(x, y,
              -band * 0.55f + fibre * 0.5f - std::max(0.f, streak) * 0.6f + noise.Next() * 0.08f);
        }
      break;
    }
    case Grain::Glass:
    case Grain::Glaze: {
      // Very fine speckle only.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) put(x, y, noise.Next() * 0.5f);
      break;
    }
    case Grain::Leather: {
      std::vector<float> cells(static_cast<std::size_t>(w) * h);
      for (float& c : cells) c = noise.Next();
      // Each cell is compared with its left and lower neighbours. The one-pixel border is never
      // written and stays transparent, so images under 3 pixels on a side get no grain.
      for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
          const auto i = static_cast<std::size_t>(y) * w + x;
          put(x, y, (cells[i] * 2 - cells[i - 1] - cells[i + w]) * 0.5f);
        }
      break;
    }
  }
  return grain;
}

}  // namespace

QImage NewImage(int AWidth, int AHeight) {
  // Sizes below 1 become 1, so an empty size still yields a usable transparent image.
  QImage image(std::max(1, AWidth), std::max(1, AHeight), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void Prepare(QPainter& APainter) {
  APainter.setRenderHint(QPainter::Antialiasing);
  APainter.setRenderHint(QPainter::SmoothPixmapTransform);
}

QColor Mix(const QColor& A, const QColor& B, qreal AT) {
  // Blends each channel linearly, alpha included, and rounds. A channel of 100 mixed with white at
  // 0.5 gives 177.5, rounded to 178.
  auto lerp = [AT](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * AT)); };
  return QColor(lerp(A.red(), B.red()), lerp(A.green(), B.green()), lerp(A.blue(), B.blue()),
                lerp(A.alpha(), B.alpha()));
}

QColor Alpha(const QColor& AColor, int AAlpha) {
  QColor c = AColor;
  c.setAlpha(std::clamp(AAlpha, 0, 255));
  return c;
}

void FillSurface(QPainter& APainter, const QPainterPath& APath, const Material& AMaterial,
                 uint32_t ASeed, bool ARadial) {
  const QRectF box = APath.boundingRect();
  APainter.save();
  APainter.setPen(Qt::NoPen);
  if (ARadial) {
    // The radial gradient's bright centre sits up and left of the box centre by 18% and 22% of the
    // box. Its radius is 0.75 of the larger side.
    QRadialGradient g(box.center() - QPointF(box.width() * 0.18, box.height() * 0.22),
                      std::max(box.width(), box.height()) * 0.75);
    g.setColorAt(0, AMaterial.Light);
    g.setColorAt(0.55, AMaterial.Mid);
    g.setColorAt(1, AMaterial.Dark);
    APainter.setBrush(g);
  } else {
    QLinearGradient g(box.topLeft(), box.bottomLeft());
    g.setColorAt(0, AMaterial.Light);
    g.setColorAt(0.45, AMaterial.Mid);
    g.setColorAt(1, AMaterial.Dark);
    APainter.setBrush(g);
  }
  APainter.drawPath(APath);
  if (AMaterial.Texture != Grain::None) {
    const QRect area = box.toAlignedRect();
    const QImage grain = GrainImage(area.size(), AMaterial.Texture, AMaterial.GrainStrength, ASeed);
    // The grain image covers the aligned bounding box and is clipped to the path, intersected with
    // any clip the caller set. restore removes the clip.
    APainter.setClipPath(APath, Qt::IntersectClip);
    APainter.drawImage(area.topLeft(), grain);
  }
  APainter.restore();
}

void Bevel(QPainter& APainter, const QPainterPath& APath, const QColor& ALight, const QColor& ADark,
           qreal AWidth) {
  const QRectF box = APath.boundingRect();
  APainter.save();
  APainter.setClipPath(APath, Qt::IntersectClip);
  QLinearGradient g(box.topLeft(), box.bottomRight());
  g.setColorAt(0, ALight);
  g.setColorAt(0.45, Alpha(ALight, ALight.alpha() / 4));
  g.setColorAt(0.55, Alpha(ADark, ADark.alpha() / 4));
  g.setColorAt(1, ADark);
  APainter.setBrush(Qt::NoBrush);
  // The pen is twice AWidth wide and centred on the edge, and the clip hides its outer half. That
  // leaves an inner band AWidth wide, light at top left and dark at bottom right, each fading to a
  // quarter alpha in the middle.
  APainter.setPen(QPen(QBrush(g), AWidth * 2));
  APainter.drawPath(APath);
  APainter.restore();
}

void Outline(QPainter& APainter, const QPainterPath& APath, const QColor& AColor, qreal AWidth) {
  APainter.save();
  APainter.setBrush(Qt::NoBrush);
  APainter.setPen(QPen(AColor, AWidth));
  APainter.drawPath(APath);
  APainter.restore();
}

void BlurImage(QImage& AImage, int ARadius) {
  if (ARadius < 1) return;
  const int w = AImage.width(), h = AImage.height();
  // Each row or column is copied out first because results are written in place while the window
  // still needs the old values. Pixels beyond the edge count as zero, so edges fade toward
  // transparent. The three passes of box blur approximate a Gaussian.
  std::vector<int> line(static_cast<std::size_t>(std::max(w, h)) * 4);
  auto pass = [&](bool AHorizontal) {
    const int count = AHorizontal ? h : w, length = AHorizontal ? w : h;
    for (int n = 0; n < count; ++n) {
      auto pixel = [&](int i) -> QRgb& {
        const int x = AHorizontal ? i : n, y = AHorizontal ? n : i;
        return reinterpret_cast<QRgb*>(AImage.scanLine(y))[x];
      };
      for (int i = 0; i < length; ++i) {
        const QRgb p = pixel(i);
        line[4 * i] = qAlpha(p), line[4 * i + 1] = qRed(p);
        line[4 * i + 2] = qGreen(p), line[4 * i + 3] = qBlue(p);
      }
      int sum[4] = {0, 0, 0, 0};
      const int span = 2 * ARadius + 1;
      // A sliding window of span 2r + 1 adds the pixel entering at i + r and drops the one leaving
      // at i - r - 1. Starting at -r - 1 fills the window before the first write. With r = 1 each
      // pixel becomes the truncated mean of itself and its two neighbours.
      for (int i = -ARadius - 1; i < length; ++i) {
        const int in = i + ARadius, out = i - ARadius - 1;
        for (int c = 0; c < 4; ++c) {
          if (in >= 0 && in < length) sum[c] += line[4 * in + c];
          if (out >= 0 && out < length) sum[c] -= line[4 * out + c];
        }
        if (i >= 0) pixel(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(true);
    pass(false);
  }
}

namespace {

// APath filled in AColor on a transparent layer of the painter's device size, blurred.
QImage BlurredLayer(const QPainter& APainter, const QPainterPath& APath, const QColor& AColor,
                    int ARadius) {
  const QSize size(APainter.device()->width(), APainter.device()->height());
  QImage layer = NewImage(size.width(), size.height());
  QPainter p(&layer);
  Prepare(p);
  // Copying the painter's transform puts the shape, in device pixels, where the painter itself
  // would have drawn it.
  p.setTransform(APainter.transform());
  p.setPen(Qt::NoPen);
  p.setBrush(AColor);
  p.drawPath(APath);
  p.end();
  BlurImage(layer, ARadius);
  return layer;
}

}  // namespace

void Shadow(QPainter& APainter, const QPainterPath& APath, const QColor& AColor, qreal ADx,
            qreal ADy, int ARadius) {
  const QImage layer = BlurredLayer(APainter, APath.translated(ADx, ADy), AColor, ARadius);
  APainter.save();
  // The offset was applied in path coordinates before the transform. The layer is already in
  // device pixels, so it is drawn with the transform reset.
  APainter.resetTransform();
  APainter.drawImage(0, 0, layer);
  APainter.restore();
}

void Glow(QPainter& APainter, const QPainterPath& APath, const QColor& AColor, int ARadius) {
  Shadow(APainter, APath, AColor, 0, 0, ARadius);
}

void InnerShadow(QPainter& APainter, const QPainterPath& APath, const QColor& AColor, int ARadius,
                 qreal ADx, qreal ADy) {
  // Everything outside the path, blurred, shows inside along the edge.
  const QSize size(APainter.device()->width(), APainter.device()->height());
  QPainterPath outside;
  // The rectangle reaches 4 × ARadius past the device on each side, so no blur fade shows at the
  // image border. The offset moves this outside region, so a positive ADy shades the top of the
  // path.
  outside.addRect(QRectF(-ARadius * 4.0, -ARadius * 4.0, size.width() + ARadius * 8.0,
                         size.height() + ARadius * 8.0));
  outside = outside.subtracted(APath).translated(ADx, ADy);
  const QImage layer = BlurredLayer(APainter, outside, AColor, ARadius);
  APainter.save();
  APainter.setClipPath(APath, Qt::IntersectClip);
  APainter.resetTransform();
  APainter.drawImage(0, 0, layer);
  APainter.restore();
}

void Rivet(QPainter& APainter, QPointF ACentre, qreal ARadius, const Material& AMaterial,
           bool ASlotted, qreal ASlotAngle) {
  QPainterPath head;
  head.addEllipse(ACentre, ARadius, ARadius);
  Shadow(APainter, head, QColor(0, 0, 0, 150), ARadius * 0.25, ARadius * 0.35,
         std::max(1, static_cast<int>(ARadius * 0.4)));
  APainter.save();
  APainter.setPen(Qt::NoPen);
  QRadialGradient g(ACentre - QPointF(ARadius * 0.35, ARadius * 0.4), ARadius * 1.3);
  g.setColorAt(0, Mix(AMaterial.Light, Qt::white, 0.5));
  g.setColorAt(0.35, AMaterial.Light);
  g.setColorAt(0.75, AMaterial.Mid);
  g.setColorAt(1, AMaterial.Dark);
  APainter.setBrush(g);
  APainter.drawPath(head);
  APainter.setBrush(Qt::NoBrush);
  APainter.setPen(QPen(Alpha(AMaterial.Dark.darker(160), 200), std::max(0.6, ARadius * 0.12)));
  APainter.drawPath(head);
  if (ASlotted) {
    APainter.translate(ACentre);
    APainter.rotate(ASlotAngle);
    // The light strip from 0 to 0.6t is drawn first and the dark slot from -t/2 to t/2 over it.
    // That leaves a lit lip 0.1t wide along the slot's lower side.
    const qreal len = ARadius * 0.8, t = std::max(0.8, ARadius * 0.22);
    APainter.setPen(Qt::NoPen);
    APainter.setBrush(Alpha(AMaterial.Light, 200));
    APainter.drawRect(QRectF(-len, -t / 2 + t * 0.5, 2 * len, t * 0.6));
    APainter.setBrush(AMaterial.Dark.darker(180));
    APainter.drawRect(QRectF(-len, -t / 2, 2 * len, t));
  }
  APainter.restore();
}

void Gloss(QPainter& APainter, const QPainterPath& APath, qreal AStrength) {
  const QRectF box = APath.boundingRect();
  APainter.save();
  APainter.setClipPath(APath, Qt::IntersectClip);
  QPainterPath shine;
  // The ellipse ends about 46% down the box, so only the upper part shines. Alpha falls from 200 ×
  // AStrength to 20 × AStrength, so a strength of 0.5 gives 100 to 10.
  shine.addEllipse(QRectF(box.left() - box.width() * 0.25, box.top() - box.height() * 0.62,
                          box.width() * 1.5, box.height() * 1.08));
  QLinearGradient g(box.topLeft(), QPointF(box.left(), box.top() + box.height() * 0.5));
  g.setColorAt(0, QColor(255, 255, 255, static_cast<int>(200 * AStrength)));
  g.setColorAt(1, QColor(255, 255, 255, static_cast<int>(20 * AStrength)));
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(g);
  APainter.drawPath(shine.intersected(APath));
  APainter.restore();
}

void DrawSymbol(QPainter& APainter, const QPainterPath& ASymbol, const Ink& AInk) {
  APainter.save();
  APainter.setPen(Qt::NoPen);
  switch (AInk.Style) {
    case Mark::Engraved: {
      // Cut into the surface: the lower edge catches the light, the inside lies in shade.
      APainter.setBrush(AInk.Highlight);
      // The highlight copy sits 1 unit lower and the shade copy 0.6 higher, and the body covers
      // all but thin edges of each. The inner shadow's downward offset darkens the upper rim.
      APainter.drawPath(ASymbol.translated(0, 1.0));
      APainter.setBrush(AInk.Shade);
      APainter.drawPath(ASymbol.translated(0, -0.6));
      const QRectF box = ASymbol.boundingRect();
      QLinearGradient g(box.topLeft(), box.bottomLeft());
      g.setColorAt(0, AInk.Fill.darker(150));
      g.setColorAt(1, AInk.Fill);
      APainter.setBrush(g);
      APainter.drawPath(ASymbol);
      InnerShadow(APainter, ASymbol, Alpha(Qt::black, 170), 1, 0, 1.2);
      break;
    }
    case Mark::Embossed: {
      Shadow(APainter, ASymbol, Alpha(AInk.Shade, 170), 0.6, 1.4, 1);
      const QRectF box = ASymbol.boundingRect();
      QLinearGradient g(box.topLeft(), box.bottomLeft());
      g.setColorAt(0, AInk.Highlight);
      g.setColorAt(0.5, AInk.Fill);
      g.setColorAt(1, AInk.Fill.darker(130));
      APainter.setBrush(g);
      APainter.drawPath(ASymbol);
      Bevel(APainter, ASymbol, Alpha(AInk.Highlight, 220), Alpha(AInk.Shade, 200), 0.9);
      break;
    }
    case Mark::Painted: {
      // A glaze colour with a slightly darker edge, as brushed on and fired.
      APainter.setBrush(Alpha(AInk.Fill, 60));
      // A faint copy at alpha 60 sits offset down and right. The highlight drawn last fades out by
      // 60% of the diagonal.
      APainter.drawPath(ASymbol.translated(0.3, 0.5));
      APainter.setBrush(AInk.Fill);
      APainter.drawPath(ASymbol);
      Outline(APainter, ASymbol, Alpha(AInk.Shade, 160), 0.8);
      const QRectF box = ASymbol.boundingRect();
      QLinearGradient g(box.topLeft(), box.bottomRight());
      g.setColorAt(0, Alpha(AInk.Highlight, 110));
      g.setColorAt(0.6, Alpha(AInk.Highlight, 0));
      APainter.setBrush(g);
      APainter.drawPath(ASymbol);
      break;
    }
    case Mark::Neon: {
      Glow(APainter, ASymbol, Alpha(AInk.Halo, 230), 3);
      Glow(APainter, ASymbol, Alpha(AInk.Halo, 120), 6);
      APainter.setBrush(AInk.Fill);
      APainter.drawPath(ASymbol);
      APainter.setBrush(Alpha(AInk.Highlight, 200));
      // Two glows of radius 3 and 6 make the halo. The highlight covers only points whose spot 0.8
      // above is also inside, so the fill shows as a thin line along upper edges.
      APainter.drawPath(ASymbol.intersected(ASymbol.translated(0, 0.8)));
      break;
    }
  }
  APainter.restore();
}

}  // namespace schemes
