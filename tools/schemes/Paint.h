#pragma once
// Drawing primitives of the scheme generator: surfaces with texture, bevels, rivets, engraved
// and glowing symbols, soft shadows. Everything is deterministic (seeded noise), so a build
// always produces the same pictures.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdint>

namespace schemes {

// The grain laid over a surface.
enum class Grain { None, Brushed, Wood, Glass, Glaze, Leather };

// A surface material: a vertical gradient, a grain, and the two bevel colours.
struct Material {
  QColor Light;
  QColor Mid;
  QColor Dark;
  Grain Texture = Grain::None;
  float GrainStrength = 0.1f;
  QColor BevelLight;
  QColor BevelDark;
};

// An image of the given size, transparent, premultiplied.
QImage NewImage(int AWidth, int AHeight);
// A painter with antialiasing and smooth transforms switched on.
void Prepare(QPainter& APainter);

// Fills APath with the material's gradient (top to bottom, or radial when ARadial) and its
// grain, clipped to the path. ASeed varies the grain.
void FillSurface(QPainter& APainter, const QPainterPath& APath, const Material& AMaterial,
                 uint32_t ASeed, bool ARadial = false);
// A raised edge: light along the upper left, dark along the lower right, AWidth wide, drawn
// inside APath.
void Bevel(QPainter& APainter, const QPainterPath& APath, const QColor& ALight, const QColor& ADark,
           qreal AWidth);
// A thin line around APath (a rim or a groove).
void Outline(QPainter& APainter, const QPainterPath& APath, const QColor& AColor, qreal AWidth);
// A soft shadow of APath, moved by (ADx, ADy) and blurred by ARadius, drawn below what follows.
void Shadow(QPainter& APainter, const QPainterPath& APath, const QColor& AColor, qreal ADx,
            qreal ADy, int ARadius);
// A glow around APath in AColor (blurred copy behind it).
void Glow(QPainter& APainter, const QPainterPath& APath, const QColor& AColor, int ARadius);
// Darkens the inside of APath near its edge, as if the surface were sunk in.
void InnerShadow(QPainter& APainter, const QPainterPath& APath, const QColor& AColor, int ARadius,
                 qreal ADx = 0, qreal ADy = 2);
// A domed rivet or screw head at ACentre.
void Rivet(QPainter& APainter, QPointF ACentre, qreal ARadius, const Material& AMaterial,
           bool ASlotted = false, qreal ASlotAngle = 30);
// A glossy highlight over the upper part of APath (glass and glaze).
void Gloss(QPainter& APainter, const QPainterPath& APath, qreal AStrength);

// How a symbol is put on a surface.
enum class Mark { Engraved, Embossed, Painted, Neon };
struct Ink {
  Mark Style = Mark::Engraved;
  QColor Fill;       // the body of the symbol
  QColor Highlight;  // the lit edge (engraved: lower edge; embossed: upper edge)
  QColor Shade;      // the shaded edge
  QColor Halo;       // neon glow colour
};
// Draws ASymbol (already placed in image coordinates) in the given ink.
void DrawSymbol(QPainter& APainter, const QPainterPath& ASymbol, const Ink& AInk);

// Blurs an ARGB32-premultiplied image in place (three box passes).
void BlurImage(QImage& AImage, int ARadius);
// A colour between two colours (AT 0 = A, 1 = B).
QColor Mix(const QColor& A, const QColor& B, qreal AT);
// The colour with its alpha set (0 to 255).
QColor Alpha(const QColor& AColor, int AAlpha);

}  // namespace schemes
