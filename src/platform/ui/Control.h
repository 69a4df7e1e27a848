#pragma once
// The retained control tree of the toolkit.
//
// A Control has a name, a tag, a position in its parent, a size, opacity, visibility, a
// hit-test switch, an enabled state, a hint, children in z-order (the last child is the
// front-most) and owned components (glow effects, hint windows) found by name. Controls
// are owned by their parent; components by the control that holds them.
//
// Threading: the tree is built and changed on the main thread only. Reading plain values
// (name, tag) from another thread is safe only while nothing changes them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Types.h"

namespace tunesorter::ui {

class Control;
class Effect;
class Form;

// Something with a name that a control can own.
class Component {
 public:
  explicit Component(std::string AName = {}) : fName(std::move(AName)) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& Name() const { return fName; }
  void SetName(std::string AName) { fName = std::move(AName); }
  int Tag() const { return fTag; }
  void SetTag(int ATag) { fTag = ATag; }
  // The control whose component list holds this component, or none.
  Control* Owner() const { return fOwner; }

 private:
  friend class Control;
  std::string fName;
  int fTag = 0;
  Control* fOwner = nullptr;
};

enum class ControlKind {
  Control,
  Form,
  Rectangle,
  Circle,
  Label,
  Layout,
  ScrollBox,
  Image,
  Button,
  ProgressBar,
  Memo
};

// How a child is placed in its parent when the parent is resized.
enum class Align { None, Top, Bottom, Client, Center };

struct Anchors {
  bool Left = true;
  bool Top = true;
  bool Right = false;
  bool Bottom = false;
};

using MouseProc = std::function<void(Control& ASender, MouseButton AButton, ShiftState AShift,
                                     float AX, float AY)>;
using MouseMoveProc = std::function<void(Control& ASender, ShiftState AShift, float AX, float AY)>;
using NotifyProc = std::function<void(Control& ASender)>;
using MouseWheelProc =
    std::function<void(Control& ASender, ShiftState AShift, int AWheelDelta, bool& AHandled)>;
using DragEnterProc = std::function<void(Control& ASender, const DragData& AData, PointF APoint)>;
using DragOverProc = std::function<void(Control& ASender, const DragData& AData, PointF APoint,
                                        DragOperation& AOperation)>;
using DragDropProc = std::function<void(Control& ASender, const DragData& AData, PointF APoint)>;

class Control : public Component {
 public:
  explicit Control(ControlKind AKind = ControlKind::Control);
  ~Control() override;

  ControlKind Kind() const { return fKind; }

  // --- tree -----------------------------------------------------------------------------
  Control* Parent() const { return fParent; }
  // Creates a child of type T in front of the others and returns it.
  template <class T, class... Args>
  T& Add(Args&&... AArgs) {
    auto child = std::make_unique<T>(std::forward<Args>(AArgs)...);
    T& ref = *child;
    AddChild(std::move(child));
    return ref;
  }
  // Takes a child (it must have no parent) and puts it in front of the others.
  Control& AddChild(std::unique_ptr<Control> AChild);
  // Detaches a child and hands it back; null when it is not a child of this control.
  std::unique_ptr<Control> RemoveChild(Control& AChild);
  int ChildCount() const { return static_cast<int>(fChildren.size()); }
  Control& Child(int AIndex) const { return *fChildren.at(static_cast<std::size_t>(AIndex)); }
  int ChildIndex(const Control& AChild) const;
  // Front-most last.
  std::vector<Control*> ChildList() const;
  void BringToFront();
  void SendToBack();

  // The form that contains this control (the control itself when it is a form), or none.
  Form* OwnerForm() const;
  Control* FindChild(const std::string& AName) const;
  // Depth-first among the children, at any depth (this control itself is not compared).
  Control* FindDeep(const std::string& AName) const;
  // Calls AProc for this control and every descendant, depth first, parents first.
  void ForEach(const std::function<void(Control&)>& AProc);

