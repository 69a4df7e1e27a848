/*
 * Keeps the form side of a top-level window: the form's own caption, place, size and style, pushed
 * to the FormHost when one exists, plus the close and release sequence and the paint bookkeeping
 * that the host reports back. Every setter works before the host exists, and CreateHost then
 * builds the widget from the stored values. A process-wide list holds every live form, and the
 * first paint of the process can be timed through an environment variable.
 */
#include "platform/ui/Form.h"

#include <unistd.h>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>

#include "platform/MainThread.h"
#include "platform/ui/FormWidget.h"
#include "platform/ui/Screen.h"

namespace tunesorter::ui {

namespace {
std::vector<Form*>& FormList() {
  static std::vector<Form*> list;
  return list;
}
// Milliseconds since the process started (the kernel counts in clock ticks, 10 ms).
double MillisecondsSinceProcessStart() {
  std::ifstream stat("/proc/self/stat");
  std::string content((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Searched from the end, since the command name in parentheses may itself contain spaces or ')'.
  const auto close = content.rfind(')');
  if (close == std::string::npos) return -1;
  // Fields after the command name: state is field 3, starttime field 22.
  const char* p = content.c_str() + close + 2;
  // Each pass skips one field: starting at field 3, nineteen passes leave p at field 22, and too
  // few fields returns -1.
  for (int field = 3; field < 22 && *p; ++field) {
    p = std::strchr(p, ' ');
    if (!p) return -1;
    ++p;
  }
  const double startTicks = std::strtod(p, nullptr);
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  const double nowMs =
      static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
  // Example: a start of 12345 ticks at 100 ticks per second is 123450 ms after boot, so a clock
  // reading of 130000 ms gives 6550 ms.
  return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// With TUNESORTER_REPORT_FIRST_PAINT set, the first painted window of the process reports
// the time since the process started on stderr; the value "quit" then ends the program the
// ordinary way (the start-up benchmark uses it).
void ReportFirstPaint(const Form& AForm) {
  static bool reported = false;
  if (reported) return;
  // Set before the environment check, so only the first form ever to paint is considered, whether
  // or not reporting is on.
  reported = true;
  const char* mode = std::getenv("TUNESORTER_REPORT_FIRST_PAINT");
  if (mode == nullptr || *mode == '\0') return;
  std::fprintf(stderr, "first paint of %s: %.0f ms after process start\n", AForm.Name().c_str(),
               MillisecondsSinceProcessStart());
  std::fflush(stderr);
  if (std::string(mode) == "quit") MainThread::Queue([] { QCoreApplication::quit(); });
}

}  // namespace

const std::vector<Form*>& Forms() {
  return FormList();
}

Form::Form() : Control(ControlKind::Form) {
  FormList().push_back(this);
}

Form::~Form() {
  auto& list = FormList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  fHost.reset();  // the window goes before the controls it paints
}

void Form::SetCaption(std::string ACaption) {
  fCaption = std::move(ACaption);
  if (fHost) fHost->UpdateStyle();
}

void Form::SetWindowPos(int ALeft, int ATop) {
  fLeft = ALeft;
  fTop = ATop;
  fPlaced = true;
  if (fHost) fHost->MoveWindow(ALeft, ATop);
}

void Form::SetSize(SizeF ASize) {
  // Example: with a minimum of 400 x 300, a request for 320 x 500 becomes 400 x 500.
  ASize.Width = std::max(ASize.Width, fMinimumSize.Width);
  ASize.Height = std::max(ASize.Height, fMinimumSize.Height);
  Control::SetSize(ASize);
  if (fHost) fHost->ResizeWindow(Nearest(Width()), Nearest(Height()));
}

void Form::SetMinimumClientSize(int AWidth, int AHeight) {
  fMinimumSize = {static_cast<float>(AWidth), static_cast<float>(AHeight)};
  if (fHost) fHost->SetMinimumWindowSize(AWidth, AHeight);
  // Re-applies the clamp, growing a form that is now below the new minimum.
  SetSize(Size());
}

void Form::WindowResized(int AWidth, int AHeight) {
  const SizeF size{std::max(static_cast<float>(AWidth), fMinimumSize.Width),
                   std::max(static_cast<float>(AHeight), fMinimumSize.Height)};
  // An unchanged size returns here, which also ends the round trip when the ResizeWindow below
  // makes the window report its size again.
  if (size == Size()) return;
  Control::SetSize(size);
  // Only a clamped size goes back: a window dragged to 350 x 200 with a 400 x 300 minimum is
  // resized to 400 x 300.
  if (fHost && (Nearest(size.Width) != AWidth || Nearest(size.Height) != AHeight))
    fHost->ResizeWindow(Nearest(size.Width), Nearest(size.Height));
}

void Form::SetBorderStyle(BorderStyle AStyle) {
  if (AStyle == fBorderStyle) return;
  fBorderStyle = AStyle;
  if (fHost) fHost->UpdateStyle();
}

void Form::SetTransparency(bool AValue) {
  if (AValue == fTransparency) return;
  fTransparency = AValue;
  if (fHost) fHost->UpdateStyle();
  Repaint();
}

void Form::SetBackgroundColor(Color AColor) {
  fBackground = AColor;
  Repaint();
}

void Form::SetStayOnTop(bool AValue) {
  if (AValue == fStayOnTop) return;
  fStayOnTop = AValue;
  if (fHost) fHost->UpdateStyle();
}

void Form::SetToolWindow(bool AValue) {
  if (AValue == fToolWindow) return;
  fToolWindow = AValue;
  if (fHost) fHost->UpdateStyle();
}

void Form::SetAcceptsDrops(bool AValue) {
  fAcceptsDrops = AValue;
  if (fHost) fHost->UpdateStyle();
}

void Form::CreateHost() {
  if (!fHost) fHost = std::make_unique<FormWidget>(*this);
}

void Form::PlaceOnFirstShow() {
  if (fPositionKind == FormPosition::Designed) return;
  // Designed never moves the window, and ScreenCenter keeps a place already set through
  // SetWindowPos; DesktopCenter, or ScreenCenter with no set place, is centred on the desktop.
  if (fPlaced && fPositionKind == FormPosition::ScreenCenter) return;
  const RectF desk = DesktopRect();
  // Example: a desktop at 0, 0 of 1920 x 1080 and a form of 800 x 600 give the place 560, 240.
  SetWindowPos(Nearest(desk.Left + (desk.Width() - Width()) / 2),
               Nearest(desk.Top + (desk.Height() - Height()) / 2));
  fPositionKind = FormPosition::Designed;  // centred once; later moves are the user's
}

void Form::Show() {
  // The host is made first so that the SetWindowPos in PlaceOnFirstShow also moves the real
  // window.
  CreateHost();
  PlaceOnFirstShow();
  fWindowVisible = true;
  fHost->ShowWindow();
  if (OnShow) OnShow(*this);
}

void Form::Hide() {
  if (!fWindowVisible) return;
  fWindowVisible = false;
  if (fHost) fHost->HideWindow();
}

void Form::Minimize() {
  if (fWindowVisible && fHost) fHost->MinimizeWindow();
}

void Form::Restore() {
  if (fHost && fHost->IsWindowMinimized()) fHost->RestoreWindow();
}

bool Form::IsMinimized() const {
  return fHost && fHost->IsWindowMinimized();
}

bool Form::Close() {
  // Stops a handler from starting a second close while this one is still asking.
  if (fClosing) return false;
  fClosing = true;
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(*this, canClose);
  CloseAction action = CloseAction::Hide;
  // A refused close skips OnClose, so no action is chosen.
  if (canClose && OnClose) OnClose(*this, action);
  fClosing = false;
  if (!canClose || action == CloseAction::None) return false;
  fWindowVisible = false;
  if (fHost) fHost->CloseWindow();
  if (action == CloseAction::Free) Release();
  return true;
}

void Form::BringWindowToFront() {
  if (fHost) fHost->Activate();
}

void Form::Release() {
  // Runs once, and only for forms marked heap-owned by New or SetFreeOnRelease.
  if (!fHeapOwned || fReleased) return;
  fReleased = true;
  const uint64_t serial = Serial();
  // Deletion is queued and looks the form up again by its serial, so the current handler keeps a
  // live form, and nothing is deleted when the lookup finds no control.
  MainThread::Queue([serial] {
    if (Control* form = Control::FromSerial(serial)) delete static_cast<Form*>(form);
  });
}

void Form::WindowMoved(int ALeft, int ATop) {
  fLeft = ALeft;
  fTop = ATop;
}

void Form::WindowActivated() {
  if (OnActivate) OnActivate(*this);
}

void Form::InvalidateWindowArea(const RectF& AArea) {
  // While hidden, requests are dropped here; the widget repaints whole when it shows again after
  // HideWindow.
  if (fHost && fWindowVisible && !AArea.IsEmpty()) fHost->Invalidate(AArea);
}

double Form::LastPaintedPixels() const {
  double pixels = 0;
  for (const RectF& r : fLastPaintedAreas)
    pixels += static_cast<double>(r.Width()) * static_cast<double>(r.Height());
  return pixels;
}

void Form::WindowPainted(const std::vector<RectF>& AAreas) {
  fLastPaintedAreas = AAreas;
  ++fPaintCount;
  if (!fPainted) ReportFirstPaint(*this);
  fPainted = true;
  if (OnPaint) OnPaint(*this);
}

}  // namespace tunesorter::ui
