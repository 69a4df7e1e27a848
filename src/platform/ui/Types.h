#pragma once
// Plain value types of the control toolkit: points, sizes, rectangles, colours and the
// vocabulary of mouse events. No Qt here, so the player's code can use them freely.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace tunesorter::ui {

// 32-bit ARGB, alpha in the top byte.
using Color = uint32_t;

constexpr uint8_t AlphaOf(Color AColor) {
  return static_cast<uint8_t>(AColor >> 24);
}
constexpr Color WithAlpha(Color AColor, uint8_t AAlpha) {
  return (AColor & 0x00FFFFFFu) | (static_cast<Color>(AAlpha) << 24);
}

struct PointF {
  float X = 0;
  float Y = 0;
  friend bool operator==(const PointF&, const PointF&) = default;
  PointF operator+(const PointF& AOther) const { return {X + AOther.X, Y + AOther.Y}; }
  PointF operator-(const PointF& AOther) const { return {X - AOther.X, Y - AOther.Y}; }
};

struct SizeF {
  float Width = 0;
  float Height = 0;
  friend bool operator==(const SizeF&, const SizeF&) = default;
};

struct RectF {
  float Left = 0;
  float Top = 0;
  float Right = 0;
  float Bottom = 0;
  friend bool operator==(const RectF&, const RectF&) = default;

  static RectF FromPosSize(PointF APos, SizeF ASize) {
    return {APos.X, APos.Y, APos.X + ASize.Width, APos.Y + ASize.Height};
  }
  float Width() const { return Right - Left; }
  float Height() const { return Bottom - Top; }
  bool IsEmpty() const { return !(Right > Left && Bottom > Top); }
  // Half-open: the right and bottom edges are outside.
  bool Contains(PointF P) const { return P.X >= Left && P.X < Right && P.Y >= Top && P.Y < Bottom; }
  RectF Offset(PointF D) const { return {Left + D.X, Top + D.Y, Right + D.X, Bottom + D.Y}; }
  // Grown by AMargin on every side.
  RectF Inflated(float AMargin) const {
    return {Left - AMargin, Top - AMargin, Right + AMargin, Bottom + AMargin};
  }
  // The smallest rectangle holding both (an empty one adds nothing).
  RectF United(const RectF& AOther) const {
    if (AOther.IsEmpty()) return *this;
    if (IsEmpty()) return AOther;
    return {std::fmin(Left, AOther.Left), std::fmin(Top, AOther.Top),
            std::fmax(Right, AOther.Right), std::fmax(Bottom, AOther.Bottom)};
  }
  // The common part; empty ({}) when they do not overlap.
  RectF Intersected(const RectF& AOther) const {
    const RectF r{std::fmax(Left, AOther.Left), std::fmax(Top, AOther.Top),
                  std::fmin(Right, AOther.Right), std::fmin(Bottom, AOther.Bottom)};
    return r.IsEmpty() ? RectF{} : r;
  }
};

enum class MouseButton { Left, Right, Middle };

// Modifier keys and held buttons at the time of an event.
struct ShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  bool Left = false;
  bool Right = false;
  bool Middle = false;
};

// What a drop target accepts; None refuses.
enum class DragOperation { None, Move, Copy, Link };

// The data of a drag from outside: the dropped files and folders as local paths.
struct DragData {
  std::vector<std::string> Files;
};

// Nearest integer, a half going to the even neighbour.
inline int Nearest(double AValue) {
  return static_cast<int>(std::nearbyint(AValue));
}

}  // namespace tunesorter::ui
