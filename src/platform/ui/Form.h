#pragma once
// A form: the root of a control tree, shown in one top-level window.
//
// The window is a frameless, translucent Qt widget (or a framed one for BorderStyle::Single)
// created when the form is first shown; it paints the tree and routes the mouse into it.
// Closing runs OnCloseQuery (which may refuse) and OnClose (which chooses what happens).
// Every form is listed, in creation order, in Forms() while it exists.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace tunesorter::ui {

// None: frameless (and translucent when the form is); Single: a fixed dialog frame; Sizeable:
// a frame the user can resize, down to the form's minimum client size.
enum class BorderStyle { None, Single, Sizeable };
enum class FormPosition { Designed, ScreenCenter, DesktopCenter };
// What a successful close does with the form.
enum class CloseAction { None, Hide, Free };

// The window side of a form (implemented by the Qt widget; absent until first shown).
class FormHost {
 public:
  virtual ~FormHost() = default;
  // Asks for a repaint of an area of the client area (coalesced until the next paint). A
  // window that does not show (hidden or minimised) paints nothing and is painted whole when
  // it shows again.
  virtual void Invalidate(const RectF& AArea) = 0;
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  // Minimises the window (the desktop shows it as an icon) and brings it back.
  virtual void MinimizeWindow() = 0;
  virtual void RestoreWindow() = 0;
  virtual bool IsWindowMinimized() const = 0;
  // Closes the window for good (the application may end when it was the last one).
  virtual void CloseWindow() = 0;
  virtual void MoveWindow(int ALeft, int ATop) = 0;
  virtual void ResizeWindow(int AWidth, int AHeight) = 0;
  virtual void SetMinimumWindowSize(int AWidth, int AHeight) = 0;
  virtual void UpdateStyle() = 0;
  virtual void Activate() = 0;
};

class Form : public Control {
 public:
  Form();
  ~Form() override;

  const std::string& Caption() const { return fCaption; }
  void SetCaption(std::string ACaption);

  // Place of the client area on the screen.
  int Left() const { return fLeft; }
  int Top() const { return fTop; }
  void SetLeft(int ALeft) { SetWindowPos(ALeft, fTop); }
  void SetTop(int ATop) { SetWindowPos(fLeft, ATop); }
  void SetWindowPos(int ALeft, int ATop);
  void SetClientSize(int AWidth, int AHeight) {
    SetSize({static_cast<float>(AWidth), static_cast<float>(AHeight)});
  }
  // Kept at or above the minimum client size.
  void SetSize(SizeF ASize) override;
  // The smallest client size the form takes (0 x 0: no minimum).
  SizeF MinimumClientSize() const { return fMinimumSize; }
  void SetMinimumClientSize(int AWidth, int AHeight);

  BorderStyle GetBorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(BorderStyle AStyle);
  // A transparent form shows only its controls; otherwise a plain background is painted.
  bool Transparency() const { return fTransparency; }
  void SetTransparency(bool AValue);
  Color BackgroundColor() const { return fBackground; }
  void SetBackgroundColor(Color AColor);
  FormPosition Position() const { return fPositionKind; }
  void SetFormPosition(FormPosition AKind) { fPositionKind = AKind; }
  bool StayOnTop() const { return fStayOnTop; }
  void SetStayOnTop(bool AValue);
  // Shown in the task bar (hint windows are not).
  bool ToolWindow() const { return fToolWindow; }
  void SetToolWindow(bool AValue);
  // Accepts files and folders dragged from outside.
  bool AcceptsDrops() const { return fAcceptsDrops; }
  void SetAcceptsDrops(bool AValue);

  // --- window life ---------------------------------------------------------------------------
  void Show();
  void Hide();
  bool IsVisible() const { return fWindowVisible; }
  // Minimises a shown window; Restore brings a minimised window back (nothing otherwise).
  void Minimize();
  void Restore();
  bool IsMinimized() const;
  // Asks to close: OnCloseQuery may refuse (returns false); then OnClose picks the action
  // (default Hide) and the window goes. Returns true when the form closed.
  bool Close();
  // Brings the window to the front.
  void BringWindowToFront();
  // Marks the form for deletion after the current event (CloseAction::Free uses it). Only a
  // form made with New is deleted; other forms are only closed.
  void Release();
  // Lets Release delete a form that was made with new elsewhere.
  void SetFreeOnRelease(bool AValue) { fHeapOwned = AValue; }
  template <class T, class... Args>
  static T* New(Args&&... AArgs) {
    T* form = new T(std::forward<Args>(AArgs)...);
    form->fHeapOwned = true;
    return form;
  }

  std::function<void(Form& ASender, bool& ACanClose)> OnCloseQuery;
  std::function<void(Form& ASender, CloseAction& AAction)> OnClose;
  std::function<void(Form& ASender)> OnShow;
  std::function<void(Form& ASender)> OnActivate;
  // After every paint of the window.
  std::function<void(Form& ASender)> OnPaint;

  // --- window side ---------------------------------------------------------------------------
  FormHost* Host() const { return fHost.get(); }
  // Creates the Qt window now (Show does it when needed).
  void CreateHost();
  // Asks the window to repaint an area of the client area (the controls call it).
  void InvalidateWindowArea(const RectF& AArea);
  // Called by the window: its place changed, it was activated, it painted these areas of
  // the client area.
  void WindowMoved(int ALeft, int ATop);
  // The user resized the window: the client area is now AWidth x AHeight.
  void WindowResized(int AWidth, int AHeight);
  void WindowActivated();
  void WindowPainted(const std::vector<RectF>& AAreas);
  // The areas of the last paint of the window, how many pixels that paint covered and how
  // many paints the window has made.
  const std::vector<RectF>& LastPaintedAreas() const { return fLastPaintedAreas; }
  double LastPaintedPixels() const;
  uint64_t PaintCount() const { return fPaintCount; }
  // The window's close button (or the window manager) asked to close.
  void WindowCloseRequested() { Close(); }
  // True after the first paint of the window.
  bool Painted() const { return fPainted; }

  bool IsUpdatingWindow() const { return IsUpdating(); }

 private:
  void PlaceOnFirstShow();

  std::string fCaption;
  int fLeft = 0;
  int fTop = 0;
  BorderStyle fBorderStyle = BorderStyle::None;
  SizeF fMinimumSize;
  bool fTransparency = true;
  Color fBackground = 0xFFF0F0F0;
  FormPosition fPositionKind = FormPosition::Designed;
  bool fStayOnTop = false;
  bool fToolWindow = false;
  bool fAcceptsDrops = false;
  bool fWindowVisible = false;
  bool fPlaced = false;
  bool fPainted = false;
  bool fClosing = false;
  bool fHeapOwned = false;
  bool fReleased = false;
  std::vector<RectF> fLastPaintedAreas;
  uint64_t fPaintCount = 0;
  std::unique_ptr<FormHost> fHost;
};

// Every existing form, in creation order.
const std::vector<Form*>& Forms();

}  // namespace tunesorter::ui
