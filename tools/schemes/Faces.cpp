// Drawing of every picture of a scheme. Each picture is drawn at the size of the control that
// wears it, with its transparent margin kept small so that the hit test follows the drawing.
#include "Faces.h"

#include <QLinearGradient>
#include <QRadialGradient>
#include <QTransform>
#include <cmath>
#include <map>
#include <stdexcept>

#include "Icons.h"

namespace schemes {
namespace {

// Converts degrees to radians in the tick, rivet, petal and scallop placement below.
constexpr qreal Pi = 3.14159265358979;

// Picks the window corner that a target plate's emblem or a list angle faces.
enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// This is the 32-bit FNV-1a hash, whose offset basis and prime are the two constants. Each byte is
// XORed in and then multiplied. The same text always gives the same seed, so a picture's surface
// grain comes out identical on every run. Callers add 1 or 2 to it so that stacked layers of one
// picture differ.
uint32_t Seed(const std::string& AText) {
  uint32_t h = 2166136261u;
  for (char c : AText) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

QPainterPath Disc(QPointF ACentre, qreal ARadius) {
  QPainterPath p;
  p.addEllipse(ACentre, ARadius, ARadius);
  return p;
}

QPainterPath RoundRect(const QRectF& ABox, qreal ARadius) {
  QPainterPath p;
  p.addRoundedRect(ABox, ARadius, ARadius);
  return p;
}

// Maps a path drawn around the origin at unit size. Qt applies the last-set operation first, so
// each point is scaled by ARadius, then rotated by ARotate degrees, then moved to ACentre. A unit
// disc therefore becomes a disc of radius ARadius there.
QPainterPath Scaled(const QPainterPath& AUnit, QPointF ACentre, qreal ARadius, qreal ARotate = 0) {
  QTransform t;
  t.translate(ACentre.x(), ACentre.y());
  t.rotate(ARotate);
  t.scale(ARadius, ARadius);
  return t.map(AUnit);
}

// Tick marks around a dial: ACount ticks between the radii, every AMajor-th one longer.
QPainterPath Ticks(QPointF ACentre, qreal AOuter, qreal ALength, int ACount, int AMajor,
                   qreal AWidth, qreal AFrom = 0, qreal ASpan = 360) {
  QPainterPath ticks;
  // A full circle gets ACount ticks, because a tick at 360 would cover the one at 0. A partial
  // span gets ACount + 1, so both ends are marked.
  const bool full = ASpan >= 360;
  for (int i = 0; i < ACount + (full ? 0 : 1); ++i) {
    // Subtracting 90 puts degree 0 at the top with y pointing down. With ACount 60 over 360, tick
    // 15 lands at 3 o'clock.
    const qreal a = (AFrom + ASpan * i / ACount - 90) * Pi / 180;
    // With AMajor 5 and 60 ticks, ticks 0, 5, 10 … are long, 12 in all, as on a clock. AMajor 0
    // makes every tick a short one.
    const bool major = AMajor > 0 && i % AMajor == 0;
    const qreal len = major ? ALength : ALength * 0.55, w = major ? AWidth * 1.6 : AWidth;
    QTransform t;
    // The tick's centre sits half its length inside AOuter, so its outer end touches AOuter
    // whatever its length.
    t.translate(ACentre.x() + std::cos(a) * (AOuter - len / 2),
                ACentre.y() + std::sin(a) * (AOuter - len / 2));
    // The tick rectangle is upright, and turning it by its angle plus 90 degrees lays its long
    // side along the radius.
    t.rotate(a * 180 / Pi + 90);
    QPainterPath tick;
    tick.addRect(QRectF(-w / 2, -len / 2, w, len));
    ticks.addPath(t.map(tick));
  }
  return ticks;
}

// ---------------------------------------------------------------------------------------------
// Round buttons

void RoundButton(QPainter& p, const Theme& T, QSizeF S, Symbol ASymbol, uint32_t ASeed) {
  // The 1.2 px inset keeps the disc's edge inside the image while leaving only a thin transparent
  // margin for the hit test.
  const QPointF c(S.width() / 2, S.height() / 2);
  const qreal r = std::min(S.width(), S.height()) / 2 - 1.2;
  switch (T.Kind) {
    case Style::Steampunk: {
      // A knurled copper bezel around a domed brass face.
      const QPainterPath bezel =
          Scaled(GearPath(std::max(12, static_cast<int>(r * 1.1)), 0.94, 0), c, r);
      Shadow(p, bezel, QColor(0, 0, 0, 150), 0.6, 1.2, 1);
      FillSurface(p, bezel, T.Rim, ASeed, true);
      Bevel(p, bezel, T.Rim.BevelLight, T.Rim.BevelDark, 1.0);
      const QPainterPath face = Disc(c, r * 0.76);
      InnerShadow(p, Disc(c, r * 0.82), QColor(0, 0, 0, 180), 2, 0, 1);
      FillSurface(p, face, T.Button, ASeed + 1, true);
      Bevel(p, face, T.Button.BevelLight, T.Button.BevelDark, 1.2);
      DrawSymbol(
          p,
          Place(SymbolPath(ASymbol), QRectF(c.x() - r * 0.45, c.y() - r * 0.45, r * 0.9, r * 0.9)),
          T.Symbols);
      break;
    }
    case Style::Obsidian: {
      const QPainterPath body = Disc(c, r);
      Shadow(p, body, QColor(0, 0, 0, 200), 0, 1, 2);
      FillSurface(p, body, T.Button, ASeed, true);
      Outline(p, Disc(c, r - 0.6), Alpha(T.Rim.Light, 200), 1.0);
      Outline(p, Disc(c, r * 0.8), Alpha(T.Accent, 110), 1.0);
      Gloss(p, Disc(c, r * 0.92), 0.45);
      DrawSymbol(p,
                 Place(SymbolPath(ASymbol),
                       QRectF(c.x() - r * 0.44, c.y() - r * 0.44, r * 0.88, r * 0.88)),
                 T.Symbols);
      break;
    }
    case Style::Porcelain: {
      const QPainterPath body = Disc(c, r);
      Shadow(p, body, QColor(40, 60, 100, 90), 0, 1.2, 2);
      FillSurface(p, Disc(c, r), T.Rim, ASeed, true);
      const QPainterPath glaze = Disc(c, r * 0.88);
      FillSurface(p, glaze, T.Button, ASeed + 1, true);
      Bevel(p, glaze, T.Button.BevelLight, T.Button.BevelDark, 1.4);
      Outline(p, Disc(c, r * 0.74), Alpha(T.Accent, 120), 0.8);
      DrawSymbol(p,
                 Place(SymbolPath(ASymbol),
                       QRectF(c.x() - r * 0.42, c.y() - r * 0.42, r * 0.84, r * 0.84)),
                 T.Symbols);
      // Gloss comes after the symbol here, so the glaze's sheen also lies over the symbol.
      Gloss(p, glaze, 0.55);
      break;
    }
  }
}

// The large play control: a dial with the play or pause symbol in its middle. Its top and
// bottom stay quiet, because the time labels sit there.
void PlayDisc(QPainter& p, const Theme& T, QSizeF S, Symbol ASymbol, uint32_t ASeed) {
  const QPointF c(S.width() / 2, S.height() / 2);
  const qreal r = std::min(S.width(), S.height()) / 2 - 1.5;
  // Sizes, offsets and blur radii below are multiplied by k so the dial keeps its proportions at
  // any size. A 150 px control gives r = 73.5 and k = 0.735. The blur radii are kept at 1 or more
  // by std::max.
  const qreal k = r / 100;  // 1 at the main window's size
  switch (T.Kind) {
    case Style::Steampunk: {
      const QPainterPath gear = Scaled(GearPath(36, 0.93, 0), c, r);
      Shadow(p, gear, QColor(0, 0, 0, 170), 1.5 * k, 3 * k, std::max(1, int(4 * k)));
      FillSurface(p, gear, T.Plate, ASeed, true);
      Bevel(p, gear, T.Plate.BevelLight, T.Plate.BevelDark, 1.6 * k);
      const QPainterPath bezel = Disc(c, r * 0.88);
      FillSurface(p, bezel, T.Rim, ASeed + 1, true);
      Bevel(p, bezel, T.Rim.BevelLight, T.Rim.BevelDark, 2.5 * k);
      for (int i = 0; i < 8; ++i) {
        // The eight rivets sit at 22.5 + 45·i degrees, between the compass points, on the bezel
        // ring between 0.74r and 0.88r. Passing i * 37 gives each rivet its own variation.
        const qreal a = (i * 45 + 22.5) * Pi / 180;
        Rivet(p, c + QPointF(std::cos(a), std::sin(a)) * r * 0.82, 3.2 * k, T.Fastener, true,
              i * 37);
      }
      const QPainterPath face = Disc(c, r * 0.74);
      FillSurface(p, face, T.Face, ASeed + 2, true);
      InnerShadow(p, face, QColor(0, 0, 0, 220), std::max(1, int(7 * k)), 0, 3 * k);
      p.save();
      p.setPen(Qt::NoPen);
      p.setBrush(Alpha(T.Accent, 210));
      // There are 60 ticks with every fifth one long. They start just inside the face edge at
      // 0.71r, against the face's 0.74r.
      p.drawPath(Ticks(c, r * 0.71, 9 * k, 60, 5, 1.1 * k));
      p.restore();
      Outline(p, Disc(c, r * 0.56), Alpha(T.Accent, 110), 1.2 * k);
      // The symbol fills a square 0.68r wide around the centre.
      const qreal s = r * 0.34;
      DrawSymbol(p, Place(SymbolPath(ASymbol), QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s)),
                 T.FaceSymbols);
      Gloss(p, face, 0.35);
      break;
    }
    case Style::Obsidian: {
      const QPainterPath body = Disc(c, r);
      Shadow(p, body, QColor(0, 0, 0, 220), 0, 3 * k, std::max(1, int(5 * k)));
      FillSurface(p, body, T.Rim, ASeed, true);
      Bevel(p, body, T.Rim.BevelLight, T.Rim.BevelDark, 2 * k);
      const QPainterPath face = Disc(c, r * 0.9);
      FillSurface(p, face, T.Face, ASeed + 1, true);
      InnerShadow(p, face, QColor(0, 0, 0, 230), std::max(1, int(6 * k)), 0, 2 * k);
      for (int i = 1; i <= 3; ++i)
        Outline(p, Disc(c, r * (0.45 + 0.12 * i)), QColor(120, 180, 255, 22), 1);
      // A neon ring broken into arcs.
      QPainterPath arcs;
      for (int i = 0; i < 4; ++i) {
        QPainterPath a;
        const QRectF box(c.x() - r * 0.8, c.y() - r * 0.8, r * 1.6, r * 1.6);
        // Qt arc angles run counter-clockwise from 3 o'clock. Each arc covers 12 to 78 degrees
        // past a quarter, so the 24 degree gaps are centred on right, top, left and bottom. That
        // keeps the top and bottom free for the time labels.
        a.arcMoveTo(box, i * 90 + 12);
        a.arcTo(box, i * 90 + 12, 66);
        QPainterPathStroker st;
        st.setWidth(3 * k);
        st.setCapStyle(Qt::RoundCap);
        // Each arc is turned into its stroked outline, so Glow and the fill below treat the ring
        // as an area.
        arcs.addPath(st.createStroke(a));
      }
      Glow(p, arcs, Alpha(T.Accent, 230), std::max(1, int(5 * k)));
      p.save();
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xB8, 0xF4, 0xFF));
      p.drawPath(arcs);
      p.restore();
      const qreal s = r * 0.34;
      DrawSymbol(p, Place(SymbolPath(ASymbol), QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s)),
                 T.FaceSymbols);
      Gloss(p, face, 0.3);
      break;
    }
    case Style::Porcelain: {
      const QPainterPath body = Disc(c, r);
      Shadow(p, body, QColor(40, 60, 110, 110), 0, 3 * k, std::max(1, int(5 * k)));
      FillSurface(p, body, T.Rim, ASeed, true);
      const QPainterPath plate = Disc(c, r * 0.95);
      FillSurface(p, plate, T.Face, ASeed + 1, true);
      Bevel(p, plate, T.Face.BevelLight, T.Face.BevelDark, 3 * k);
      // A painted border of scallops and dots, as on a plate.
      QPainterPath border;
      for (int i = 0; i < 24; ++i) {
        // There are 24 scallops, one every 15 degrees on a 0.8r circle. Each is a 5.5k disc
        // squashed to 0.55 of its width and then turned by its own angle, so its long axis runs
        // along the ring.
        const qreal a = i * 15 * Pi / 180;
        const QPointF at = c + QPointF(std::cos(a), std::sin(a)) * r * 0.8;
        QTransform t;
        t.translate(at.x(), at.y());
        t.rotate(i * 15);
        t.scale(0.55, 1.0);
        border.addPath(t.map(Scaled(Disc({0, 0}, 1), {0, 0}, 5.5 * k)));
        // The dots sit half a step (7.5 degrees) past each scallop, in the gaps between them.
        const qreal b = (i * 15 + 7.5) * Pi / 180;
        border.addPath(Disc(c + QPointF(std::cos(b), std::sin(b)) * r * 0.8, 1.6 * k));
      }
      p.save();
      p.setPen(Qt::NoPen);
      p.setBrush(Alpha(T.Accent, 200));
      p.drawPath(border);
      p.restore();
      Outline(p, Disc(c, r * 0.7), Alpha(T.Accent, 170), 1.6 * k);
      Outline(p, Disc(c, r * 0.9), Alpha(T.Rim.Mid, 230), 1.4 * k);
      const qreal s = r * 0.34;
      DrawSymbol(p, Place(SymbolPath(ASymbol), QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s)),
                 T.FaceSymbols);
      Gloss(p, plate, 0.5);
      break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Rectangular controls

void KeyButton(QPainter& p, const Theme& T, QSizeF S, Symbol ASymbol, uint32_t ASeed) {
  const QRectF box(1.5, 1, S.width() - 3, S.height() - 3);
  // The corner radius is 35% of the height, capped at 10: a 20 px high box gets 7, and a 40 px one
  // gets 10.
  const qreal radius = std::min(box.height() * 0.35, 10.0);
  const QPainterPath body = RoundRect(box, radius);
  const qreal h = box.height();
  // The symbol box is a square 0.64 of the height wide around the box centre, so wide keys keep
  // the symbol at the same size as short ones.
  const QRectF symbolBox(box.center().x() - h * 0.32, box.center().y() - h * 0.32, h * 0.64,
                         h * 0.64);
  switch (T.Kind) {
    case Style::Steampunk: {
      Shadow(p, body, QColor(0, 0, 0, 160), 0.6, 1.4, 1);
      FillSurface(p, body, T.Button, ASeed);
      Bevel(p, body, T.Button.BevelLight, T.Button.BevelDark, 1.4);
      Outline(p, body, Alpha(T.Button.Dark.darker(150), 200), 0.8);
      // Rivets are added only when the key is more than 1.8 times as wide as it is high. With h =
      // 20, a 40 px key gets them and a 30 px one does not. They sit 0.3h in from each end.
      if (box.width() > h * 1.8) {
        const qreal rr = std::max(1.6, h * 0.08);
        Rivet(p, {box.left() + h * 0.3, box.center().y()}, rr, T.Fastener);
        Rivet(p, {box.right() - h * 0.3, box.center().y()}, rr, T.Fastener);
      }
      DrawSymbol(p, Place(SymbolPath(ASymbol), symbolBox), T.Symbols);
      break;
    }
    case Style::Obsidian: {
      Shadow(p, body, QColor(0, 0, 0, 200), 0, 1, 2);
      FillSurface(p, body, T.Button, ASeed);
      // Inset by half a pixel so the 1 px line falls wholly inside the body.
      Outline(p, RoundRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius), Alpha(T.Rim.Light, 170), 1);
      Gloss(p, body, 0.35);
      DrawSymbol(p, Place(SymbolPath(ASymbol), symbolBox), T.Symbols);
      break;
    }
    case Style::Porcelain: {
      Shadow(p, body, QColor(40, 60, 100, 80), 0, 1.2, 2);
      FillSurface(p, body, T.Rim, ASeed);
      // The glaze sits 1.4 px inside the rim with a radius 1 smaller, so a ring of the rim colour
      // shows around it.
      const QPainterPath glaze = RoundRect(box.adjusted(1.4, 1.4, -1.4, -1.4), radius - 1);
      FillSurface(p, glaze, T.Button, ASeed + 1);
      Bevel(p, glaze, T.Button.BevelLight, T.Button.BevelDark, 1.2);
      DrawSymbol(p, Place(SymbolPath(ASymbol), symbolBox), T.Symbols);
      Gloss(p, glaze, 0.45);
      break;
    }
  }
}

