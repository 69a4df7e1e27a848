#pragma once
// The pictures a scheme carries and the size of the control each one is drawn for.

#include <vector>

#include "Faces.h"

namespace schemes {

std::vector<PictureSpec> PictureSizes();

}  // namespace schemes
