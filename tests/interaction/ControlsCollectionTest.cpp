/*
 * Tests for TControlsCollection, a static table between block numbers and named controls in the
 * main window and the play-list window. They cover lookup in both directions, which window is
 * active, assertion texts, the glow effects attached to listed blocks, z-order switches, hit tests
 * against picture pixels, owner-window lookup, and reaching the active window's thread factory
 * from worker threads. Its state is global, so each fixture reinitialises and binds before use and
 * reinitialises again afterwards.
 */
#include "interaction/ControlsCollection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QImage>
#include <QPainter>

#include "framework/Exceptions.h"
#include "platform/ui/Effect.h"
#include "platform/ui/PictureAccess.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"
#include "support/PlayerWindow.h"
#include "views/ColorScheme.h"
#include "views/MainFormLayout.h"

using namespace tunesorter;
using TCC = TControlsCollection;

namespace {

// A play-list window with one plain control per block it has, and a composition row.
std::unique_ptr<ui::Form> MakePlayList() {
  auto form = std::make_unique<ui::Form>();
  form->SetName("frmPlayList");
  // Blocks with an empty play-list name are skipped. Names beginning with 'l' become labels and
  // all others become rectangles, which gives hit tests a label to accept without a picture.
  for (int block = 1; block < TCC::kBlockCount; ++block) {
    const char* name = TCC::PlayListControlName(block);
    if (*name == '\0') continue;
    if (name[0] == 'l')
      form->Add<ui::Label>().SetName(name);
    else
      form->Add<ui::Rectangle>().SetName(name);
  }
  // The row carries the tag 26 without being part of the table; the tests use it to check that
  // ControlToBlock goes by the table and not by tag.
  ui::Control& row = form->Add<ui::Control>();
  row.SetName("Composition_0");
  row.SetTag(26);
  return form;
}

std::unique_ptr<ui::Form> MakeMain() {
  auto form = std::make_unique<ui::Form>();
  MainFormLayout::Build(*form);
  return form;
}

template <class F>
std::string AssertionText(F AFunction, std::string* AUnit = nullptr) {
  try {
    AFunction();
  } catch (const EAssertionFailed& e) {
    if (AUnit) *AUnit = e.UnitName();
    return e.Message();
  }
  return "(nothing raised)";
}

ui::Picture DiscPicture(int ASize) {
  // A premultiplied image filled with transparency with an opaque disc drawn in, so the corners of
  // the square are fully transparent for hit tests.
  QImage image(ASize, ASize, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(180, 140, 60));
  p.setPen(Qt::NoPen);
  p.drawEllipse(0, 0, ASize, ASize);
  p.end();
  return ui::PictureFromImage(image);
}

struct Collection : ::testing::Test {
  std::unique_ptr<ui::Form> main = MakeMain();
  Collection() {
    // Init clears state left by an earlier test before the new main window is bound; the
    // destructor's Init leaves nothing pointing at this window once it is freed.
    TCC::Init();
    TCC::Bind(main.get());
  }
  ~Collection() override { TCC::Init(); }
};

}  // namespace

TEST_F(Collection, BlockTableBothWaysInTheMainWindow) {
  for (int block = 1; block < TCC::kBlockCount; ++block) {
    const std::string name = TCC::MainControlName(block);
    ui::Control* control = TCC::BlockToControl(block);
    // Blocks with no name in the main window have no control there, so the lookup gives nullptr
    // rather than an assertion.
    if (name.empty()) {
      EXPECT_EQ(control, nullptr) << block;
      continue;
    }
    ASSERT_NE(control, nullptr) << block;
    EXPECT_EQ(control->Name(), name);
    EXPECT_EQ(control->Tag(), block) << name;
    EXPECT_EQ(TCC::ControlToBlock(control), block) << name;
  }
  EXPECT_EQ(TCC::ControlToBlock(nullptr), 0);
  // A few accessors by name.
  EXPECT_EQ(TCC::PlayButton()->Name(), "ccPlay");
  EXPECT_EQ(TCC::VolumeBar()->Name(), "rcVolume");
  EXPECT_EQ(TCC::CurrentTimeLabel()->Name(), "lblCurrentCompositionTime");
  EXPECT_EQ(TCC::RemoteControlIndicator(main.get())->Name(), "ccRemoteControlConnection");
  EXPECT_EQ(TCC::CompositionsListBackground(), nullptr);
  EXPECT_EQ(TCC::TopLeftAngle(), nullptr);
  // Block numbers outside the mapped range also give nullptr rather than an assertion.
  EXPECT_EQ(TCC::BlockToControl(0), nullptr);
  EXPECT_EQ(TCC::BlockToControl(38), nullptr);
}