// A plate for labels: a frame and a sunk face. Returns the face.
QPainterPath Plate(QPainter& p, const Theme& T, const QRectF& ABox, uint32_t ASeed) {
  // The frame is 9% of the smaller side, clamped to 3..9. A 200×60 plate gets 5.4, while a 400×150
  // plate (13.5) is held at 9.
  const qreal frame = std::clamp(std::min(ABox.width(), ABox.height()) * 0.09, 3.0, 9.0);
  const qreal radius = std::min(ABox.height() * 0.22, 14.0);
  const QPainterPath outer = RoundRect(ABox, radius);
  const QPainterPath face =
      RoundRect(ABox.adjusted(frame, frame, -frame, -frame), std::max(2.0, radius - frame * 0.6));
  switch (T.Kind) {
    case Style::Steampunk: {
      Shadow(p, outer, QColor(0, 0, 0, 170), 1, 2.5, 3);
      FillSurface(p, outer, T.Plate, ASeed);
      Bevel(p, outer, T.Plate.BevelLight, T.Plate.BevelDark, 1.6);
      FillSurface(p, face, T.Face, ASeed + 1);
      InnerShadow(p, face, QColor(0, 0, 0, 210), 4, 0, 2);
      Outline(p, face, Alpha(T.Plate.BevelLight, 120), 1);
      const qreal rr = std::max(1.8, frame * 0.32);
      const qreal inset = frame / 2;
      // The four rivets sit half a frame in from each edge, pulled a further 0.3 radius towards
      // the centre so they clear the rounded corners. Each one's variation comes from its x
      // position.
      for (QPointF at :
           {QPointF(ABox.left() + inset + radius * 0.3, ABox.top() + inset + radius * 0.3),
            QPointF(ABox.right() - inset - radius * 0.3, ABox.top() + inset + radius * 0.3),
            QPointF(ABox.left() + inset + radius * 0.3, ABox.bottom() - inset - radius * 0.3),
            QPointF(ABox.right() - inset - radius * 0.3, ABox.bottom() - inset - radius * 0.3)})
        Rivet(p, at, rr, T.Fastener, true, at.x() * 7);
      break;
    }
    case Style::Obsidian: {
      Shadow(p, outer, QColor(0, 0, 0, 210), 0, 2, 4);
      FillSurface(p, outer, T.Plate, ASeed);
      Outline(p, RoundRect(ABox.adjusted(0.5, 0.5, -0.5, -0.5), radius), Alpha(T.Rim.Light, 150),
              1);
      FillSurface(p, face, T.Face, ASeed + 1);
      InnerShadow(p, face, QColor(0, 0, 0, 230), 3, 0, 1.5);
      Glow(p, face, QColor(0, 0, 0, 0), 1);
      Outline(p, face, Alpha(T.Accent, 90), 1);
      Gloss(p, outer, 0.18);
      break;
    }
    case Style::Porcelain: {
      Shadow(p, outer, QColor(40, 60, 110, 90), 0, 2, 4);
      FillSurface(p, outer, T.Plate, ASeed);
      Bevel(p, outer, T.Plate.BevelLight, T.Plate.BevelDark, 2);
      Outline(p,
              RoundRect(ABox.adjusted(frame * 0.45, frame * 0.45, -frame * 0.45, -frame * 0.45),
                        radius * 0.8),
              Alpha(T.Accent, 190), 1.4);
      FillSurface(p, face, T.Face, ASeed + 1);
      Outline(p, face, Alpha(T.Rim.Mid, 220), 1);
      Gloss(p, outer, 0.35);
      break;
    }
  }
  // The face is returned so callers such as TargetPlate can place content inside the sunk area.
  return face;
}

