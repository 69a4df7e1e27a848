#pragma once
// The schemes ("faces") of the player: their materials and colours, and the drawing of every
// picture a scheme file carries.

#include <QImage>
#include <string>
#include <vector>

#include "Paint.h"
#include "views/SchemeFile.h"

namespace schemes {

enum class Style { Steampunk, Obsidian, Porcelain };

struct Theme {
  std::string Name;
  Style Kind;
  tunesorter::TSchemeColors Colors;
  Material Plate;     // large plates: corner targets, the info panel's frame
  Material Face;      // where labels sit: plate insets, the play disc's face, rows
  Material Button;    // small buttons
  Material Rim;       // bezels and rims
  Material Groove;    // sunk tracks
  Material Fastener;  // rivets and screws
  Ink Symbols;        // symbols on buttons
  Ink FaceSymbols;    // symbols on faces (the play disc, the corner folders)
  QColor Accent;      // lit details: ticks, inlays, neon lines, gilding
  QColor Selected;    // the tint of the selected play-list row
};

const std::vector<Theme>& Themes();

// One picture of a scheme: the window it belongs to, its image name and its size.
struct PictureSpec {
  std::string Window;
  std::string Image;
  int Width;
  int Height;
};

// Draws one picture of a theme at its size.
QImage DrawPicture(const Theme& ATheme, const PictureSpec& ASpec);

}  // namespace schemes
