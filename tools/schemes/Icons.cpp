/*
 * Builds the player's control symbols as filled outlines in a unit box from -1 to 1, with y
 * pointing down. Helpers make the parts: Stroke turns a centre line into an area, and Triangle,
 * Bar, Arc, Sheet, Speaker and Roman shape the common pieces. SymbolPath joins those pieces with
 * united and subtracted into one path per symbol. Left-pointing symbols are their right-pointing
 * twins flipped by Mirror. Place scales any unit-box path into a button's rectangle.
 */
#include "Icons.h"

#include <QPainterPathStroker>
#include <QTransform>
#include <cmath>

namespace schemes {
namespace {

constexpr qreal Pi = 3.14159265358979;

// A stroke of the given width turned into a filled outline with round ends.
QPainterPath Stroke(const QPainterPath& ALine, qreal AWidth, Qt::PenCapStyle ACap = Qt::RoundCap) {
  QPainterPathStroker stroker;
  stroker.setWidth(AWidth);
  stroker.setCapStyle(ACap);
  stroker.setJoinStyle(Qt::RoundJoin);
  // simplified() merges the overlapping pieces the stroker emits into one outline, so later united
  // and subtracted calls work on a single area.
  return stroker.createStroke(ALine).simplified();
}

QPainterPath Line(QPointF A, QPointF B, qreal AWidth) {
  QPainterPath p(A);
  p.lineTo(B);
  return Stroke(p, AWidth);
}

// A triangle pointing right with slightly rounded corners.
QPainterPath Triangle(QRectF ABox) {
  QPainterPath t(ABox.topLeft());
  t.lineTo(ABox.right(), ABox.center().y());
  t.lineTo(ABox.bottomLeft());
  t.closeSubpath();
  // Uniting the triangle with its own stroke grows it by half the stroke width and rounds the
  // corners, so the result exceeds ABox. The Play box of height 1.5 gets a 0.18 stroke and spills
  // 0.09 past each edge.
  QPainterPathStroker round;
  round.setWidth(ABox.height() * 0.12);
  round.setJoinStyle(Qt::RoundJoin);
  return t.united(round.createStroke(t)).simplified();
}

QPainterPath Bar(QRectF ABox) {
  QPainterPath b;
  b.addRoundedRect(ABox, ABox.width() * 0.3, ABox.width() * 0.3);
  return b;
}

QPainterPath Mirror(const QPainterPath& APath) {
  // Maps x to -x around the origin; since symbols are centred on 0, a right-pointing symbol turns
  // left in place.
  return QTransform::fromScale(-1, 1).map(APath);
}

QPainterPath Speaker() {
  // The body keeps to x from -0.85 to -0.05, leaving the right half for the sound waves or the
  // mute cross.
  QPainterPath s;
  s.moveTo(-0.85, -0.28);
  s.lineTo(-0.5, -0.28);
  s.lineTo(-0.05, -0.7);
  s.lineTo(-0.05, 0.7);
  s.lineTo(-0.5, 0.28);
  s.lineTo(-0.85, 0.28);
  s.closeSubpath();
  QPainterPathStroker round;
  round.setWidth(0.1);
  round.setJoinStyle(Qt::RoundJoin);
  return s.united(round.createStroke(s)).simplified();
}

QPainterPath Arc(qreal ARadius, qreal AFrom, qreal ASpan, qreal AWidth, QPointF ACentre = {}) {
  QPainterPath a;
  const QRectF box(ACentre.x() - ARadius, ACentre.y() - ARadius, 2 * ARadius, 2 * ARadius);
  // Angles are in degrees from 3 o'clock. arcMoveTo puts the current point at the arc's start, so
  // arcTo adds no line from the origin.
  a.arcMoveTo(box, AFrom);
  a.arcTo(box, AFrom, ASpan);
  return Stroke(a, AWidth);
}

QPainterPath Sheet(QRectF ABox, qreal AFold) {
  QPainterPath s(ABox.topLeft());
  s.lineTo(ABox.right() - AFold, ABox.top());
  s.lineTo(ABox.right(), ABox.top() + AFold);
  s.lineTo(ABox.bottomRight());
  s.lineTo(ABox.bottomLeft());
  s.closeSubpath();
  return s;
}

// A roman numeral from upright strokes (I) and a V, with serifs top and bottom.
QPainterPath Roman(int AValue) {
  struct Glyph {
    char Kind;
    qreal Width;
  };
  std::vector<Glyph> glyphs;
  // Only 1 to 3 have cases of their own; every other value falls to the default and is drawn as
  // IV.
  switch (AValue) {
    case 1:
      glyphs = {{'I', 0.36}};
      break;
    case 2:
      glyphs = {{'I', 0.36}, {'I', 0.36}};
      break;
    case 3:
      glyphs = {{'I', 0.36}, {'I', 0.36}, {'I', 0.36}};
      break;
    default:
      glyphs = {{'I', 0.36}, {'V', 0.95}};
      break;
  }
  // Sums the glyph widths plus a 0.1 gap between neighbours, then centres the result on 0. For III
  // that is 3 × 0.36 + 0.2 = 1.28, so x starts at -0.64; for IV it is 1.41, starting at -0.705.
  qreal total = 0;
  for (const Glyph& g : glyphs) total += g.Width;
  total += 0.1 * (glyphs.size() - 1);
  qreal x = -total / 2;
  const qreal top = -0.72, bottom = 0.72, stem = 0.2, serif = 0.09;
  QPainterPath out;
  for (const Glyph& g : glyphs) {
    const qreal mid = x + g.Width / 2;
    if (g.Kind == 'I') {
      out.addRect(QRectF(mid - stem / 2, top, stem, bottom - top));
    } else {
      QPainterPath v;
      v.moveTo(x + 0.05, top);
      v.lineTo(x + 0.05 + stem * 1.15, top);
      v.lineTo(mid + 0.02, bottom - 0.42);
      v.lineTo(x + g.Width - 0.13, top);
      v.lineTo(x + g.Width - 0.05, top);
      v.lineTo(mid + 0.06, bottom);
      v.lineTo(mid - 0.08, bottom);
      v.closeSubpath();
      out.addPath(v);
    }
    // Serifs across the whole glyph width.
    out.addRect(QRectF(x, top, g.Width, serif));
    // The V has one foot, so its bottom serif is 0.4 wide and centred under the point instead of
    // spanning the glyph.
    out.addRect(QRectF(g.Kind == 'V' ? mid - 0.2 : x, bottom - serif, g.Kind == 'V' ? 0.4 : g.Width,
                       serif));
    x += g.Width + 0.1;
  }
  // Stems, serifs and the V overlap. Under the default odd-even rule those overlaps would become
  // holes, so winding fill counts them as filled before simplified merges them.
  out.setFillRule(Qt::WindingFill);
  return out.simplified();
}

}  // namespace

QPainterPath GearPath(int ATeeth, qreal AInner, qreal AHole) {
  QPainterPath gear;
  // Four points per tooth. Running the loop to i == steps repeats the starting angle, so the
  // outline closes exactly.
  const int steps = ATeeth * 4;
  for (int i = 0; i <= steps; ++i) {
    const qreal a = 2 * Pi * i / steps;
    // Tooth top for two quarter-steps, root for the other two, with sloped flanks.
    const int phase = i % 4;
    // Phases 1 and 2 lie on the tip at radius 1, and phases 0 and 3 lie on the root at AInner. The
    // skew pulls the tip points a quarter step together. With 10 teeth a step is 9°, so the tip
    // spans 4.5°, each flank 11.25° and the root 9°.
    const qreal r = (phase == 1 || phase == 2) ? 1.0 : AInner;
    const qreal skew = (phase == 1 ? 0.25 : phase == 2 ? -0.25 : 0) * 2 * Pi / steps;
    const QPointF p(r * std::cos(a + skew), r * std::sin(a + skew));
    if (i == 0)
      gear.moveTo(p);
    else
      gear.lineTo(p);
  }
  gear.closeSubpath();
  // A hole radius of 0 or less leaves the gear solid.
  if (AHole > 0) {
    QPainterPath hole;
    hole.addEllipse(QPointF(0, 0), AHole, AHole);
    gear = gear.subtracted(hole);
  }
  return gear;
}

QPainterPath SymbolPath(Symbol ASymbol) {
  switch (ASymbol) {
    case Symbol::Play:
      return Triangle(QRectF(-0.55, -0.75, 1.35, 1.5));
    case Symbol::Pause:
      return Bar(QRectF(-0.6, -0.72, 0.42, 1.44)).united(Bar(QRectF(0.18, -0.72, 0.42, 1.44)));
    case Symbol::NextTrack:
      return Triangle(QRectF(-0.75, -0.62, 1.05, 1.24))
          .united(Bar(QRectF(0.42, -0.62, 0.28, 1.24)));
    case Symbol::PrevTrack:
      return Mirror(SymbolPath(Symbol::NextTrack));
    case Symbol::NextSeconds:
      return Triangle(QRectF(-0.9, -0.58, 0.9, 1.16))
          .united(Triangle(QRectF(-0.05, -0.58, 0.9, 1.16)));
    case Symbol::PrevSeconds:
      return Mirror(SymbolPath(Symbol::NextSeconds));
    case Symbol::Close:
      return Line({-0.55, -0.55}, {0.55, 0.55}, 0.3)
          .united(Line({-0.55, 0.55}, {0.55, -0.55}, 0.3));
    case Symbol::Rolldown: {
      QPainterPath chevron({-0.5, -0.45});
      chevron.lineTo(0, 0.08);
      chevron.lineTo(0.5, -0.45);
      return Stroke(chevron, 0.28).united(Line({-0.55, 0.55}, {0.55, 0.55}, 0.26));
    }
    case Symbol::Back: {
      // A hook-shaped arrow turning back to the left.
      QPainterPath hook({0.55, 0.65});
      hook.lineTo(0.55, 0.0);
      hook.cubicTo(0.55, -0.45, 0.3, -0.5, 0.0, -0.5);
      hook.lineTo(-0.3, -0.5);
      QPainterPath head({-0.75, -0.5});
      head.lineTo(-0.22, -0.95);
      head.lineTo(-0.22, -0.05);
      head.closeSubpath();
      // The flat cap ends the shaft squarely at the separate head. Before the shift the shape
      // spans about y -0.95 to 0.65, so moving it down 0.15 brings its middle near 0.
      return Stroke(hook, 0.28, Qt::FlatCap).united(head).translated(0.08, 0.15);
    }
    case Symbol::ChangeView: {
      QPainterPath p;
      for (int i = 0; i < 3; ++i) {
        const qreal y = -0.5 + 0.5 * i;
        p.addEllipse(QPointF(-0.58, y), 0.13, 0.13);
        p = p.united(Line({-0.25, y}, {0.68, y}, 0.22));
      }
      return p;
    }
    case Symbol::MarkMode: {
      // A pennant on a pole.
      QPainterPath flag({-0.38, -0.72});
      flag.cubicTo(-0.05, -0.9, 0.25, -0.5, 0.68, -0.66);
      flag.lineTo(0.68, 0.02);
      flag.cubicTo(0.25, 0.18, -0.05, -0.22, -0.38, -0.04);
      flag.closeSubpath();
      return flag.united(Bar(QRectF(-0.62, -0.82, 0.2, 1.62)));
    }
    case Symbol::CopyMode: {
      const QPainterPath back = Sheet(QRectF(-0.7, -0.78, 0.95, 1.18), 0.28);
      const QPainterPath front = Sheet(QRectF(-0.22, -0.4, 0.95, 1.18), 0.28);
      // Subtracting the front sheet together with its stroke leaves a 0.07 gap between the back
      // outline and the solid front sheet.
      QPainterPathStroker s;
      s.setWidth(0.14);
      s.setJoinStyle(Qt::RoundJoin);
      // The back sheet is an outline only, broken where the front sheet lies.
      return s.createStroke(back)
          .subtracted(front.united(s.createStroke(front)))
          .united(front)
          .simplified();
    }
    case Symbol::MoveMode: {
      QPainterPath arrow({-0.8, 0.0});
      arrow.lineTo(0.25, 0.0);
      QPainterPath head({0.8, 0.0});
      head.lineTo(0.18, -0.5);
      head.lineTo(0.18, 0.5);
      head.closeSubpath();
      QPainterPath tail;
      for (int i = 0; i < 2; ++i) tail.addRect(QRectF(-0.78 + 0.2 * i, -0.35, 0.08, 0.7));
      // The shaft's flat end at 0.25 lies under the head's base at 0.18, so the two unite into one
      // arrow.
      return Stroke(arrow, 0.3, Qt::FlatCap).united(head).united(tail);
    }
    case Symbol::DuplicateMode: {
      const QPainterPath a = Arc(0.42, 0, 360, 0.2, {-0.27, 0});
      const QPainterPath b = Arc(0.42, 0, 360, 0.2, {0.27, 0});
      return a.united(b);
    }
    case Symbol::Sound:
      return Speaker()
          .united(Arc(0.32, -50, 100, 0.14, {0.0, 0}))
          .united(Arc(0.58, -52, 104, 0.14, {0.0, 0}))
          .united(Arc(0.84, -54, 108, 0.14, {0.0, 0}));
    case Symbol::Mute:
      return Speaker()
          .united(Line({0.25, -0.32}, {0.85, 0.32}, 0.17))
          .united(Line({0.25, 0.32}, {0.85, -0.32}, 0.17));
    case Symbol::Folder: {
      QPainterPath f({-0.85, -0.55});
      f.lineTo(-0.3, -0.55);
      f.lineTo(-0.15, -0.38);
      f.lineTo(0.85, -0.38);
      f.lineTo(0.85, 0.62);
      f.lineTo(-0.85, 0.62);
      f.closeSubpath();
      QPainterPath lid;
      lid.addRect(QRectF(-0.85, -0.2, 1.7, 0.07));
      return f.subtracted(lid);
    }
    case Symbol::Gear:
      return GearPath(10);
    case Symbol::Numeral1:
      return Roman(1);
    case Symbol::Numeral2:
      return Roman(2);
    case Symbol::Numeral3:
      return Roman(3);
    case Symbol::Numeral4:
      return Roman(4);
  }
  // Reached only for a value outside the listed enumerators, which yields an empty path.
  return {};
}

QPainterPath Place(const QPainterPath& APath, const QRectF& ABox) {
  // The unit box spans 2, so the scale is half the smaller side. A 30 × 20 box gives scale 10 and
  // a centred 20 × 20 symbol. Parts reaching past ±1 spill outside ABox.
  const qreal scale = std::min(ABox.width(), ABox.height()) / 2;
  QTransform t;
  t.translate(ABox.center().x(), ABox.center().y());
  t.scale(scale, scale);
  return t.map(APath);
}

}  // namespace schemes