// A corner target: a plate with the folder emblem towards the window's corner.
void TargetPlate(QPainter& p, const Theme& T, QSizeF S, Corner ACorner, uint32_t ASeed) {
  // This is the same inset box as InfoPanel, with 5 px taken off the height so the plate's lower
  // edge keeps its room in the image.
  const QRectF box(2, 1.5, S.width() - 4, S.height() - 5);
  const QPainterPath face = Plate(p, T, box, ASeed);
  const QRectF f = face.boundingRect();
  // The emblem is 34% of the face height, clamped to 10..34: a 60 px face gives 20.4.
  const qreal e = std::clamp(f.height() * 0.34, 10.0, 34.0);
  const bool left = ACorner == Corner::TopLeft || ACorner == Corner::BottomLeft;
  const bool top = ACorner == Corner::TopLeft || ACorner == Corner::TopRight;
  // The emblem keeps a gap of 0.35e from the side edge and 0.3e from the top or bottom edge of the
  // corner it faces. On the far side, the full emblem width is added to that gap.
  const QRectF emblem(left ? f.left() + e * 0.35 : f.right() - e * 1.35,
                      top ? f.top() + e * 0.3 : f.bottom() - e * 1.3, e, e);
  switch (T.Kind) {
    case Style::Steampunk: {
      // A faint gear turning behind the folder.
      const QPainterPath gear = Scaled(GearPath(12, 0.8, 0.3), emblem.center(), e * 1.05, 10);
      p.save();
      // The gear is clipped to the face so its teeth never cross the frame. save and restore drop
      // the clip before the folder is drawn.
      p.setClipPath(face);
      // A pale copy 0.8 px lower, under the accent-coloured gear, gives an engraved look.
      Outline(p, gear.translated(0, 0.8), QColor(255, 230, 180, 45), 1.2);
      Outline(p, gear, Alpha(T.Accent, 95), 1.2);
      p.restore();
      DrawSymbol(p, Place(SymbolPath(Symbol::Folder), emblem), T.FaceSymbols);
      break;
    }
    case Style::Obsidian: {
      // Light brackets in the target's corner.
      QPainterPath bracket;
      const qreal len = std::min(f.width(), f.height()) * 0.35;
      // The bracket's corner point sits 4 px inside the face corner. Its arms run 35% of the
      // face's smaller side towards the face's middle.
      const QPointF at(left ? f.left() + 4 : f.right() - 4, top ? f.top() + 4 : f.bottom() - 4);
      bracket.moveTo(at + QPointF(left ? len : -len, 0));
      bracket.lineTo(at);
      bracket.lineTo(at + QPointF(0, top ? len : -len));
      QPainterPathStroker st;
      st.setWidth(2);
      st.setCapStyle(Qt::RoundCap);
      const QPainterPath lit = st.createStroke(bracket);
      Glow(p, lit, Alpha(T.Accent, 220), 3);
      p.fillPath(lit, QColor(0xC8, 0xF8, 0xFF));
      // This is a copy of the face ink with its fill and halo made more transparent, so the
      // theme's own ink is left unchanged.
      Ink faint = T.FaceSymbols;
      faint.Fill = Alpha(faint.Fill, 150);
      faint.Halo = Alpha(faint.Halo, 120);
      DrawSymbol(
          p,
          Place(SymbolPath(Symbol::Folder), emblem.adjusted(e * 0.1, e * 0.1, -e * 0.1, -e * 0.1)),
          faint);
      break;
    }
    case Style::Porcelain: {
      // Delft-tile corner flourishes and the folder painted in cobalt.
      p.save();
      p.setPen(QPen(Alpha(T.Accent, 170), 1.3, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      const qreal d = std::min(f.width(), f.height()) * 0.22;
      for (QPointF k : {f.topLeft(), f.topRight(), f.bottomLeft(), f.bottomRight()}) {
        // sx and sy are +1 or −1 so every curl bends towards the face's middle from whichever
        // corner it starts in.
        const qreal sx = k.x() < f.center().x() ? 1 : -1, sy = k.y() < f.center().y() ? 1 : -1;
        QPainterPath curl(k + QPointF(sx * 3, sy * d));
        // Both control points sit at (3, 3) from the corner, so the curve runs from (3, d) to (d,
        // 3) and bows into the corner.
        curl.cubicTo(k + QPointF(sx * 3, sy * 3), k + QPointF(sx * 3, sy * 3),
                     k + QPointF(sx * d, sy * 3));
        p.drawPath(curl);
        p.setBrush(Alpha(T.Accent, 170));
        p.drawEllipse(k + QPointF(sx * d * 0.4, sy * d * 0.4), 1.6, 1.6);
        // The brush is cleared again after each dot, so the next curl is stroked and not filled.
        p.setBrush(Qt::NoBrush);
      }
      p.restore();
      DrawSymbol(p, Place(SymbolPath(Symbol::Folder), emblem), T.FaceSymbols);
      break;
    }
  }
}

// The info panel is the bare plate, in the same box as the target plates but without an emblem.
void InfoPanel(QPainter& p, const Theme& T, QSizeF S, uint32_t ASeed) {
  Plate(p, T, QRectF(2, 1.5, S.width() - 4, S.height() - 5), ASeed);
}

// A track: the time line (even) or the volume bar (a wedge growing to the right).
void Track(QPainter& p, const Theme& T, QSizeF S, bool AWedge, uint32_t ASeed) {
  const QRectF box(1.5, 1, S.width() - 3, S.height() - 3);
  const qreal h = box.height();
  // A radius of 0.45 of the height makes the body nearly a pill.
  const QPainterPath body = RoundRect(box, h * 0.45);
  // The slot along the middle.
  QPainterPath slot;
  // The slot and the ticks both run between points 0.45h in from each end, which keeps them clear
  // of the rounded ends.
  const qreal sl = box.left() + h * 0.45, sr = box.right() - h * 0.45, cy = box.center().y();
  if (AWedge) {
    // The volume wedge is 0.06h tall at the left (from +0.06h to +0.12h below centre) and 0.44h
    // tall at the right.
    slot.moveTo(sl, cy + h * 0.06);
    slot.lineTo(sr, cy - h * 0.22);
    slot.lineTo(sr, cy + h * 0.22);
    slot.lineTo(sl, cy + h * 0.12);
    slot.closeSubpath();
    QPainterPathStroker round;
    round.setWidth(h * 0.08);
    round.setJoinStyle(Qt::RoundJoin);
    // Uniting the outline with its 0.08h stroke under round joins rounds the wedge's sharp corners
    // and thickens its thin end.
    slot = slot.united(round.createStroke(slot));
  } else {
    slot = RoundRect(QRectF(sl, cy - h * 0.13, sr - sl, h * 0.26), h * 0.13);
  }
  // The volume bar always has 10 intervals. The time line gets one per 12 px with at least 10, so
  // a 300 px slot gets 25.
  const int ticks = AWedge ? 10 : std::max(10, static_cast<int>((sr - sl) / 12));
  QPainterPath tickMarks;
  // The loop runs to i <= ticks, which marks both ends. Every fifth mark is longer, so 25
  // intervals give 6 long marks.
  for (int i = 0; i <= ticks; ++i) {
    const qreal x = sl + (sr - sl) * i / ticks;
    const bool major = i % 5 == 0;
    const qreal len = (major ? 0.2 : 0.12) * h;
    // Each mark is drawn twice, hanging from the top edge and rising from the bottom edge.
    tickMarks.addRect(QRectF(x - 0.5, box.top() + h * 0.1, 1, len));
    tickMarks.addRect(QRectF(x - 0.5, box.bottom() - h * 0.1 - len, 1, len));
  }
  switch (T.Kind) {
    case Style::Steampunk:
      Shadow(p, body, QColor(0, 0, 0, 150), 0.5, 1.4, 1);
      FillSurface(p, body, T.Plate, ASeed);
      Bevel(p, body, T.Plate.BevelLight, T.Plate.BevelDark, 1.2);
      // A light copy 0.7 px lower is filled first, so the ticks look cut into the plate.
      p.fillPath(tickMarks.translated(0, 0.7), Alpha(T.Plate.BevelLight, 150));
      p.fillPath(tickMarks, Alpha(T.Symbols.Fill, 200));
      FillSurface(p, slot, T.Groove, ASeed + 1);
      InnerShadow(p, slot, QColor(0, 0, 0, 230), 2, 0, 1.2);
      Outline(p, slot.translated(0, 0.6), Alpha(T.Plate.BevelLight, 90), 0.8);
      break;
    case Style::Obsidian:
      Shadow(p, body, QColor(0, 0, 0, 200), 0, 1, 2);
      FillSurface(p, body, T.Plate, ASeed);
      Outline(p, RoundRect(box.adjusted(0.5, 0.5, -0.5, -0.5), h * 0.45), Alpha(T.Rim.Light, 120),
              1);
      p.fillPath(tickMarks, Alpha(T.Accent, 110));
      FillSurface(p, slot, T.Groove, ASeed + 1);
      InnerShadow(p, slot, QColor(0, 0, 0, 240), 2, 0, 1);
      Glow(p, slot, Alpha(T.Accent, 60), 2);
      Outline(p, slot, Alpha(T.Accent, 150), 0.8);
      break;
    case Style::Porcelain:
      Shadow(p, body, QColor(40, 60, 110, 80), 0, 1.2, 2);
      FillSurface(p, body, T.Rim, ASeed);
      FillSurface(p, RoundRect(box.adjusted(1.2, 1.2, -1.2, -1.2), h * 0.42), T.Plate, ASeed + 2);
      p.fillPath(tickMarks, Alpha(T.Accent, 170));
      FillSurface(p, slot, T.Groove, ASeed + 1);
      InnerShadow(p, slot, QColor(60, 80, 120, 150), 2, 0, 1);
      Gloss(p, body, 0.35);
      break;
  }
}

// The caret riding on a track: a knob with grip lines.
void Caret(QPainter& p, const Theme& T, QSizeF S, uint32_t ASeed) {
  const QRectF box(1, 1, S.width() - 2, S.height() - 2.5);
  const QPainterPath body = RoundRect(box, std::min(box.width(), box.height()) * 0.42);
  QPainterPath grip;
  // The grip lines run across the knob's longer side. An upright knob gets three short horizontal
  // bars stacked 0.14 of its height apart, and a wide knob gets three vertical bars.
  const bool upright = box.height() >= box.width();
  for (int i = -1; i <= 1; ++i) {
    if (upright)
      grip.addRect(QRectF(box.left() + box.width() * 0.28,
                          box.center().y() + i * box.height() * 0.14 - 0.6, box.width() * 0.44,
                          1.2));
    else
      grip.addRect(QRectF(box.center().x() + i * box.width() * 0.14 - 0.6,
                          box.top() + box.height() * 0.28, 1.2, box.height() * 0.44));
  }
  switch (T.Kind) {
    case Style::Steampunk:
      Shadow(p, body, QColor(0, 0, 0, 170), 0.6, 1.2, 1);
      FillSurface(p, body, T.Rim, ASeed, true);
      Bevel(p, body, T.Rim.BevelLight, T.Rim.BevelDark, 1.2);
      p.fillPath(grip.translated(0, 0.8), Alpha(T.Rim.BevelLight, 160));
      p.fillPath(grip, Alpha(T.Rim.Dark.darker(170), 230));
      break;
    case Style::Obsidian:
      Glow(p, body, Alpha(T.Accent, 200), 2);
      FillSurface(p, body, T.Rim, ASeed, true);
      Outline(p, body, QColor(0xC8, 0xF8, 0xFF, 220), 1);
      p.fillPath(grip, Alpha(T.Accent, 230));
      Gloss(p, body, 0.4);
      break;
    case Style::Porcelain:
      Shadow(p, body, QColor(30, 50, 100, 110), 0, 1, 1);
      FillSurface(p, body, T.Rim, ASeed, true);
      FillSurface(
          p,
          RoundRect(box.adjusted(1.3, 1.3, -1.3, -1.3), std::min(box.width(), box.height()) * 0.38),
          T.Button, ASeed + 1, true);
      p.fillPath(grip, Alpha(T.Accent, 220));
      Gloss(p, body, 0.5);
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The play-list window's own pictures

void RowBackground(QPainter& p, const Theme& T, QSizeF S, bool ASelected, uint32_t ASeed) {
  const QRectF box(0, 0, S.width(), S.height());
  // The row is inset 1 px on every side so its outline stays inside the image.
  const QPainterPath all = RoundRect(box.adjusted(1, 1, -1, -1), 6);
  Material m = T.Face;
  switch (T.Kind) {
    case Style::Steampunk:
      if (ASelected) {
        // When selected, the row's material is blended towards the theme's selection colour by a
        // different amount for the light, middle and dark tones of each style.
        m.Light = Mix(T.Face.Light, T.Selected, 0.55);
        m.Mid = Mix(T.Face.Mid, T.Selected, 0.45);
        m.Dark = Mix(T.Face.Dark, T.Selected, 0.3);
      }
      FillSurface(p, all, m, ASeed);
      InnerShadow(p, all, QColor(0, 0, 0, 170), 3, 0, 1.5);
      // Brass inlay lines along the top and bottom of the plank.
      p.fillRect(QRectF(6, 2.5, S.width() - 12, 1.2), Alpha(T.Accent, ASelected ? 230 : 130));
      p.fillRect(QRectF(6, S.height() - 3.7, S.width() - 12, 1.2),
                 Alpha(T.Accent, ASelected ? 230 : 130));
      if (ASelected) {
        // The lamp is a 6 px strip at the left, leaving 8 px above and below: a 40 px row gets a
        // 24 px lamp.
        QPainterPath lamp = RoundRect(QRectF(4, 8, 6, S.height() - 16), 3);
        Glow(p, lamp, Alpha(T.Colors.Lighter, 200), 3);
        FillSurface(p, lamp, T.Rim, ASeed + 2);
      }
      break;
    case Style::Obsidian:
      if (ASelected) {
        m.Light = Mix(T.Face.Light, T.Selected, 0.45);
        m.Mid = Mix(T.Face.Mid, T.Selected, 0.3);
        m.Dark = Mix(T.Face.Dark, T.Selected, 0.18);
      }
      FillSurface(p, all, m, ASeed);
      Outline(p, all, Alpha(T.Rim.Light, ASelected ? 120 : 50), 1);
      p.fillRect(QRectF(12, S.height() - 2, S.width() - 24, 1),
                 Alpha(T.Accent, ASelected ? 200 : 70));
      if (ASelected) {
        QPainterPath bar = RoundRect(QRectF(4, 10, 3, S.height() - 20), 1.5);
        Glow(p, bar, Alpha(T.Accent, 255), 4);
        p.fillPath(bar, QColor(0xC8, 0xF8, 0xFF));
      }
      Gloss(p, all, 0.12);
      break;
    case Style::Porcelain:
      if (ASelected) {
        m.Light = Mix(T.Face.Light, T.Selected, 0.25);
        m.Mid = Mix(T.Face.Mid, T.Selected, 0.35);
        m.Dark = Mix(T.Face.Dark, T.Selected, 0.45);
      }
      FillSurface(p, all, m, ASeed);
      Outline(p, all, Alpha(ASelected ? T.Rim.Mid : T.Plate.BevelDark, ASelected ? 230 : 110),
              ASelected ? 1.6 : 1);
      p.fillRect(QRectF(10, S.height() - 3, S.width() - 20, 0.9),
                 Alpha(T.Accent, ASelected ? 170 : 80));
      Gloss(p, all, 0.2);
      break;
  }
}

// A resize corner of the list: an angle bracket in that corner.
void CornerPiece(QPainter& p, const Theme& T, QSizeF S, Corner ACorner, uint32_t ASeed) {
  const qreal w = S.width(), h = S.height();
  // Each arm is 30% of the smaller side and at least 4 px: a 20×20 piece gets 6, and a 10×10 piece
  // gets 4.
  const qreal t = std::max(4.0, std::min(w, h) * 0.3);  // arm thickness
  QPainterPath angle;
  angle.addRoundedRect(QRectF(1, 1, w - 2, t), t * 0.4, t * 0.4);
  angle.addRoundedRect(QRectF(1, 1, t, h - 2), t * 0.4, t * 0.4);
  // The two bars overlap in the corner. With winding fill and simplified() they become one
  // outline, so the bevel and outline draw no seam there.
  angle.setFillRule(Qt::WindingFill);
  angle = angle.simplified();
  const bool left = ACorner == Corner::TopLeft || ACorner == Corner::BottomLeft;
  const bool top = ACorner == Corner::TopLeft || ACorner == Corner::TopRight;
  QTransform flip;
  // The angle is drawn for the top-left corner and mirrored into the named one. For bottom-right,
  // the translation by (w, h) and the scale (−1, −1) send (1, 1) to (w − 1, h − 1).
  flip.translate(left ? 0 : w, top ? 0 : h);
  flip.scale(left ? 1 : -1, top ? 1 : -1);
  angle = flip.map(angle);
  // The pin marks the centre of the square where the two arms meet, mirrored the same way as the
  // angle.
  const QPointF pin = flip.map(QPointF(1 + t / 2, 1 + t / 2));
  switch (T.Kind) {
    case Style::Steampunk:
      Shadow(p, angle, QColor(0, 0, 0, 160), 0.5, 1, 1);
      FillSurface(p, angle, T.Plate, ASeed);
      Bevel(p, angle, T.Plate.BevelLight, T.Plate.BevelDark, 1);
      Rivet(p, pin, t * 0.3, T.Fastener, true, 40);
      break;
    case Style::Obsidian:
      Glow(p, angle, Alpha(T.Accent, 150), 2);
      FillSurface(p, angle, T.Button, ASeed);
      Outline(p, angle, QColor(0xC8, 0xF8, 0xFF, 200), 1);
      break;
    case Style::Porcelain:
      Shadow(p, angle, QColor(30, 50, 100, 90), 0, 1, 1);
      FillSurface(p, angle, T.Rim, ASeed);
      Bevel(p, angle, T.Rim.BevelLight, T.Rim.BevelDark, 0.8);
      p.setPen(Qt::NoPen);
      p.setBrush(T.Accent);
      p.drawEllipse(pin, t * 0.22, t * 0.22);
      break;
  }
}

// The scheme's emblem in the scheme menu.
void MenuIcon(QPainter& p, const Theme& T, QSizeF S, uint32_t ASeed) {
  const QPointF c(S.width() / 2, S.height() / 2);
  // The half pixel inset keeps the edge of the round emblem inside the small menu image.
  const qreal r = std::min(S.width(), S.height()) / 2 - 0.5;
  switch (T.Kind) {
    case Style::Steampunk: {
      const QPainterPath gear = Scaled(GearPath(8, 0.74, 0.3), c, r);
      FillSurface(p, gear, T.Plate, ASeed, true);
      Outline(p, gear, T.Plate.Dark.darker(140), 0.7);
      break;
    }
    case Style::Obsidian: {
      FillSurface(p, Disc(c, r), T.Button, ASeed, true);
      // Cutting a disc shifted right and up out of the 0.62r disc leaves a crescent open towards
      // the upper right.
      QPainterPath moon =
          Disc(c, r * 0.62).subtracted(Disc(c + QPointF(r * 0.32, -r * 0.22), r * 0.5));
      Glow(p, moon, Alpha(T.Accent, 220), 1);
      p.fillPath(moon, QColor(0xC8, 0xF8, 0xFF));
      Outline(p, Disc(c, r - 0.3), Alpha(T.Accent, 200), 0.7);
      break;
    }
    case Style::Porcelain: {
      FillSurface(p, Disc(c, r), T.Rim, ASeed, true);
      FillSurface(p, Disc(c, r * 0.82), T.Button, ASeed + 1, true);
      QPainterPath flower;
      for (int i = 0; i < 5; ++i) {
        // There are five petals 72 degrees apart, the first straight above the centre, each
        // centred 0.36r out.
        const qreal a = (i * 72 - 90) * Pi / 180;
        flower.addEllipse(c + QPointF(std::cos(a), std::sin(a)) * r * 0.36, r * 0.2, r * 0.2);
      }
      p.fillPath(flower, T.Accent);
      p.setPen(Qt::NoPen);
      p.setBrush(T.Rim.Mid);
      p.drawEllipse(c, r * 0.14, r * 0.14);
      break;
    }
  }
}

// What each image name shows.
enum class Kind { Round, Play, Key, Target, Info, TimeLine, Volume, Caret, Row, Angle, Menu };
// Describes one image. Sign is read only by round, play and key designs, Where only by target and
// angle designs, and Selected only by row designs. The defaults cover every other field.
struct Design {
  Kind What;
  Symbol Sign = Symbol::Play;
  Corner Where = Corner::TopLeft;
  bool Selected = false;
};

// The table is built on the first call and then shared. It maps each image file name a window asks
// for to its design.
const std::map<std::string, Design>& Designs() {
  static const std::map<std::string, Design> designs = {
      // The play control wears "Play.png" while playing, so it offers pause then (and the other
      // way round), as every player's main button does.
      {"Play.png", {Kind::Play, Symbol::Pause}},
      {"Pause.png", {Kind::Play, Symbol::Play}},
      {"Sound.png", {Kind::Round, Symbol::Sound}},
      {"Mute.png", {Kind::Round, Symbol::Mute}},
      {"InfoPanel.png", {Kind::Info}},
      {"TopLeft.png", {Kind::Target, Symbol::Folder, Corner::TopLeft}},
      {"TopRight.png", {Kind::Target, Symbol::Folder, Corner::TopRight}},
      {"BottomLeft.png", {Kind::Target, Symbol::Folder, Corner::BottomLeft}},
      {"BottomRight.png", {Kind::Target, Symbol::Folder, Corner::BottomRight}},
      {"PrevTrack.png", {Kind::Key, Symbol::PrevTrack}},
      {"PrevNSeconds.png", {Kind::Key, Symbol::PrevSeconds}},
      {"NextTrack.png", {Kind::Key, Symbol::NextTrack}},
      {"NextNSeconds.png", {Kind::Key, Symbol::NextSeconds}},
      {"TimeLine.png", {Kind::TimeLine}},
      {"TimeLineCaret.png", {Kind::Caret}},
      {"Volume.png", {Kind::Volume}},
      {"VolumeCaret.png", {Kind::Caret}},
      {"Close.png", {Kind::Round, Symbol::Close}},
      {"Rolldown.png", {Kind::Round, Symbol::Rolldown}},
      {"SetOfPathsNumber1.png", {Kind::Round, Symbol::Numeral1}},
      {"SetOfPathsNumber2.png", {Kind::Round, Symbol::Numeral2}},
      {"SetOfPathsNumber3.png", {Kind::Round, Symbol::Numeral3}},
      {"SetOfPathsNumber4.png", {Kind::Round, Symbol::Numeral4}},
      {"ChangeView.png", {Kind::Round, Symbol::ChangeView}},
      {"MarkMode.png", {Kind::Round, Symbol::MarkMode}},
      {"CopyMode.png", {Kind::Round, Symbol::CopyMode}},
      {"MoveMode.png", {Kind::Round, Symbol::MoveMode}},
      {"DuplicateMode.png", {Kind::Round, Symbol::DuplicateMode}},
      {"BackToLastMainPath.png", {Kind::Round, Symbol::Back}},
      {"MenuIcon.png", {Kind::Menu}},
      {"PlayListCompositionControlBackgroundSelectedFalse.png", {Kind::Row, {}, {}, false}},
      {"PlayListCompositionControlBackgroundSelectedTrue.png", {Kind::Row, {}, {}, true}},
      {"CompositionListTopLeftAngle.png", {Kind::Angle, {}, Corner::TopLeft}},
      {"CompositionListTopRightAngle.png", {Kind::Angle, {}, Corner::TopRight}},
      {"CompositionListBottomLeftAngle.png", {Kind::Angle, {}, Corner::BottomLeft}},
      {"CompositionListBottomRightAngle.png", {Kind::Angle, {}, Corner::BottomRight}},
  };
  return designs;
}

}  // namespace

QImage DrawPicture(const Theme& ATheme, const PictureSpec& ASpec) {
  // An image name missing from the table throws before any image is made.
  const auto found = Designs().find(ASpec.Image);
  if (found == Designs().end()) throw std::runtime_error("no design for " + ASpec.Image);
  const Design& d = found->second;
  QImage image = NewImage(ASpec.Width, ASpec.Height);
  QPainter p(&image);
  Prepare(p);
  const QSizeF size(ASpec.Width, ASpec.Height);
  // The seed joins the theme, window and image names. As a result, the same image drawn for two
  // windows gets different grain, while each one stays the same between runs.
  const uint32_t seed = Seed(ATheme.Name + ASpec.Window + ASpec.Image);
  switch (d.What) {
    case Kind::Round:
      RoundButton(p, ATheme, size, d.Sign, seed);
      break;
    case Kind::Play:
      PlayDisc(p, ATheme, size, d.Sign, seed);
      break;
    case Kind::Key:
      KeyButton(p, ATheme, size, d.Sign, seed);
      break;
    case Kind::Target:
      TargetPlate(p, ATheme, size, d.Where, seed);
      break;
    case Kind::Info:
      InfoPanel(p, ATheme, size, seed);
      break;
    case Kind::TimeLine:
      Track(p, ATheme, size, false, seed);
      break;
    case Kind::Volume:
      Track(p, ATheme, size, true, seed);
      break;
    case Kind::Caret:
      Caret(p, ATheme, size, seed);
      break;
    case Kind::Row:
      RowBackground(p, ATheme, size, d.Selected, seed);
      break;
    case Kind::Angle:
      CornerPiece(p, ATheme, size, d.Where, seed);
      break;
    case Kind::Menu:
      MenuIcon(p, ATheme, size, seed);
      break;
  }
  // Painting is finished before the image is returned, while the painter still refers to it.
  p.end();
  return image;
}

}  // namespace schemes