TEST_F(Collection, PlayListWindowWinsWhileItExists) {
  auto playList = MakePlayList();
  TCC::Bind(playList.get());
  // Created before the play list or after it, the main window does not win.
  auto laterMain = std::make_unique<ui::Form>();
  // The late frmMain is not bound, and the active form stays the play list; only an explicit
  // window argument, as in PlayButton(main), reaches the main window's controls.
  laterMain->SetName("frmMain");
  EXPECT_EQ(TCC::ActiveForm(), playList.get());
  EXPECT_EQ(TCC::BlockToControl(1), playList->FindChild("ccPlay"));
  EXPECT_EQ(TCC::PlayButton(main.get()), main->FindDeep("ccPlay"));
  EXPECT_EQ(TCC::TopRightAngle()->Name(), "rcCompositionListTopRightAngle");
  EXPECT_EQ(TCC::CompositionLabel(), nullptr) << "the play list has no title label";
  // Both windows' controls map back to their blocks.
  EXPECT_EQ(TCC::ControlToBlock(playList->FindChild("rcVolume")), 13);
  EXPECT_EQ(TCC::ControlToBlock(main->FindDeep("rcVolume")), 13);
  EXPECT_EQ(TCC::ControlToBlock(playList->FindChild("rcCompositionListBottomRightAngle")), 31);
  // A composition row carries tag 26 but is not in the table.
  EXPECT_EQ(AssertionText([&] { TCC::ControlToBlock(playList->FindChild("Composition_0")); }),
            "Control not found");
  laterMain.reset();

  playList.reset();
  EXPECT_EQ(TCC::ActiveForm(), main.get());
  EXPECT_EQ(TCC::BlockToControl(1), main->FindDeep("ccPlay"));
  // Once the play list is gone, the corner blocks 27 to 31, which exist only in the play list,
  // have no control.
  for (int block = 27; block <= 31; ++block) EXPECT_EQ(TCC::BlockToControl(block), nullptr);
}

TEST_F(Collection, AssertionTexts) {
  ui::Rectangle loose;
  std::string unit;
  // A control that belongs to no window fails the reverse lookup with an assertion that names the
  // unit.
  EXPECT_EQ(AssertionText([&] { TCC::ControlToBlock(&loose); }, &unit), "Control not found");
  EXPECT_EQ(unit, "ControlsCollectionUnit");
  // With the main window freed there is no active form, and both ActiveForm and BlockToControl
  // assert instead of returning nullptr.
  main.reset();
  unit.clear();
  EXPECT_EQ(AssertionText([] { TCC::ActiveForm(); }, &unit), "Active form is nil");
  EXPECT_EQ(unit, "ControlsCollectionUnit");
  EXPECT_EQ(AssertionText([] { TCC::BlockToControl(1); }), "Active form is nil");
}

TEST_F(Collection, EffectsOnTheListedBlocksOnly) {
  TSchemeColors colors{};
  colors.Focus = 0xFF112233;
  colors.Click = 0xFF445566;
  colors.Lighter = 0xFF778899;
  colors.Mark = 0xFFAABBCC;
  // The scheme colours are set before AttachEffects because the effects take their glow colours
  // from the scheme at attach time.
  SetSchemeColors(colors);
  TCC::AttachEffects(main.get());
  for (int block = 1; block < TCC::kBlockCount; ++block) {
    ui::Control* control = TCC::BlockToControl(block);
    if (!control) continue;
    const bool expected = TCC::BlockHasEffects(block);
    // Every listed block gets exactly the four effects below, and any other block gets none.
    EXPECT_EQ(control->Effects().size(), expected ? 4u : 0u) << control->Name();
  }
  EXPECT_FALSE(TCC::BlockHasEffects(11));
  EXPECT_FALSE(TCC::BlockHasEffects(13));
  EXPECT_FALSE(TCC::BlockHasEffects(26));
  ui::Control* corner = TCC::TopLeftArea();
  struct {
    const char* name;
    ui::GlowKind kind;
    float softness;
    ui::Color color;
  } expected[] = {{"geFocusShadow", ui::GlowKind::Inner, 1.0f, 0xFF112233},
                  {"geClick", ui::GlowKind::Outer, 1.0f, 0xFF445566},
                  {"geLighter", ui::GlowKind::Inner, 1.0f, 0xFF778899},
                  {"geMark", ui::GlowKind::Inner, 0.7f, 0xFFAABBCC}};
  // All four effects are attached disabled at full opacity; only the mark has the softer 0.7.
  for (const auto& e : expected) {
    ui::Effect* effect = corner->FindEffect(e.name);
    ASSERT_NE(effect, nullptr) << e.name;
    EXPECT_EQ(effect->Kind(), e.kind) << e.name;
    EXPECT_FLOAT_EQ(effect->Softness(), e.softness) << e.name;
    EXPECT_FLOAT_EQ(effect->Opacity(), 1.0f) << e.name;
    EXPECT_EQ(effect->GlowColor(), e.color) << e.name;
    EXPECT_FALSE(effect->Enabled()) << e.name;
  }
}

