/*
 * Keeps the retained control tree. Each control owns its children and components through unique
 * pointers and registers itself under a process-wide serial, so weak references can find it. Every
 * geometric or visual change becomes a repaint request for the area it touched. Paint areas are
 * worked out in absolute coordinates: the code walks up through the parents, adds each scroll
 * offset, widens by outer glows and cuts by the clipping ancestors and the form. A request reaches
 * the form only when every ancestor is visible, the form has a host and no ancestor is inside a
 * BeginUpdate/EndUpdate pair.
 */
#include "platform/ui/Control.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/ui/Effect.h"
#include "platform/ui/Form.h"

namespace tunesorter::ui {

namespace {
// Antialiased edges at fractional places reach into the next pixel.
constexpr float kEdgeMargin = 1.0f;
// Serials start at 1 so that 0 can mean "no control" in ControlRef; each constructed control takes
// the next one, and none is handed out twice.
uint64_t gNextSerial = 1;
// A function-local static, so the registry exists before the first control is constructed.
std::unordered_map<uint64_t, Control*>& LiveControls() {
  static std::unordered_map<uint64_t, Control*> live;
  return live;
}
}  // namespace

// Registers at once so FromSerial finds the control for its whole life; the destructor erases the
// entry.
Control::Control(ControlKind AKind) : fKind(AKind), fSerial(gNextSerial++) {
  LiveControls()[fSerial] = this;
}

Control* Control::FromSerial(uint64_t ASerial) {
  auto& live = LiveControls();
  auto it = live.find(ASerial);
  return it == live.end() ? nullptr : it->second;
}

// The serial is erased first, so FromSerial already returns null for this control while its
// children and components are destroyed.
Control::~Control() {
  LiveControls().erase(fSerial);
  // Children first (front-most first), then the components.
  while (!fChildren.empty()) fChildren.pop_back();
  while (!fComponents.empty()) fComponents.pop_back();
}

// The parent is set before ChildrenChanged, so an override can place the new child by its index
// (the last, front-most one); the repaint then happens at the child's final place.
Control& Control::AddChild(std::unique_ptr<Control> AChild) {
  Control& ref = *AChild;
  ref.fParent = this;
  fChildren.push_back(std::move(AChild));
  ChildrenChanged(static_cast<int>(fChildren.size()) - 1);
  ref.Repaint();
  return ref;
}

std::unique_ptr<Control> Control::RemoveChild(Control& AChild) {
  auto it = std::find_if(fChildren.begin(), fChildren.end(),
                         [&](const auto& c) { return c.get() == &AChild; });
  if (it == fChildren.end()) return nullptr;
  // The area is taken before detaching, because afterwards the child's absolute rectangle no
  // longer includes this control's position and ParentsPaint is false.
  const RectF area = AChild.fVisible && AChild.ParentsPaint() ? AChild.PaintBounds() : RectF{};
  std::unique_ptr<Control> child = std::move(*it);
  const int index = static_cast<int>(it - fChildren.begin());
  fChildren.erase(it);
  child->fParent = nullptr;
  // The removed child's index: every child from there on moved one place down.
  ChildrenChanged(index);
  InvalidateArea(area);
  return child;
}

int Control::ChildIndex(const Control& AChild) const {
  for (std::size_t i = 0; i < fChildren.size(); ++i)
    if (fChildren[i].get() == &AChild) return static_cast<int>(i);
  return -1;
}

std::vector<Control*> Control::ChildList() const {
  std::vector<Control*> list;
  list.reserve(fChildren.size());
  for (const auto& c : fChildren) list.push_back(c.get());
  return list;
}

// Rotating moves this control to the end and shifts the ones after it down by one, so nothing
// before its old index moved. For A,B,C,D with this = B, the result is A,C,D,B and
// ChildrenChanged(1). A control that is already front-most does nothing.
void Control::BringToFront() {
  if (fParent == nullptr) return;
  auto& list = fParent->fChildren;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; });
  if (it == list.end() || it + 1 == list.end()) return;
  const int index = static_cast<int>(it - list.begin());
  std::rotate(it, it + 1, list.end());
  fParent->ChildrenChanged(index);
  Repaint();
}

// Rotating puts this control at index 0 and moves every child before it up by one. For A,B,C with
// this = C, the result is C,A,B, so everything from 0 on may have moved.
void Control::SendToBack() {
  if (fParent == nullptr) return;
  auto& list = fParent->fChildren;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == this; });
  if (it == list.end() || it == list.begin()) return;
  std::rotate(list.begin(), it, it + 1);
  fParent->ChildrenChanged(0);
  Repaint();
}

