#pragma once
// The names of the pictures a colour scheme holds for each window and the controls that wear
// them. The scheme generator draws one picture per row at the size of its control.
//
// Depends on nothing but the standard library, so the generator can use it too.

#include <vector>

namespace tunesorter {

// One row of the image table: the image name and the control that wears it.
struct TSchemeImage {
  const char* Image;
  const char* Control;
};
// The pictures every window takes from its part of the scheme, by control name.
const std::vector<TSchemeImage>& SchemeImageTable();
// The pictures swapped at run time: play and pause on the play control, sound and mute on the
// sound button.
const std::vector<TSchemeImage>& StatePictureImages();

}  // namespace tunesorter
