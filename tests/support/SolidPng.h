#pragma once
// A PNG file's bytes for a picture of one colour, for the tests of pictures and schemes.
// Header only (tests/support/*.cpp are linked into every test program).

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <string>

namespace tunesorter::testing {

inline std::string SolidPng(QRgb AColour, int AWidth, int AHeight) {
  QImage image(AWidth, AHeight, QImage::Format_ARGB32);
  image.fill(AColour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

}  // namespace tunesorter::testing
