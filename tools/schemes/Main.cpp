// The scheme generator: draws every picture of each scheme at the size of the control that
// wears it and packs them into "<folder>/<scheme>.mrf".
//
//   make_schemes <output folder> [--sheet <folder>]
//
// With --sheet it also writes one contact sheet per scheme (<scheme>-sheet.png) that shows
// every picture on a neutral ground, and a preview of the main window (<scheme>-main.png),
// for looking at the result.
#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Faces.h"
#include "Sizes.h"
#include "views/MainFormLayout.h"
#include "views/SchemeFile.h"

namespace {

using namespace schemes;

// Encodes the image as PNG into a byte string held in memory. Converting to ARGB32 first hands the
// encoder straight rather than premultiplied alpha.
std::string Png(const QImage& AImage) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  AImage.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
  return bytes.toStdString();
}

QImage ContactSheet(const Theme& ATheme,
                    const std::vector<std::pair<PictureSpec, QImage>>& APictures) {
  // Places pictures left to right on a 1700-pixel row with 14-pixel gaps. When the next picture
  // would pass the margin, a new shelf starts below the tallest picture so far. With pictures 800
  // and 900 wide, the second would end at 828 + 900 + 14 = 1742, so it opens a new shelf.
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
  // The height is the last shelf's top plus its tallest picture and one gap.
  QImage sheet(width, y + shelf + gap, QImage::Format_ARGB32_Premultiplied);
  // Half the sheet dark and half light would split pictures; a mid tone suits all three.
  sheet.fill(ATheme.Kind == Style::Porcelain ? QColor(0xB8, 0xC4, 0xD2) : QColor(0x5A, 0x5E, 0x66));
  QPainter p(&sheet);
  for (std::size_t i = 0; i < APictures.size(); ++i) p.drawImage(places[i], APictures[i].second);
  return sheet;
}