TEST_F(Collection, SwitchesAndZOrder) {
  TCC::AttachEffects(main.get());
  ui::Control* corner = TCC::TopLeftArea();
  ui::Control* next = TCC::NextTrackButton();
  ui::Control* play = TCC::PlayButton();
  auto front = [&] { return main->ChildList().back(); };

  TCC::SetClickGlow(corner, true);
  EXPECT_TRUE(TCC::IsEffectEnabled(corner, "geClick"));
  EXPECT_EQ(front(), corner);
  // Turning the click glow off, on any control, brings the play button to the front.
  TCC::SetClickGlow(next, false);  // on any control: the play button comes to the front
  EXPECT_EQ(front(), play);
  TCC::SetClickGlow(corner, false);
  EXPECT_FALSE(TCC::IsEffectEnabled(corner, "geClick"));

  TCC::SetFocusShadow(corner, true);
  EXPECT_TRUE(TCC::IsEffectEnabled(corner, "geFocusShadow"));
  TCC::SetLighter(next, 0xFF00FF00, true);
  EXPECT_TRUE(TCC::IsEffectEnabled(next, "geLighter"));
  EXPECT_EQ(next->FindEffect("geLighter")->GlowColor(), 0xFF00FF00u);
  TCC::SetMark(corner, true);
  // Each of these brings the control with the given effect enabled to the front, so the last call
  // decides which one ends up in front.
  TCC::BringLightedToFront(main.get());
  EXPECT_EQ(front(), next);
  TCC::BringMarkedToFront(main.get());
  EXPECT_EQ(front(), corner);

  // Nothing happens for controls without effects, none, or unknown effect names.
  ui::Control* timeLine = TCC::TimeLine();
  TCC::SetMark(timeLine, true);
  TCC::SetClickGlow(timeLine, true);
  TCC::SetLighter(nullptr, 0, true);
  EXPECT_FALSE(TCC::IsEffectEnabled(timeLine, "geMark"));
  EXPECT_FALSE(TCC::IsEffectEnabled(nullptr, "geMark"));
  EXPECT_FALSE(TCC::IsEffectEnabled(corner, "geSomething"));
  // None of the no-op calls above changed the z-order.
  EXPECT_EQ(front(), corner);
}

TEST_F(Collection, CursorOverAVisiblePixelOnly) {
  main->SetWindowPos(200, 100);
  auto* play = static_cast<ui::Circle*>(TCC::PlayButton());  // 200 x 200 at (310, 126)
  play->SetFillPicture(DiscPicture(200));
  // Cursor positions are given in the button's local space and converted to screen space, so the
  // window position does not matter to the cases.
  const ui::PointF origin = play->LocalToScreen({0, 0});
  struct {
    ui::PointF local;
    bool over;
  } cases[] = {{{100, 100}, true},  // centre
               {{6, 6}, false},     // transparent corner inside the bounding rectangle
               {{194, 194}, false}, {{100, 2}, true},  // the top of the disc
               {{-5, 100}, false},                     // outside
               {{200, 100}, false}};                   // the right edge is outside
  for (const auto& c : cases) {
    ui::SetCursorPos(origin + c.local);
    EXPECT_EQ(TCC::IsCursorOverControl(play), c.over) << c.local.X << "," << c.local.Y;
  }
  // Without a picture (only a colour) a shape never counts; a label always does.
  ui::SetCursorPos(origin + ui::PointF{100, 100});
  // A plain fill colour replaces the picture, and with no picture a shape never counts as hit.
  play->SetFillColor(0xFFFFFFFF);
  EXPECT_FALSE(TCC::IsCursorOverControl(play));
  ui::Control* title = TCC::CompositionLabel();
  ui::SetCursorPos(title->LocalToScreen({3, 3}));
  EXPECT_TRUE(TCC::IsCursorOverControl(title));
  EXPECT_FALSE(TCC::IsCursorOverControl(nullptr));

  // A composition row is judged by its background's picture.
  auto playList = MakePlayList();
  playList->SetWindowPos(0, 0);
  ui::Control* row = playList->FindChild("Composition_0");
  row->SetBounds(10, 10, 100, 40);
  auto& background = row->Add<ui::Rectangle>();
  background.SetName("recBackground");
  background.SetBounds(0, 0, 100, 40);
  // Only the left 50 columns are opaque. The row sits at x 10, so screen x 20 lands on local x 10
  // (opaque, a hit) and screen x 90 lands on local x 80 (transparent, a miss).
  QImage half(100, 40, QImage::Format_ARGB32);
  half.fill(Qt::transparent);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) half.setPixel(x, y, qRgba(10, 20, 30, 255));
  background.SetFillPicture(ui::PictureFromImage(half));
  ui::SetCursorPos({20, 20});
  EXPECT_TRUE(TCC::IsCursorOverControl(row));
  ui::SetCursorPos({90, 20});
  EXPECT_FALSE(TCC::IsCursorOverControl(row));
}