  // --- owned components ---------------------------------------------------------------------
  Component& AddComponent(std::unique_ptr<Component> AComponent);
  std::unique_ptr<Component> RemoveComponent(Component& AComponent);
  Component* FindComponent(const std::string& AName) const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return fComponents; }
  // The glow effect of that name among the components, or none.
  Effect* FindEffect(const std::string& AName) const;
  std::vector<Effect*> Effects() const;

  // --- geometry (local coordinates: origin at the top-left corner, in pixels) ---------------
  PointF Position() const { return fPosition; }
  void SetPosition(PointF APosition);
  float X() const { return fPosition.X; }
  float Y() const { return fPosition.Y; }
  void SetX(float AX) { SetPosition({AX, fPosition.Y}); }
  void SetY(float AY) { SetPosition({fPosition.X, AY}); }
  SizeF Size() const { return fSize; }
  virtual void SetSize(SizeF ASize);
  float Width() const { return fSize.Width; }
  float Height() const { return fSize.Height; }
  void SetBounds(float AX, float AY, float AWidth, float AHeight);
  RectF LocalRect() const { return {0, 0, fSize.Width, fSize.Height}; }
  RectF BoundsInParent() const { return RectF::FromPosSize(fPosition, fSize); }

  // Conversions. "Absolute" is the client area of the form; "screen" adds the form's place.
  PointF LocalToParent(PointF APoint) const;
  PointF ParentToLocal(PointF APoint) const;
  PointF LocalToAbsolute(PointF APoint) const;
  PointF AbsoluteToLocal(PointF APoint) const;
  PointF LocalToScreen(PointF APoint) const;
  PointF ScreenToLocal(PointF APoint) const;
  RectF AbsoluteRect() const;
  // The part of the control that can be seen, in absolute coordinates: its rectangle cut by
  // every clipping ancestor (scroll boxes, the form). Empty when nothing shows.
  RectF ClipRect() const;
  // Where the children's origin lies in local coordinates (moved by scrolling).
  virtual PointF ContentOffset() const { return {0, 0}; }
  virtual bool ClipsChildren() const { return false; }
  // The children whose painting or hit test can reach into AArea (in the children's
  // coordinates, that is after ContentOffset), as the index range [AFirst, ALast). Painting
  // and hit testing look only at these. Every child by default; a container that knows where
  // its children lie answers with fewer.
  virtual void ChildrenIn(const RectF& AArea, int& AFirst, int& ALast) const;

  // Placement in the parent when the parent is resized.
  Align GetAlign() const { return fAlign; }
  void SetAlign(Align AAlign);
  const ui::Anchors& GetAnchors() const { return fAnchors; }
  void SetAnchors(ui::Anchors AAnchors);

  // --- appearance and behaviour ------------------------------------------------------------
  float Opacity() const { return fOpacity; }
  void SetOpacity(float AOpacity);
  bool Visible() const { return fVisible; }
  void SetVisible(bool AVisible);
  // Visible, and every parent visible too.
  bool IsShown() const;
  bool HitTest() const { return fHitTest; }
  void SetHitTest(bool AValue) { fHitTest = AValue; }
  bool Enabled() const { return fEnabled; }
  virtual void SetEnabled(bool AValue);
  // Enabled, and every parent enabled too.
  bool AbsoluteEnabled() const;
  // While set, a control that receives a button press gets every mouse event until release.
  bool AutoCapture() const { return fAutoCapture; }
  void SetAutoCapture(bool AValue) { fAutoCapture = AValue; }
  const std::string& Hint() const { return fHint; }
  void SetHint(std::string AHint) { fHint = std::move(AHint); }