// The main window as its layout places the pictures, over a desktop-like ground.
QImage MainPreview(const Theme& ATheme,
                   const std::vector<std::pair<PictureSpec, QImage>>& APictures) {
  using tunesorter::MainFormLayout;
  const auto layout = MainFormLayout::Controls();
  // Leaves a 20-pixel margin around the client area; the translate below shifts every control by
  // it.
  QImage preview(MainFormLayout::kClientWidth + 40, MainFormLayout::kClientHeight + 40,
                 QImage::Format_ARGB32_Premultiplied);
  QPainter p(&preview);
  QLinearGradient ground(0, 0, preview.width(), preview.height());
  ground.setColorAt(0, QColor(0x3C, 0x4A, 0x5E));
  ground.setColorAt(1, QColor(0x16, 0x1C, 0x26));
  p.fillRect(preview.rect(), ground);
  p.translate(20, 20);
  // Layout positions are relative to the parent, so this adds the offsets of each ancestor, found
  // by name. A parent name missing from the layout ends the walk.
  auto absolute = [&](const MainFormLayout::ControlInfo& AInfo) {
    QPointF at(AInfo.X, AInfo.Y);
    for (std::string parent = AInfo.Parent; !parent.empty();) {
      const auto up = std::find_if(layout.begin(), layout.end(),
                                   [&](const auto& AOther) { return AOther.Name == parent; });
      if (up == layout.end()) break;
      at += QPointF(up->X, up->Y);
      parent = up->Parent;
    }
    return at;
  };
  // Looks only at the main window's pictures. Returns null when no picture of that name was drawn,
  // and the control is then left blank.
  auto picture = [&](const std::string& AImage) -> const QImage* {
    for (const auto& [spec, image] : APictures)
      if (spec.Window == "frmMain" && spec.Image == AImage) return &image;
    return nullptr;
  };
  // Maps controls to the picture they show; the play control shows its pause picture. Labels
  // outside this map get sample text, and other unmapped controls stay empty.
  const std::map<std::string, std::string> images = {
      {"ccPlay", "Pause.png"},
      {"ccSound", "Sound.png"},
      {"rcInfoPanel", "InfoPanel.png"},
      {"rcTopLeft", "TopLeft.png"},
      {"rcTopRight", "TopRight.png"},
      {"rcBottomLeft", "BottomLeft.png"},
      {"rcBottomRight", "BottomRight.png"},
      {"rcPrevTrack", "PrevTrack.png"},
      {"rcPrevNSeconds", "PrevNSeconds.png"},
      {"rcNextNSeconds", "NextNSeconds.png"},
      {"rcNextTrack", "NextTrack.png"},
      {"rcTimeLine", "TimeLine.png"},
      {"rcTimeLineCaret", "TimeLineCaret.png"},
      {"rcVolume", "Volume.png"},
      {"rcVolumeCaret", "VolumeCaret.png"},
      {"ccClose", "Close.png"},
      {"ccRolldown", "Rolldown.png"},
      {"ccSetOfPathsNumber1", "SetOfPathsNumber1.png"},
      {"ccSetOfPathsNumber2", "SetOfPathsNumber2.png"},
      {"ccSetOfPathsNumber3", "SetOfPathsNumber3.png"},
      {"ccSetOfPathsNumber4", "SetOfPathsNumber4.png"},
      {"ccChangeView", "ChangeView.png"},
      {"ccMarkMode", "MarkMode.png"},
      {"ccCopyMode", "CopyMode.png"},
      {"ccMoveMode", "MoveMode.png"},
      {"ccDuplicateMode", "DuplicateMode.png"},
      {"ccBackToLastMainPath", "BackToLastMainPath.png"}};
  p.setRenderHint(QPainter::Antialiasing);
  for (const auto& info : layout) {
    const QPointF at = absolute(info);
    const QRectF box(at, QSizeF(info.Width, info.Height));
    if (auto found = images.find(info.Name); found != images.end()) {
      if (const QImage* image = picture(found->second)) p.drawImage(box, *image);
    } else if (info.Kind == tunesorter::ui::ControlKind::Label) {
      p.setPen(QColor::fromRgba(ATheme.Colors.Font));
      QFont font = p.font();
      font.setPixelSize(13);
      p.setFont(font);
      // Labels whose name contains Path read "Not defined", centred. The composition and file
      // labels get their captions, and every other label shows a zero time, left-aligned.
      p.drawText(box,
                 Qt::AlignVCenter | (info.Name.find("Path") != std::string::npos ? Qt::AlignHCenter
                                                                                 : Qt::AlignLeft),
                 info.Name.find("Path") != std::string::npos ? "Not defined"
                 : info.Name == "lblComposition"             ? "Title:"
                 : info.Name == "lblFileName"                ? "File:"
                                                             : "00:00");
    }
  }
  return preview;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing text needs a QGuiApplication. The offscreen platform lets it start without a display
  // unless the caller already chose a platform.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_schemes <output folder> [--sheet <folder>]\n");
    return 2;
  }
  const QString outDir = QString::fromLocal8Bit(argv[1]);
  QString sheetDir;
  // Options are read from the second argument on. The last --sheet wins, and a --sheet with
  // nothing after it is ignored.
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--sheet") sheetDir = QString::fromLocal8Bit(argv[i + 1]);
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(outDir)) {
    std::fprintf(stderr, "make_schemes: cannot create %s\n", argv[1]);
    return 1;
  }
  // Fetched once and reused for every theme, so all schemes carry the same set of pictures at the
  // same sizes.
  const std::vector<PictureSpec> specs = PictureSizes();
  for (const Theme& theme : Themes()) {
    std::vector<tunesorter::SchemeFileEntry> entries;
    std::vector<std::pair<PictureSpec, QImage>> drawn;
    for (const PictureSpec& spec : specs) {
      QImage image = DrawPicture(theme, spec);
      // Each entry is named from its window and image and holds the PNG bytes. The decoded image
      // is kept for the contact sheet and the preview.
      entries.push_back({tunesorter::SchemeEntryName(spec.Window, spec.Image), Png(image)});
      drawn.emplace_back(spec, std::move(image));
    }
    const std::string path =
        (outDir + "/" + QString::fromStdString(theme.Name) + ".mrf").toStdString();
    std::string error;
    // The first theme that fails to write ends the run with status 1; scheme files written before
    // it remain on disk.
    if (!tunesorter::WriteSchemeFile(path, theme.Colors, entries, &error)) {
      std::fprintf(stderr, "make_schemes: cannot write %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
    if (!sheetDir.isEmpty()) {
      QDir().mkpath(sheetDir);
      ContactSheet(theme, drawn)
          .save(sheetDir + "/" + QString::fromStdString(theme.Name) + "-sheet.png");
      MainPreview(theme, drawn)
          .save(sheetDir + "/" + QString::fromStdString(theme.Name) + "-main.png");
    }
  }
  return 0;
}
