/*
 * Implements Picture over a shared Impl that holds a premultiplied QImage, a key and a cached
 * scaled copy. Every non-empty picture is made through PictureFromImage, which converts the image
 * and takes the next key from an atomic counter, so concurrent creations get distinct keys. An
 * empty picture has no Impl and reads as a null image with key 0. ScaledImageOf keeps one scaled
 * copy per picture under its mutex and replaces it when a different size is asked for.
 */
#include "platform/ui/Picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <atomic>

#include "platform/ui/PictureAccess.h"

namespace tunesorter::ui {

namespace {
// Starts at 1, so key 0 is left to the empty picture.
std::atomic<uint64_t> gNextKey{1};
// Returned by reference for empty pictures.
const QImage gNullImage;
}  // namespace

Picture PictureFromImage(const QImage& AImage) {
  if (AImage.isNull()) return Picture();
  auto impl = std::make_shared<Picture::Impl>();
  // Converted once, so painting and pixel reads always see the premultiplied format.
  impl->Image = AImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  impl->Key = gNextKey++;
  return Picture(std::move(impl));
}

const QImage& ImageOf(const Picture& APicture) {
  return APicture.Data() ? APicture.Data()->Image : gNullImage;
}

QImage ScaledImageOf(const Picture& APicture, QSize ASize) {
  const Picture::Impl* impl = APicture.Data();
  if (impl == nullptr || ASize.isEmpty()) return {};
  // An exact size returns the stored image without taking the lock.
  if (impl->Image.size() == ASize) return impl->Image;
  // The lock is needed because Scaled is shared by every copy of the picture, on any thread.
  std::lock_guard lock(impl->ScaledLock);
  // Only one size is kept, so alternating between two sizes rescales each time.
  if (impl->Scaled.size() != ASize)
    impl->Scaled = impl->Image.scaled(ASize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  return impl->Scaled;
}

Picture Picture::Decode(const void* AData, std::size_t ASize) {
  // Null data, zero bytes and sizes beyond INT32_MAX give an empty picture.
  if (AData == nullptr || ASize == 0 || ASize > static_cast<std::size_t>(INT32_MAX)) return {};
  // fromRawData wraps the bytes without copying, so AData must stay valid until read returns.
  QByteArray bytes =
      QByteArray::fromRawData(static_cast<const char*>(AData), static_cast<qsizetype>(ASize));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImage image = reader.read();  // the image owns its pixels; the raw bytes may go
  return PictureFromImage(image);
}

Picture Picture::Filled(int AWidth, int AHeight, Color AColor) {
  if (AWidth <= 0 || AHeight <= 0) return {};
  // Filled in straight colour; PictureFromImage premultiplies it.
  QImage image(AWidth, AHeight, QImage::Format_ARGB32);
  image.fill(QColor::fromRgba(AColor));
  return PictureFromImage(image);
}

bool Picture::IsEmpty() const {
  return ImageOf(*this).isNull();
}
int Picture::Width() const {
  return ImageOf(*this).width();
}
int Picture::Height() const {
  return ImageOf(*this).height();
}
uint64_t Picture::CacheKey() const {
  return fImpl ? fImpl->Key : 0;
}

Color Picture::Pixel(int AX, int AY) const {
  const QImage& image = ImageOf(*this);
  if (image.isNull() || !image.valid(AX, AY)) return 0;
  // Pixels are stored premultiplied and are converted back to straight ARGB here.
  return qUnpremultiply(image.pixel(AX, AY));
}

std::string Picture::EncodePng() const {
  const QImage& image = ImageOf(*this);
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

}  // namespace tunesorter::ui