Form* Control::OwnerForm() const {
  for (const Control* c = this; c != nullptr; c = c->fParent)
    if (c->fKind == ControlKind::Form) return static_cast<Form*>(const_cast<Control*>(c));
  return nullptr;
}

Control* Control::FindChild(const std::string& AName) const {
  for (const auto& c : fChildren)
    if (c->Name() == AName) return c.get();
  return nullptr;
}

// Pre-order: a grandchild under the first child is found before a later direct child with the same
// name.
Control* Control::FindDeep(const std::string& AName) const {
  for (const auto& c : fChildren) {
    if (c->Name() == AName) return c.get();
    if (Control* found = c->FindDeep(AName)) return found;
  }
  return nullptr;
}

void Control::ForEach(const std::function<void(Control&)>& AProc) {
  AProc(*this);
  // A copy: the procedure may reorder the children.
  for (Control* c : ChildList()) c->ForEach(AProc);
}

Component& Control::AddComponent(std::unique_ptr<Component> AComponent) {
  Component& ref = *AComponent;
  ref.fOwner = this;
  fComponents.push_back(std::move(AComponent));
  return ref;
}

std::unique_ptr<Component> Control::RemoveComponent(Component& AComponent) {
  auto it = std::find_if(fComponents.begin(), fComponents.end(),
                         [&](const auto& c) { return c.get() == &AComponent; });
  if (it == fComponents.end()) return nullptr;
  std::unique_ptr<Component> component = std::move(*it);
  fComponents.erase(it);
  component->fOwner = nullptr;
  return component;
}

Component* Control::FindComponent(const std::string& AName) const {
  for (const auto& c : fComponents)
    if (c->Name() == AName) return c.get();
  return nullptr;
}

// Only effects count: a non-effect component with the name is skipped, and the search goes on.
Effect* Control::FindEffect(const std::string& AName) const {
  for (const auto& c : fComponents)
    if (c->Name() == AName)
      if (auto* effect = dynamic_cast<Effect*>(c.get())) return effect;
  return nullptr;
}

std::vector<Effect*> Control::Effects() const {
  std::vector<Effect*> list;
  for (const auto& c : fComponents)
    if (auto* effect = dynamic_cast<Effect*>(c.get())) list.push_back(effect);
  return list;
}

// The old paint bounds are taken before the move and the new ones after, so both the vacated place
// and the new one are repainted. Inside an update both are skipped, since EndUpdate covers them.
void Control::SetPosition(PointF APosition) {
  if (APosition == fPosition) return;
  const bool repaint = fVisible && ParentsPaint() && !IsUpdating();
  const RectF before = repaint ? PaintBounds() : RectF{};
  fPosition = APosition;
  if (!repaint) return;
  InvalidateArea(before);
  InvalidateArea(PaintBounds());
}

// Sizes are clamped to zero before comparing, so {-5, 10} on a 0×10 control changes nothing.
// Realign gets the old size so anchored children move by the difference. The look version rises
// because the glow image depends on the size.
void Control::SetSize(SizeF ASize) {
  ASize.Width = std::max(0.0f, ASize.Width);
  ASize.Height = std::max(0.0f, ASize.Height);
  if (ASize == fSize) return;
  const bool repaint = fVisible && ParentsPaint() && !IsUpdating();
  const RectF before = repaint ? PaintBounds() : RectF{};
  SizeF old = fSize;
  fSize = ASize;
  Realign(old);
  ++fLookVersion;
  if (!repaint) return;
  InvalidateArea(before);
  InvalidateArea(PaintBounds());
}

void Control::SetBounds(float AX, float AY, float AWidth, float AHeight) {
  SetPosition({AX, AY});
  SetSize({AWidth, AHeight});
}

// Realigning with the parent's current size makes the deltas zero, so only aligned children are
// placed and anchored ones keep their places.
void Control::SetAlign(Align AAlign) {
  fAlign = AAlign;
  if (fParent) fParent->Realign(fParent->fSize);
}

// Anchors only take effect at the parent's next resize; nothing moves now.
void Control::SetAnchors(ui::Anchors AAnchors) {
  fAnchors = AAnchors;
}