TEST_F(Collection, OwnerFormAndDeepSearch) {
  ui::Control* label = main->FindDeep("lblTopLeftPath");
  EXPECT_EQ(TCC::OwnerForm(label), main.get());
  ui::Rectangle loose;
  // A control in no window falls back to the bound main window.
  EXPECT_EQ(TCC::OwnerForm(&loose), main.get()) << "no window: the main window";
  ui::Control* corner = TCC::TopLeftArea();
  // The search counts the starting control itself before looking through its descendants, and
  // returns nullptr when nothing matches or when there is no start.
  EXPECT_EQ(TCC::FindControlDeep(corner, "rcTopLeft"), corner);
  EXPECT_EQ(TCC::FindControlDeep(corner, "lblTopLeftPath"), label);
  EXPECT_EQ(TCC::FindControlDeep(main.get(), "rcTimeLineCaret"), TCC::TimeLineCaret());
  EXPECT_EQ(TCC::FindControlDeep(corner, "lblTopRightPath"), nullptr);
  EXPECT_EQ(TCC::FindControlDeep(nullptr, "x"), nullptr);
}

namespace tunesorter::testing {
namespace {

class ActiveThreadFactoryTest : public PlayerWindowTest {};

// ActiveThreadFactory returns the thread factory of the active window. Renaming the window leaves
// no active window, and that is refused. The name is restored before the plain window is made, so
// the second refusal comes from the missing factory and not from a missing window.
TEST_F(ActiveThreadFactoryTest, IsTheFactoryOfTheActiveWindowAndRefusesAPlainWindow) {
  EXPECT_EQ(&TControlsCollection::ActiveThreadFactory(), &Window().ThreadFactory());
  Window().SetName("frmOther");
  try {
    TControlsCollection::ActiveThreadFactory();
    FAIL() << "no active window must be refused";
  } catch (const EAssertionFailed& error) {
    EXPECT_NE(std::string(error.what()).find("Active form is nil"), std::string::npos);
  }
  Window().SetName(TControlsCollection::kMainWindowName);
  // A bare Form given the play-list name becomes the active window, because the play list wins,
  // yet it has no thread factory.
  ui::Form plain;
  plain.SetName(TControlsCollection::kPlayListWindowName);
  try {
    TControlsCollection::ActiveThreadFactory();
    FAIL() << "a window without a factory must be refused";
  } catch (const EAssertionFailed& error) {
    EXPECT_NE(std::string(error.what()).find("Active form has no thread factory"),
              std::string::npos);
  }
}

}  // namespace
}  // namespace tunesorter::testing

namespace tunesorter::testing {
namespace {

class ActiveFormFromWorkerTest : public PlayerWindowTest {};

// ActiveFormOrNone called from a plain thread still finds the window, and returns nullptr when no
// window has an active name. The renames go through Synchronize, so they wait for the main thread.
TEST_F(ActiveFormFromWorkerTest, AWorkerFindsTheActiveWindowThroughTheMainThread) {
  ui::Form* fromWorker = nullptr;
  ui::Form* noneFromWorker = &Window();
  std::atomic<bool> done{false};
  std::thread worker([&] {
    fromWorker = TControlsCollection::ActiveFormOrNone();
    MainThread::Synchronize([&] { Window().SetName("frmOther"); });
    noneFromWorker = TControlsCollection::ActiveFormOrNone();
    MainThread::Synchronize([&] { Window().SetName(TControlsCollection::kMainWindowName); });
    done = true;
  });
  // The main thread must keep being served here so the worker's Synchronize calls can finish; the
  // join comes only after done is set.
  EXPECT_TRUE(WaitUntil([&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(fromWorker, &Window());
  EXPECT_EQ(noneFromWorker, nullptr);
}

}  // namespace
}  // namespace tunesorter::testing
