#pragma once
// The symbols of the player's controls as filled outlines in a box from -1 to 1 on both axes
// (y downwards), to be scaled onto a button with Place.

#include <QPainterPath>
#include <QRectF>

namespace schemes {

enum class Symbol {
  Play,
  Pause,
  NextTrack,
  PrevTrack,
  NextSeconds,
  PrevSeconds,
  Close,
  Rolldown,
  Back,
  ChangeView,
  MarkMode,
  CopyMode,
  MoveMode,
  DuplicateMode,
  Sound,
  Mute,
  Folder,
  Gear,
  Numeral1,
  Numeral2,
  Numeral3,
  Numeral4,
};

QPainterPath SymbolPath(Symbol ASymbol);
// A gear outline with ATeeth teeth around (0, 0), outer radius 1.
QPainterPath GearPath(int ATeeth, qreal AInner = 0.78, qreal AHole = 0.35);
// Scales a unit-box path into ABox, keeping its proportions, centred.
QPainterPath Place(const QPainterPath& APath, const QRectF& ABox);

}  // namespace schemes
