// The scheme generator: draws every picture of each scheme at the size of the control that
// wears it and packs them into "<folder>/<scheme>.mrf".
//
//   make_schemes <output folder> [--sheet <folder>]
//
// With --sheet it also writes one contact sheet per scheme (<scheme>-sheet.png) that shows
// every picture on a neutral ground, for looking at the result.
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "Faces.h"
#include "Sizes.h"
#include "views/SchemeFile.h"

namespace {

using namespace schemes;

std::string Png(const QImage& AImage) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  AImage.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
  return bytes.toStdString();
}

QImage ContactSheet(const Theme& ATheme,
                    const std::vector<std::pair<PictureSpec, QImage>>& APictures) {
  const int width = 1700, gap = 14;
  // Shelf packing in the order given.
  int x = gap, y = gap, shelf = 0;
  std::vector<QPoint> places;
  for (const auto& [spec, image] : APictures) {
    if (x + image.width() + gap > width) {
      x = gap;
      y += shelf + gap;
      shelf = 0;
    }
    places.emplace_back(x, y);
    x += image.width() + gap;
    shelf = std::max(shelf, image.height());
  }
  QImage sheet(width, y + shelf + gap, QImage::Format_ARGB32_Premultiplied);
  // Half the sheet dark and half light would split pictures; a mid tone suits all three.
  sheet.fill(ATheme.Kind == Style::Porcelain ? QColor(0xB8, 0xC4, 0xD2) : QColor(0x5A, 0x5E, 0x66));
  QPainter p(&sheet);
  for (std::size_t i = 0; i < APictures.size(); ++i) p.drawImage(places[i], APictures[i].second);
  return sheet;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_schemes <output folder> [--sheet <folder>]\n");
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  QString sheetDir;
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--sheet") sheetDir = QString::fromLocal8Bit(argv[i + 1]);
  if (!QDir().mkpath(outDir)) {
    std::fprintf(stderr, "make_schemes: cannot create %s\n", argv[1]);
    return 1;
  }
  const std::vector<PictureSpec> specs = PictureSizes();
  for (const Theme& theme : Themes()) {
    std::vector<tunesorter::SchemeFileEntry> entries;
    std::vector<std::pair<PictureSpec, QImage>> drawn;
    for (const PictureSpec& spec : specs) {
      QImage image = DrawPicture(theme, spec);
      entries.push_back({tunesorter::SchemeEntryName(spec.Window, spec.Image), Png(image)});
      drawn.emplace_back(spec, std::move(image));
    }
    const std::string path =
        (outDir + "/" + QString::fromStdString(theme.Name) + ".mrf").toStdString();
    std::string error;
    if (!tunesorter::WriteSchemeFile(path, theme.Colors, entries, &error)) {
      std::fprintf(stderr, "make_schemes: cannot write %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    if (!sheetDir.isEmpty()) {
      QDir().mkpath(sheetDir);
      ContactSheet(theme, drawn)
          .save(sheetDir + "/" + QString::fromStdString(theme.Name) + "-sheet.png");
    }
  }
  return 0;
}
