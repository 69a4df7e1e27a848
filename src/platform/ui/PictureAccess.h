#pragma once
// The Qt side of Picture, for the toolkit's own painting code.

#include <QImage>
#include <QSize>
#include <mutex>

#include "platform/ui/Picture.h"

namespace tunesorter::ui {

struct Picture::Impl {
  QImage Image;  // Format_ARGB32_Premultiplied
  uint64_t Key = 0;
  // The image smooth-scaled to the size it was last asked for (ScaledImageOf).
  mutable std::mutex ScaledLock;
  mutable QImage Scaled;
};

// The picture's image (a null image for an empty picture).
const QImage& ImageOf(const Picture& APicture);
// The picture's image smooth-scaled to ASize, scaled once and kept while the picture is
// asked for that size; the image itself when it has that size already.
QImage ScaledImageOf(const Picture& APicture, QSize ASize);
Picture PictureFromImage(const QImage& AImage);

}  // namespace tunesorter::ui
