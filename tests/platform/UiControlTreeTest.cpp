// The control tree: z-order, lookups, coordinates, placement and update bracketing.
#include <gtest/gtest.h>

#include "platform/ui/Containers.h"
#include "platform/ui/Effect.h"
#include "platform/ui/Form.h"
#include "platform/ui/Shapes.h"
#include "platform/ui/Text.h"

using namespace tunesorter::ui;

namespace {

// Concatenates the children's names in list order; the tests below show that BringToFront moves a
// control to the end of this list and SendToBack to its start, so the last name is the front-most
// control.
std::string Order(const Control& AParent) {
  std::string s;
  for (Control* c : AParent.ChildList()) s += c->Name();
  return s;
}

}  // namespace

TEST(UiControlTree, ZOrder) {
  Form form;
  // Each Add appends to the child list, so the four rectangles start in creation order, "abcd".
  for (const char* name : {"a", "b", "c", "d"}) form.Add<Rectangle>().SetName(name);
  EXPECT_EQ(Order(form), "abcd");
  // Moving b to the end turns "abcd" into "acdb".
  form.FindChild("b")->BringToFront();
  EXPECT_EQ(Order(form), "acdb");
  // Moving d to the start turns "acdb" into "dacb".
  form.FindChild("d")->SendToBack();
  EXPECT_EQ(Order(form), "dacb");
  form.FindChild("b")->BringToFront();  // already in front
  form.FindChild("d")->SendToBack();    // already at the back
  EXPECT_EQ(Order(form), "dacb");
  // RemoveChild hands the detached control back as an owning pointer with its parent cleared, and
  // the remaining children keep their relative order.
  auto taken = form.RemoveChild(*form.FindChild("a"));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Parent(), nullptr);
  EXPECT_EQ(Order(form), "dcb");
}

TEST(UiControlTree, LookupsByNameAndOwner) {
  Form form;
  Rectangle& outer = form.Add<Rectangle>();
  outer.SetName("outer");
  Layout& mid = outer.Add<Layout>();
  mid.SetName("mid");
  Label& deep = mid.Add<Label>();
  deep.SetName("deep");
  // FindDeep searches every descendant, while FindChild only looks at direct children, so deep,
  // two levels down, is found by the first and not by the second.
  EXPECT_EQ(form.FindDeep("deep"), &deep);
  EXPECT_EQ(form.FindChild("deep"), nullptr);
  EXPECT_EQ(outer.FindDeep("outer"), nullptr) << "the control itself is not compared";
  // OwnerForm walks up the parents to a form; a form answers itself, and a control with no form
  // above it gives null.
  EXPECT_EQ(deep.OwnerForm(), &form);
  EXPECT_EQ(form.OwnerForm(), &form);
  Rectangle loose;
  EXPECT_EQ(loose.OwnerForm(), nullptr);

  // FindEffect and Effects consider only components that are Effect objects, so the plain
  // Component named "other" is skipped and the count is one.
  outer.AddComponent(std::make_unique<Effect>("geMark", GlowKind::Inner));
  outer.AddComponent(std::make_unique<Component>("other"));
  EXPECT_NE(outer.FindEffect("geMark"), nullptr);
  EXPECT_EQ(outer.FindEffect("other"), nullptr) << "not an effect";
  EXPECT_EQ(outer.Effects().size(), 1u);
  EXPECT_EQ(outer.FindEffect("geMark")->Owner(), &outer);
}

TEST(UiControlTree, CoordinateConversions) {
  Form form;
  // The window position only enters the screen conversions; absolute coordinates are relative to
  // the form's client area.
  form.SetClientSize(400, 300);
  form.SetWindowPos(1000, 500);
  Rectangle& a = form.Add<Rectangle>();
  a.SetBounds(10, 20, 200, 200);
  Circle& b = a.Add<Circle>();
  b.SetBounds(5, 7, 50, 50);
  // LocalToParent adds the control's own position: (1,1) + (5,7) = (6,8).
  EXPECT_EQ(b.LocalToParent({1, 1}), (PointF{6, 8}));
  EXPECT_EQ(b.ParentToLocal({6, 8}), (PointF{1, 1}));
  // LocalToAbsolute adds every position up to the form: (1,1) + (5,7) + (10,20) = (16,28); the
  // screen form adds the window position (1000,500) on top.
  EXPECT_EQ(b.LocalToAbsolute({1, 1}), (PointF{16, 28}));
  EXPECT_EQ(b.AbsoluteToLocal({16, 28}), (PointF{1, 1}));
  EXPECT_EQ(b.LocalToScreen({1, 1}), (PointF{1016, 528}));
  EXPECT_EQ(b.ScreenToLocal({1016, 528}), (PointF{1, 1}));
  // RectF holds left, top, right, bottom, so b's 50x50 box at absolute (15,27) ends at (65,77).
  EXPECT_EQ(b.AbsoluteRect(), (RectF{15, 27, 65, 77}));
  // The form clips: a control half outside shows only its inside part.
  Rectangle& edge = form.Add<Rectangle>();
  edge.SetBounds(380, 290, 40, 40);
  // The box spans 380 to 420 and 290 to 330, so clipping to the 400x300 client area leaves
  // (380,290) to (400,300).
  EXPECT_EQ(edge.ClipRect(), (RectF{380, 290, 400, 300}));
  edge.SetPosition({500, 500});
  EXPECT_TRUE(edge.ClipRect().IsEmpty());
}