// Top children stack down from 0 and Bottom children up from the height, in child order. For
// anchored children, widening the parent by 40 widens a Left+Right child by 40, moves a Right-only
// child by 40, and moves a child with neither Left nor Right by 20.
void Control::Realign(SizeF AOldSize) {
  const float dw = fSize.Width - AOldSize.Width;
  const float dh = fSize.Height - AOldSize.Height;
  float top = 0;
  float bottom = fSize.Height;
  for (auto& child : fChildren) {
    Control& c = *child;
    switch (c.fAlign) {
      case Align::Top:
        c.fPosition = {0, top};
        c.SetSize({fSize.Width, c.fSize.Height});
        top += c.fSize.Height;
        break;
      case Align::Bottom:
        bottom -= c.fSize.Height;
        c.fPosition = {0, bottom};
        c.SetSize({fSize.Width, c.fSize.Height});
        break;
      case Align::Client:
        c.fPosition = {0, 0};
        c.SetSize(fSize);
        break;
      case Align::Center:
        c.fPosition = {(fSize.Width - c.fSize.Width) / 2, (fSize.Height - c.fSize.Height) / 2};
        break;
      case Align::None: {
        if (dw == 0 && dh == 0) break;
        PointF pos = c.fPosition;
        SizeF size = c.fSize;
        const Anchors& a = c.fAnchors;
        if (a.Left && a.Right)
          size.Width += dw;
        else if (a.Right)
          pos.X += dw;
        else if (!a.Left)
          pos.X += dw / 2;
        if (a.Top && a.Bottom)
          size.Height += dh;
        else if (a.Bottom)
          pos.Y += dh;
        else if (!a.Top)
          pos.Y += dh / 2;
        c.fPosition = pos;
        c.SetSize(size);
        break;
      }
    }
  }
}

// The parent's content offset adds the scroll: a child at Y 100 in a scroll box whose viewport is
// at Y 80 lies at Y 20 in the box.
PointF Control::LocalToParent(PointF APoint) const {
  PointF p = APoint + fPosition;
  if (fParent) p = p + fParent->ContentOffset();
  return p;
}

PointF Control::ParentToLocal(PointF APoint) const {
  PointF p = APoint - fPosition;
  if (fParent) p = p - fParent->ContentOffset();
  return p;
}

// Stops below the form, so the form's own position is never added; absolute means relative to its
// client area.
PointF Control::LocalToAbsolute(PointF APoint) const {
  PointF p = APoint;
  for (const Control* c = this; c != nullptr && c->fKind != ControlKind::Form; c = c->fParent)
    p = c->LocalToParent(p);
  return p;
}

// A plain subtraction works because every step of the conversion is a translation.
PointF Control::AbsoluteToLocal(PointF APoint) const {
  PointF origin = LocalToAbsolute({0, 0});
  return APoint - origin;
}

PointF Control::LocalToScreen(PointF APoint) const {
  PointF p = LocalToAbsolute(APoint);
  if (Form* form = OwnerForm()) p = p + PointF{float(form->Left()), float(form->Top())};
  return p;
}

PointF Control::ScreenToLocal(PointF APoint) const {
  PointF p = APoint;
  if (Form* form = OwnerForm()) p = p - PointF{float(form->Left()), float(form->Top())};
  return AbsoluteToLocal(p);
}

RectF Control::AbsoluteRect() const {
  return RectF::FromPosSize(LocalToAbsolute({0, 0}), fSize);
}

// The widest enabled outer glow wins, rounded up to whole pixels; inner glows add nothing.
// Softness 0.4 gives radius 6.6, extent 13.2, and 14 here.
float Control::OuterGlowExtent() const {
  float extent = 0;
  for (const auto& c : fComponents)
    if (const auto* effect = dynamic_cast<const Effect*>(c.get()))
      if (effect->Enabled() && effect->Kind() == GlowKind::Outer)
        extent = std::max(extent, std::ceil(effect->Extent()));
  return extent;
}

// The full range [0, ChildCount), so every child is painted and hit-tested.
void Control::ChildrenIn(const RectF&, int& AFirst, int& ALast) const {
  AFirst = 0;
  ALast = ChildCount();
}

// Recursive: each visible child adds its whole subtree; a hidden child and everything under it add
// nothing.
RectF Control::SubtreeBounds() const {
  const RectF own = AbsoluteRect();
  // Children cut to the control's rectangle add nothing to its widened rectangle.
  if (ClipsChildren()) return own.Inflated(OuterGlowExtent() + kEdgeMargin);
  RectF children;
  for (const auto& child : fChildren)
    if (child->fVisible) children = children.United(child->SubtreeBounds());
  return own.Inflated(OuterGlowExtent() + kEdgeMargin).United(children);
}

// The control's own rectangle cuts only when it is the form; its own clipping applies to its
// children, not its glow. The loop stops once the area is empty.
RectF Control::ClippedByAncestors(RectF AArea) const {
  for (const Control* c = this; c != nullptr && !AArea.IsEmpty(); c = c->fParent)
    if ((c != this && c->ClipsChildren()) || c->fKind == ControlKind::Form)
      AArea = AArea.Intersected(c->AbsoluteRect());
  return AArea;
}

