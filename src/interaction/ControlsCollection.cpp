/*
 * Keeps a static table that pairs each block number with its control in the main window and in the
 * play-list window. Bind fills the table by looking up the names in kBlockNames and writes each
 * block number into its control's tag, so lookups work in both directions. The active window is
 * found by scanning the window list, and that scan is moved onto the main thread when it is called
 * from another thread. AttachEffects puts four named glow effects on each block control, and the
 * switch methods turn them on and off, then repaint or restack the controls.
 */
#include "interaction/ControlsCollection.h"

#include <memory>

#include "framework/Exceptions.h"
#include "platform/MainThread.h"
#include "platform/ui/Effect.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shapes.h"
#include "views/ColorScheme.h"
#include "views/FormExt.h"

namespace tunesorter {

namespace {

// Passed as the unit with every assertion raised in this file.
constexpr const char* kUnitName = "ControlsCollectionUnit";

// One entry per block and per window; an empty name means that window has no control for the
// block, and Bind skips it.
struct TBlockNames {
  const char* Main;
  const char* PlayList;
};

// Index = block. Block 26 (a composition row) is not in the table.
constexpr TBlockNames kBlockNames[TControlsCollection::kBlockCount] = {
    {"", ""},
    {"ccPlay", "ccPlay"},
    {"rcTopLeft", "rcTopLeft"},
    {"rcTopRight", "rcTopRight"},
    {"rcBottomLeft", "rcBottomLeft"},
    {"rcBottomRight", "rcBottomRight"},
    {"rcNextTrack", "rcNextTrack"},
    {"rcNextNSeconds", "rcNextNSeconds"},
    {"rcPrevTrack", "rcPrevTrack"},
    {"rcPrevNSeconds", "rcPrevNSeconds"},
    {"rcTimeLineCaret", "rcTimeLineCaret"},
    {"rcTimeLine", "rcTimeLine"},
    {"rcVolumeCaret", "rcVolumeCaret"},
    {"rcVolume", "rcVolume"},
    {"ccClose", "ccClose"},
    {"ccRolldown", "ccRolldown"},
    {"ccBackToLastMainPath", "ccBackToLastMainPath"},
    {"ccChangeView", "ccChangeView"},
    {"ccCopyMode", "ccCopyMode"},
    {"ccMoveMode", "ccMoveMode"},
    {"ccMarkMode", "ccMarkMode"},
    {"ccDuplicateMode", "ccDuplicateMode"},
    {"ccSetOfPathsNumber1", "ccSetOfPathsNumber1"},
    {"ccSetOfPathsNumber2", "ccSetOfPathsNumber2"},
    {"ccSetOfPathsNumber3", "ccSetOfPathsNumber3"},
    {"ccSetOfPathsNumber4", "ccSetOfPathsNumber4"},
    {"", ""},
    {"", "rcCompositionsListBackground"},
    {"", "rcCompositionListTopLeftAngle"},
    {"", "rcCompositionListTopRightAngle"},
    {"", "rcCompositionListBottomLeftAngle"},
    {"", "rcCompositionListBottomRightAngle"},
    {"rcInfoPanel", "rcInfoPanel"},
    {"ccSound", "ccSound"},
    {"lblComposition", ""},
    {"lblFileName", ""},
    {"ccRemoteControlConnection", "ccRemoteControlConnection"},
    {"lblCurrentCompositionTime", "lblCurrentCompositionTime"},
};

// A missing form counts as unnamed, so callers can pass a lookup result straight in.
bool IsNamed(const ui::Form* AForm, const char* AName) {
  return AForm != nullptr && AForm->Name() == AName;
}

// The window list belongs to the main thread: another thread reads it there.
ui::Form* OnMainThread(ui::Form* (*AFind)()) {
  // From any other thread the scan runs through Synchronize; the lambda writes into the local
  // found, which is returned once Synchronize returns.
  if (MainThread::IsMainThread()) return AFind();
  ui::Form* found = nullptr;
  MainThread::Synchronize([&found, AFind] { found = AFind(); });
  return found;
}

// The active window without the assertion: none when neither window exists. Main thread.
ui::Form* FindActiveFormHere() {
  const auto& forms = ui::Forms();
  ui::Form* main = nullptr;
  // Scans from the newest window back: the first play-list window met wins at once, and otherwise
  // the newest main window is kept. [frmMain, frmPlayList] gives the play-list window, [frmMain]
  // gives frmMain, and an empty list gives none.
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if (IsNamed(*it, TControlsCollection::kPlayListWindowName)) return *it;
    if (IsNamed(*it, TControlsCollection::kMainWindowName) && main == nullptr) main = *it;
  }
  return main;
}

// A forward scan, so the oldest window named frmMain is returned.
ui::Form* FindMainFormHere() {
  for (ui::Form* form : ui::Forms())
    if (IsNamed(form, TControlsCollection::kMainWindowName)) return form;
  return nullptr;
}

ui::Form* FindActiveForm() {
  return OnMainThread(FindActiveFormHere);
}
ui::Form* FindMainForm() {
  return OnMainThread(FindMainFormHere);
}

// Every effect starts disabled at full opacity, and the control takes ownership of it. The
// switches later find it by AName.
void AddEffect(ui::Control& AControl, const char* AName, ui::GlowKind AKind, float ASoftness,
               ui::Color AColor) {
  auto effect = std::make_unique<ui::Effect>(AName, AKind);
  effect->SetOpacity(1.0f);
  effect->SetSoftness(ASoftness);
  effect->SetGlowColor(AColor);
  effect->SetEnabled(false);
  AControl.AddComponent(std::move(effect));
}

}  // namespace