  // --- painting ----------------------------------------------------------------------------
  // Repaints of a control are held back while it or a parent is inside an update; the end of
  // the update repaints what the control covered at its beginning and what it covers now.
  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const;
  // Asks the form to repaint the control's paint bounds (coalesced with the form's other
  // repaints; nothing when there is no shown form or the control is not shown).
  void Repaint();
  // Repaint, widened to AExtent around the control's rectangle: a glow of that reach that was
  // just switched off or narrowed is wiped too.
  void RepaintGlow(float AExtent);
  // What painting the control and its visible children can touch, in absolute coordinates:
  // its rectangle widened by its enabled outer glows (and a pixel for antialiased edges),
  // the children's paint bounds, all cut by every clipping ancestor and the form. The
  // control's own visibility is not looked at.
  RectF PaintBounds() const;
  // How far the enabled outer glows reach outside the control's rectangle.
  float OuterGlowExtent() const;
  // Bumped by every change that alters the control's own look (glow caches compare it).
  uint64_t LookVersion() const { return fLookVersion; }

  // --- events (set by the owner of the tree; empty = ignored) -------------------------------
  MouseProc OnMouseDown;
  MouseProc OnMouseUp;
  MouseMoveProc OnMouseMove;
  NotifyProc OnMouseEnter;
  NotifyProc OnMouseLeave;
  NotifyProc OnClick;
  MouseWheelProc OnMouseWheel;
  DragEnterProc OnDragEnter;
  NotifyProc OnDragLeave;
  DragOverProc OnDragOver;
  DragDropProc OnDragDrop;

  // Whether a point in local coordinates hits the control itself (children not included).
  // The default is the local rectangle; shapes look at their outline and fill picture.
  virtual bool HitsPoint(PointF ALocal) const;
  // True between a press on the control and its release (for pressed looks).
  bool IsPressed() const { return fPressed; }
  void SetPressed(bool AValue);
  // True while the pointer is over the control.
  bool IsMouseOver() const { return fMouseOver; }
  void SetMouseOver(bool AValue) { fMouseOver = AValue; }

  // A number no other control of this process gets (for weak references).
  uint64_t Serial() const { return fSerial; }
  // The live control with that serial, or none (main thread only).
  static Control* FromSerial(uint64_t ASerial);

 protected:
  // Marks the look changed and repaints.
  void LookChanged();
  // Asks the form to repaint an area (absolute coordinates) when the control's parents are
  // all visible and none is inside an update.
  void InvalidateArea(const RectF& AArea);
  // Places the children after a size change (align and anchors).
  void Realign(SizeF AOldSize);
  // A child was added, removed or moved in the z-order; the children from AFromIndex on may
  // stand at other indices than before.
  virtual void ChildrenChanged(int AFromIndex) { (void)AFromIndex; }

 private:
  ControlKind fKind;
  Control* fParent = nullptr;
  std::vector<std::unique_ptr<Control>> fChildren;
  std::vector<std::unique_ptr<Component>> fComponents;
  PointF fPosition;
  SizeF fSize;
  Align fAlign = Align::None;
  ui::Anchors fAnchors;
  float fOpacity = 1.0f;
  bool fVisible = true;
  bool fHitTest = true;
  bool fEnabled = true;
  bool fAutoCapture = false;
  bool fPressed = false;
  bool fMouseOver = false;
  std::string fHint;
  // The paint bounds of the subtree, not cut by the ancestors (absolute coordinates).
  RectF SubtreeBounds() const;
  // AArea cut by every clipping ancestor and the form.
  RectF ClippedByAncestors(RectF AArea) const;
  // True when the form's window takes repaints and every parent is visible.
  bool ParentsPaint() const;

  int fUpdateCount = 0;
  RectF fBoundsAtBeginUpdate;
  uint64_t fLookVersion = 1;
  uint64_t fSerial;
};

// A reference that turns empty when its control is destroyed.
class ControlRef {
 public:
  ControlRef() = default;
  ControlRef(Control* AControl) : fSerial(AControl ? AControl->Serial() : 0) {}  // NOLINT
  Control* Get() const { return fSerial ? Control::FromSerial(fSerial) : nullptr; }
  void Reset() { fSerial = 0; }
  bool operator==(const ControlRef&) const = default;

 private:
  uint64_t fSerial = 0;
};

}  // namespace tunesorter::ui
