#pragma once
// The Qt side of Picture, for the toolkit's own painting code.

#include <QImage>

#include "platform/ui/Picture.h"

namespace tunesorter::ui {

struct Picture::Impl {
  QImage Image;  // Format_ARGB32_Premultiplied
  uint64_t Key = 0;
};

// The picture's image (a null image for an empty picture).
const QImage& ImageOf(const Picture& APicture);
Picture PictureFromImage(const QImage& AImage);

}  // namespace tunesorter::ui