// Static storage, so every entry is null until Bind fills it.
std::array<TControlsCollection::TEntry, TControlsCollection::kBlockCount>
    TControlsCollection::fTable{};

// An out-of-range block gives the same empty name as a window that lacks the block.
const char* TControlsCollection::MainControlName(int ABlock) {
  return (ABlock >= 0 && ABlock < kBlockCount) ? kBlockNames[ABlock].Main : "";
}

const char* TControlsCollection::PlayListControlName(int ABlock) {
  return (ABlock >= 0 && ABlock < kBlockCount) ? kBlockNames[ABlock].PlayList : "";
}

void TControlsCollection::Init() {
  // Forgets every binding; the tags already written on the controls are left as they are.
  fTable.fill(TEntry{});
}

void TControlsCollection::Bind(ui::Form* AParentForm) {
  if (AParentForm == nullptr) return;
  const bool main = IsNamed(AParentForm, kMainWindowName);
  const bool playList = IsNamed(AParentForm, kPlayListWindowName);
  // Windows with any other name are ignored completely.
  if (!main && !playList) return;
  // Block 0 is never bound, so its entry stays empty and no control is tagged 0 here.
  for (int block = 1; block < kBlockCount; ++block) {
    const char* name = main ? kBlockNames[block].Main : kBlockNames[block].PlayList;
    if (*name == '\0') continue;
    ui::Control* control = AParentForm->FindDeep(name);
    // A name that is missing from the window leaves the earlier entry in place rather than
    // clearing it.
    if (control == nullptr) continue;
    (main ? fTable[block].Main : fTable[block].PlayList) = control;
    control->SetTag(block);
  }
}

ui::Form* TControlsCollection::ActiveFormOrNone() {
  return FindActiveForm();
}

ui::Form* TControlsCollection::ActiveForm() {
  ui::Form* form = FindActiveForm();
  if (form == nullptr) RaiseAssertion("Active form is nil", kUnitName);
  return form;
}

TThreadFactory& TControlsCollection::ActiveThreadFactory() {
  // The factory exists only on a TFormExt, so any other active window is rejected.
  auto* window = dynamic_cast<TFormExt*>(ActiveForm());
  if (window == nullptr) RaiseAssertion("Active form has no thread factory", kUnitName);
  return window->ThreadFactory();
}