TEST(UiControlTree, AlignAndAnchorsFollowTheParent) {
  Layout parent;
  parent.SetSize({200, 100});
  Rectangle& top = parent.Add<Rectangle>();
  top.SetSize({10, 30});
  // Top-aligned controls take the parent's full width and stack downward in the order they were
  // added, each keeping its height: top gets 0 to 30, top2 30 to 50.
  top.SetAlign(Align::Top);
  Rectangle& top2 = parent.Add<Rectangle>();
  top2.SetSize({10, 20});
  top2.SetAlign(Align::Top);
  Rectangle& stretch = parent.Add<Rectangle>();
  stretch.SetBounds(10, 60, 180, 30);
  // The flags read left, top, right, bottom here: anchored left and right, stretch keeps its
  // 10-pixel side margins and widens; anchored to the bottom but not the top, it keeps its height
  // 30 and its bottom gap 10, so at 300x150 it becomes (10,110) to (290,140).
  stretch.SetAnchors({true, false, true, true});
  Rectangle& corner = parent.Add<Rectangle>();
  corner.SetBounds(170, 70, 30, 30);
  // Anchored only right and bottom, corner keeps its 30x30 size and its zero gaps, so the 100x50
  // growth moves it from (170,70) to (270,120).
  corner.SetAnchors({false, false, true, true});
  EXPECT_EQ(top.BoundsInParent(), (RectF{0, 0, 200, 30}));
  EXPECT_EQ(top2.BoundsInParent(), (RectF{0, 30, 200, 50}));

  parent.SetSize({300, 150});
  EXPECT_EQ(top.BoundsInParent(), (RectF{0, 0, 300, 30}));
  EXPECT_EQ(top2.BoundsInParent(), (RectF{0, 30, 300, 50}));
  EXPECT_EQ(stretch.BoundsInParent(), (RectF{10, 110, 290, 140}));
  EXPECT_EQ(corner.BoundsInParent(), (RectF{270, 120, 300, 150}));
}

TEST(UiControlTree, UpdatesBracketAndNest) {
  Form form;
  Rectangle& r = form.Add<Rectangle>();
  Label& l = r.Add<Label>();
  EXPECT_FALSE(l.IsUpdating());
  // Update state nests: a control counts as updating while its own BeginUpdate or any ancestor's
  // is still open.
  form.BeginUpdate();
  r.BeginUpdate();
  EXPECT_TRUE(l.IsUpdating()) << "inside a parent's update";
  // The form's bracket is closed, but r's own bracket still holds the label in the updating state.
  form.EndUpdate();
  EXPECT_TRUE(l.IsUpdating());
  r.EndUpdate();
  EXPECT_FALSE(l.IsUpdating());
  r.EndUpdate();  // an unmatched end is harmless
  EXPECT_FALSE(r.IsUpdating());
}

TEST(UiControlTree, WeakReferencesForgetDestroyedControls) {
  Form form;
  Rectangle& r = form.Add<Rectangle>();
  // ControlRef is a weak reference: it reads null once the control is destroyed, and a
  // default-constructed one is null from the start.
  ControlRef ref(&r);
  EXPECT_EQ(ref.Get(), &r);
  // The owning pointer returned by RemoveChild is dropped at once, which destroys r.
  form.RemoveChild(r);  // destroyed here
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(ControlRef().Get(), nullptr);
}

TEST(UiControlTree, FormsAreListedInCreationOrder) {
  // Forms() is one list shared by every form in the process, so the checks count relative to what
  // earlier tests left in it.
  const std::size_t before = Forms().size();
  auto first = std::make_unique<Form>();
  auto second = std::make_unique<Form>();
  ASSERT_EQ(Forms().size(), before + 2);
  EXPECT_EQ(Forms()[before], first.get());
  EXPECT_EQ(Forms()[before + 1], second.get());
  // Destroying a form removes it from the list, and the remaining forms keep their order.
  first.reset();
  EXPECT_EQ(Forms().back(), second.get());
  EXPECT_EQ(Forms().size(), before + 1);
}
