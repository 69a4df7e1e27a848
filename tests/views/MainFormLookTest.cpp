// The main window as the user sees it: built from its layout, with the start-up's clearing
// of fills and label colours, its effects and a scheme applied, painted into a window.
// Set TS_SHOT_DIR to keep the pictures (one PNG per scheme).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPixmap>

#include "interaction/ControlsCollection.h"
#include "platform/ui/FormWidget.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "views/ColorScheme.h"
#include "views/MainFormLayout.h"

using namespace tunesorter;

namespace {

// Creates the form's host before reading Host(), grabs the host widget as an image and converts it
// to ARGB32, so qAlpha reads a real alpha value for every pixel.
QImage Paint(ui::Form& AForm) {
  AForm.CreateHost();
  return static_cast<ui::FormWidget*>(AForm.Host())
      ->grab()
      .toImage()
      .convertToFormat(QImage::Format_ARGB32);
}

// Counts the pixels whose alpha is above zero; for the 820 by 444 window the count runs from 0 to
// 364080.
int OpaquePixels(const QImage& AImage) {
  int n = 0;
  for (int y = 0; y < AImage.height(); ++y)
    for (int x = 0; x < AImage.width(); ++x) n += qAlpha(AImage.pixel(x, y)) > 0;
  return n;
}

}  // namespace

// Dresses the window as the start-up does, but with no scheme, and expects nothing in the grab to
// be opaque.
TEST(MainFormLook, BareWindowIsInvisibleUntilASchemeDressesIt) {
  ui::Form form;
  MainFormLayout::Build(form);
  TColorScheme::SetLabelColor(form, 0x0096009B);
  form.ForEach([](ui::Control& c) {
    if (auto* shape = dynamic_cast<ui::Shape*>(&c)) shape->SetFillColor(0);
  });
  // The connection indicator is hidden before painting, because the test demands that not one
  // pixel is opaque.
  form.FindDeep("ccRemoteControlConnection")->SetVisible(false);
  const QImage bare = Paint(form);
  ASSERT_EQ(bare.size(), QSize(820, 444));
  EXPECT_EQ(OpaquePixels(bare), 0) << "no scheme: nothing shows";
}

// Skips when the Faces folder under TS_PROGRAM_DIR holds no .mrf file; otherwise each scheme gets
// a fresh form, dressed in the same order as the start-up.
TEST(MainFormLook, EachSchemeCoversTheControlsWithPicturesOfTheirSize) {
  const QString program = qEnvironmentVariable("TS_PROGRAM_DIR");
  QDir faces(program + "/Accessories/Faces");
  const QStringList schemes = faces.entryList({"*.mrf"}, QDir::Files);
  if (schemes.isEmpty()) GTEST_SKIP() << "no schemes built";
  // The folder is given with a trailing slash.
  TColorScheme::SetFacesFolder(faces.absolutePath().toStdString() + "/");
  for (const QString& file : schemes) {
    // completeBaseName drops only the last suffix, so "Dark.blue.mrf" gives the scheme name
    // "Dark.blue".
    const std::string name = QFileInfo(file).completeBaseName().toStdString();
    ui::Form form;
    MainFormLayout::Build(form);
    // Init runs before Bind so that each scheme starts from an empty collection rather than from
    // the previous form.
    TControlsCollection::Init();
    TControlsCollection::Bind(&form);
    TColorScheme::SetLabelColor(form, 0x0096009B);
    form.ForEach([](ui::Control& c) {
      if (auto* shape = dynamic_cast<ui::Shape*>(&c)) shape->SetFillColor(0);
    });
    // Effects are attached after the fills are cleared and before the scheme is applied, as in the
    // start-up.
    TControlsCollection::AttachEffects(&form);
    TColorScheme::Apply(form, name);
    // One corner lit and one marked, as while sorting.
    TControlsCollection::SetMark(form.FindDeep("rcTopRight"), true);
    TControlsCollection::SetFocusShadow(form.FindDeep("rcBottomLeft"), true);
    TControlsCollection::SetMark(form.FindDeep("ccMoveMode"), true);
    TControlsCollection::SetMark(form.FindDeep("ccSetOfPathsNumber1"), true);

    // Every row of the scheme image table must name a shape whose picture is not empty and has the
    // shape's own width and height.
    for (const TSchemeImage& row : SchemeImageTable()) {
      auto* shape = dynamic_cast<ui::Shape*>(form.FindDeep(row.Control));
      ASSERT_NE(shape, nullptr) << row.Control;
      const ui::Picture& picture = shape->FillPicture();
      EXPECT_FALSE(picture.IsEmpty()) << name << " " << row.Image;
      EXPECT_EQ(picture.Width(), shape->Width()) << name << " " << row.Image;
      EXPECT_EQ(picture.Height(), shape->Height()) << name << " " << row.Image;
    }
    auto* label = dynamic_cast<ui::Label*>(form.FindDeep("lblTopLeftPath"));
    EXPECT_GT(ui::AlphaOf(label->FontColor()), 0) << name << ": labels readable";

    const QImage image = Paint(form);
    // More than a quarter of the window, 820 * 444 / 4 = 91020 pixels, must be opaque.
    EXPECT_GT(OpaquePixels(image), 820 * 444 / 4) << name;
    const QString dir = qEnvironmentVariable("TS_SHOT_DIR");
    if (!dir.isEmpty()) image.save(dir + "/" + QString::fromStdString(name) + ".png");
  }
  // Resets the shared faces folder and the collection so that later tests start clean.
  TColorScheme::SetFacesFolder({});
  TControlsCollection::Init();
}