ui::Control* TControlsCollection::BlockControl(int ABlock, ui::Form* AWindow) {
  // Block 0 and out-of-range blocks give none. With no AWindow the active window is used, and
  // ActiveForm raises when no window exists. A window with neither name also gives none.
  if (ABlock <= 0 || ABlock >= kBlockCount) return nullptr;
  ui::Form* window = AWindow ? AWindow : ActiveForm();
  if (IsNamed(window, kPlayListWindowName)) return fTable[ABlock].PlayList;
  if (IsNamed(window, kMainWindowName)) return fTable[ABlock].Main;
  return nullptr;
}

ui::Control* TControlsCollection::BlockToControl(int ABlock) {
  return BlockControl(ABlock);
}

int TControlsCollection::ControlToBlock(const ui::Control* AControl) {
  // An empty control maps to 0 before the search, so an empty control never raises.
  if (AControl == nullptr) return 0;
  // Searching from the highest block down means a control stored under two blocks reports the
  // higher one. A non-null control never matches block 0, whose entry stays null.
  for (int block = kBlockCount - 1; block >= 0; --block)
    if (fTable[block].Main == AControl || fTable[block].PlayList == AControl) return block;
  RaiseAssertion("Control not found", kUnitName);
}

bool TControlsCollection::BlockHasEffects(int ABlock) {
  // The set follows the numeric order of the block constants, so renumbering them changes which
  // blocks get effects.
  return (ABlock >= block::kPlay && ABlock <= block::kTimeLineCaret) ||
         ABlock == block::kVolumeCaret ||
         (ABlock >= block::kClose && ABlock <= block::kSetOfPaths4) ||
         (ABlock >= block::kCompositionsListBackground && ABlock <= block::kSound);
}

void TControlsCollection::AttachEffects(ui::Form* AWindow) {
  if (AWindow == nullptr) return;
  // Effects are added and never removed, so each call puts another set on the same controls.
  for (int block = 1; block < kBlockCount; ++block) {
    if (!BlockHasEffects(block)) continue;
    ui::Control* control = BlockControl(block, AWindow);
    // A block that is not bound in this window is skipped.
    if (control == nullptr) continue;
    AddEffect(*control, geFocusShadow, ui::GlowKind::Inner, 1.0f, FocusColor());
    AddEffect(*control, geClick, ui::GlowKind::Outer, 1.0f, ClickColor());
    AddEffect(*control, geLighter, ui::GlowKind::Inner, 1.0f, LighterColor());
    // The colours are read from the scheme now. Only SetLighter changes a colour later, and the
    // mark glow is softer at 0.7.
    AddEffect(*control, geMark, ui::GlowKind::Inner, 0.7f, MarkColor());
  }
}

void TControlsCollection::SwitchEffect(ui::Control* AControl, const char* AName, bool AEnabled) {
  if (AControl == nullptr) return;
  ui::Effect* effect = AControl->FindEffect(AName);
  if (effect == nullptr) return;
  effect->SetEnabled(AEnabled);
  // Updating the parent's effects makes the change visible without waiting for another redraw.
  effect->UpdateParentEffects();
}

void TControlsCollection::SetFocusShadow(ui::Control* AControl, bool AEnabled) {
  // The check comes first, so a control without the effect causes no repaint. The repaint is of
  // the active window, which need not be the window holding the control.
  if (AControl == nullptr || AControl->FindEffect(geFocusShadow) == nullptr) return;
  SwitchEffect(AControl, geFocusShadow, AEnabled);
  if (ui::Form* form = FindActiveForm()) form->Repaint();
}

void TControlsCollection::SetClickGlow(ui::Control* AControl, bool AEnabled) {
  if (AControl == nullptr || AControl->FindEffect(geClick) == nullptr) return;
  SwitchEffect(AControl, geClick, AEnabled);
  // Switching on raises the glowing control. Switching off raises the play button of the active
  // window instead.
  if (AEnabled) {
    AControl->BringToFront();
  } else if (ui::Form* form = FindActiveForm()) {
    if (ui::Control* play = BlockControl(block::kPlay, form)) play->BringToFront();
  }
}

void TControlsCollection::SetLighter(ui::Control* AControl, ui::Color AColor, bool AEnabled) {
  if (AControl == nullptr) return;
  ui::Effect* effect = AControl->FindEffect(geLighter);
  if (effect == nullptr) return;
  // The colour is set before enabling, so the glow never shows with the old colour.
  effect->SetGlowColor(AColor);
  effect->SetEnabled(AEnabled);
  effect->UpdateParentEffects();
}