RectF Control::PaintBounds() const {
  return ClippedByAncestors(SubtreeBounds());
}

// Uses the plain rectangle, without glow or margin; the control's own clipping is not applied to
// itself.
RectF Control::ClipRect() const {
  RectF r = AbsoluteRect();
  for (const Control* c = fParent; c != nullptr; c = c->fParent) {
    if (!c->ClipsChildren() && c->fKind != ControlKind::Form) continue;
    RectF clip = c->AbsoluteRect();
    r.Left = std::max(r.Left, clip.Left);
    r.Top = std::max(r.Top, clip.Top);
    r.Right = std::min(r.Right, clip.Right);
    r.Bottom = std::min(r.Bottom, clip.Bottom);
  }
  if (r.IsEmpty()) return {};
  return r;
}

// Clamped before comparing, so 1.5 on an opaque control changes nothing.
void Control::SetOpacity(float AOpacity) {
  AOpacity = std::clamp(AOpacity, 0.0f, 1.0f);
  if (AOpacity == fOpacity) return;
  fOpacity = AOpacity;
  Repaint();
}

// Invalidates after the change; paint bounds ignore the control's own visibility, so hiding and
// showing repaint the same area.
void Control::SetVisible(bool AVisible) {
  if (AVisible == fVisible) return;
  const bool repaint = ParentsPaint() && !IsUpdating();
  fVisible = AVisible;
  if (repaint) InvalidateArea(PaintBounds());
}

bool Control::IsShown() const {
  for (const Control* c = this; c != nullptr; c = c->fParent)
    if (!c->fVisible && c->fKind != ControlKind::Form) return false;
  return true;
}

void Control::SetEnabled(bool AValue) {
  if (AValue == fEnabled) return;
  fEnabled = AValue;
  LookChanged();
}

bool Control::AbsoluteEnabled() const {
  for (const Control* c = this; c != nullptr; c = c->fParent)
    if (!c->fEnabled) return false;
  return true;
}

// Only the outermost BeginUpdate records the bounds; nested calls just count.
void Control::BeginUpdate() {
  if (fUpdateCount++ == 0) fBoundsAtBeginUpdate = fVisible ? PaintBounds() : RectF{};
}

// An unmatched EndUpdate is ignored. The last one repaints the recorded area, then the current one
// through Repaint; both are skipped if an ancestor is still updating.
void Control::EndUpdate() {
  if (fUpdateCount == 0) return;
  if (--fUpdateCount > 0) return;
  InvalidateArea(fBoundsAtBeginUpdate);
  Repaint();
}

bool Control::IsUpdating() const {
  for (const Control* c = this; c != nullptr; c = c->fParent)
    if (c->fUpdateCount > 0) return true;
  return false;
}

// A hidden control between this one and the form stops repaints, but this control's own flag is
// not checked. A control under no form never paints.
bool Control::ParentsPaint() const {
  const Control* c = this;
  while (c->fKind != ControlKind::Form) {
    c = c->fParent;
    if (c == nullptr) return false;
    if (c->fKind != ControlKind::Form && !c->fVisible) return false;
  }
  const auto* form = static_cast<const Form*>(c);
  return form->Host() != nullptr && form->IsVisible();
}

void Control::InvalidateArea(const RectF& AArea) {
  if (AArea.IsEmpty() || IsUpdating() || !ParentsPaint()) return;
  // OwnerForm is not null here, because ParentsPaint found a form up the chain.
  OwnerForm()->InvalidateWindowArea(AArea);
}

void Control::Repaint() {
  if (!fVisible || IsUpdating() || !ParentsPaint()) return;
  OwnerForm()->InvalidateWindowArea(PaintBounds());
}

// The extent is rounded up and widened by the edge margin, as OuterGlowExtent and SubtreeBounds
// would have done for the old glow. The union is then cut by the ancestors like PaintBounds.
void Control::RepaintGlow(float AExtent) {
  if (!fVisible || IsUpdating() || !ParentsPaint()) return;
  const RectF glow = AbsoluteRect().Inflated(std::ceil(AExtent) + kEdgeMargin);
  OwnerForm()->InvalidateWindowArea(ClippedByAncestors(glow.United(SubtreeBounds())));
}

void Control::LookChanged() {
  ++fLookVersion;
  Repaint();
}

// Only buttons change their look on press; other kinds just keep the flag.
void Control::SetPressed(bool AValue) {
  if (AValue == fPressed) return;
  fPressed = AValue;
  if (fKind == ControlKind::Button) LookChanged();
}

bool Control::HitsPoint(PointF ALocal) const {
  return LocalRect().Contains(ALocal);
}

}  // namespace tunesorter::ui
