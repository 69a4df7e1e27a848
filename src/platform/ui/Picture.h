#pragma once
// An immutable raster picture (straight ARGB pixels) shared by value.
//
// Copies share the pixels; a change always makes a new picture. The Qt image behind it is
// reached only by the toolkit's painter (PictureAccess.h). Runs on any thread.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Types.h"

namespace tunesorter::ui {

class Picture {
 public:
  Picture() = default;

  // Decodes an encoded image (PNG and the other formats Qt reads). Returns an empty picture
  // when the data does not decode.
  static Picture Decode(const void* AData, std::size_t ASize);
  // A picture of the given size filled with one colour.
  static Picture Filled(int AWidth, int AHeight, Color AColor);

  bool IsEmpty() const;
  int Width() const;
  int Height() const;
  // The straight ARGB value of a pixel; 0 outside the picture.
  Color Pixel(int AX, int AY) const;
  // Identifies the pixels: equal for copies, different for different pictures (0 = empty).
  uint64_t CacheKey() const;

  // PNG bytes of the picture (empty for an empty picture).
  std::string EncodePng() const;

  struct Impl;
  explicit Picture(std::shared_ptr<const Impl> AImpl) : fImpl(std::move(AImpl)) {}
  const Impl* Data() const { return fImpl.get(); }

 private:
  std::shared_ptr<const Impl> fImpl;
};

}  // namespace tunesorter::ui