void TControlsCollection::SetMark(ui::Control* AControl, bool AEnabled) {
  SwitchEffect(AControl, geMark, AEnabled);
}

bool TControlsCollection::IsEffectEnabled(const ui::Control* AControl,
                                          const std::string& AEffectName) {
  if (AControl == nullptr) return false;
  const ui::Effect* effect = AControl->FindEffect(AEffectName);
  return effect != nullptr && effect->Enabled();
}

void TControlsCollection::BringToFrontWhere(ui::Form* AWindow, const char* AEffectName) {
  if (AWindow == nullptr) return;
  // Matches are collected first and raised afterwards, because raising a control reorders its
  // parent's children and would upset the index loop during the walk.
  std::vector<ui::Control*> lit;
  // Depth first, parents first. The composition rows (and what is in them) carry no effects:
  // a list of thousands of rows is passed over without a look inside.
  const auto collect = [&](const auto& ASelf, ui::Control& AControl) -> void {
    for (int i = 0; i < AControl.ChildCount(); ++i) {
      ui::Control& c = AControl.Child(i);
      // A row is skipped together with everything inside it.
      if (c.Tag() == block::kCompositionRow) continue;
      if (IsEffectEnabled(&c, AEffectName)) lit.push_back(&c);
      ASelf(ASelf, c);
    }
  };
  collect(collect, *AWindow);
  // Controls are raised in walk order, parents before children, so a lit child ends up above its
  // lit parent.
  for (ui::Control* c : lit) c->BringToFront();
}

void TControlsCollection::BringLightedToFront(ui::Form* AWindow) {
  BringToFrontWhere(AWindow, geLighter);
}

void TControlsCollection::BringMarkedToFront(ui::Form* AWindow) {
  BringToFrontWhere(AWindow, geMark);
}

ui::Form* TControlsCollection::OwnerForm(const ui::Control* AControl) {
  // The main window is also the answer for an empty control.
  if (AControl != nullptr)
    if (ui::Form* form = AControl->OwnerForm()) return form;
  return FindMainForm();
}

bool TControlsCollection::IsCursorOverControl(const ui::Control* AControl) {
  if (AControl == nullptr) return false;
  const ui::PointF cursor = ui::CursorPos();
  const ui::PointF local = AControl->ScreenToLocal(cursor);
  const ui::RectF screenRect =
      ui::RectF::FromPosSize(AControl->LocalToScreen({0, 0}), AControl->Size());
  // The first check is the on-screen bounding box; a label counts as hit anywhere inside it.
  if (screenRect.IsEmpty() || !screenRect.Contains(cursor)) return false;
  if (AControl->Kind() == ui::ControlKind::Label) return true;

  const ui::Control* source = AControl;
  // For a composition row that is not itself a rectangle or circle, the test uses its
  // "recBackground" child. If that child is missing, the cast below yields none and the answer is
  // false.
  if (AControl->Tag() == block::kCompositionRow && AControl->Kind() != ui::ControlKind::Rectangle &&
      AControl->Kind() != ui::ControlKind::Circle)
    source = AControl->FindChild("recBackground");
  const auto* shape = dynamic_cast<const ui::Shape*>(source);
  // Only shapes filled with a picture can be hit; any other control answers false.
  if (shape == nullptr || shape->GetFillKind() != ui::FillKind::Picture) return false;
  // The visible pixel: inside the outline and not transparent in the picture.
  const ui::PointF at = source == AControl ? local : source->ScreenToLocal(cursor);
  return shape->OutlineContains(at) && ui::PictureHits(shape->FillPicture(), shape->Size(), at);
}

ui::Control* TControlsCollection::FindControlDeep(ui::Control* AControl, const std::string& AName) {
  if (AControl == nullptr) return nullptr;
  // The control itself is checked before its descendants.
  if (AControl->Name() == AName) return AControl;
  return AControl->FindDeep(AName);
}

}  // namespace tunesorter
