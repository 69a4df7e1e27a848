#pragma once
// Whole-program tests on the harness's X server (ProgramHarness::Display): finding the player's
// windows, reading pixels, and real pointer and key events injected through XTest.
//
// Include it after the other headers: Xlib's macros (None, Bool, Status) clash with some.

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/ProgramHarness.h"

// clang-format off
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace tunesorter::test {

// A rectangle (x, y, width, height) of a window or the screen.
struct TRect {
  int X, Y, Width, Height;
};

// The X display of the harness, with pointer events injected through XTest.
class Pointer {
 public:
  Pointer() : fDisplay(XOpenDisplay(ProgramHarness::Display().c_str())) {
    // A window may go between listing it and asking about it: the failed request is no
    // reason to end the test program (Xlib's default handler exits).
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  }
  ~Pointer() {
    if (fDisplay) XCloseDisplay(fDisplay);
  }
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  bool Usable() {
    int event = 0, error = 0, major = 0, minor = 0;
    return fDisplay && XTestQueryExtension(fDisplay, &event, &error, &major, &minor);
  }

  // The mapped top-level window named ATitle and AWidth wide (any width for -1), or 0.
  Window FindWindow(const std::string& ATitle, int AWidth = -1) {
    return Find(DefaultRootWindow(fDisplay), ATitle, AWidth);
  }
  // The size of AWindow, or nothing when it has gone.
  std::optional<std::pair<int, int>> Size(Window AWindow) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(fDisplay, AWindow, &attributes)) return std::nullopt;
    return std::make_pair(attributes.width, attributes.height);
  }
  // The place of AWindow's top-left corner on the screen.
  std::optional<std::pair<int, int>> Place(Window AWindow) {
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(fDisplay, AWindow, DefaultRootWindow(fDisplay), 0, 0, &x, &y,
                               &child))
      return std::nullopt;
    return std::make_pair(x, y);
  }

  // Whether the keyboard focus is on AWindow or on a window inside it.
  bool HasFocus(Window AWindow) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(fDisplay, &focus, &revert);
    while (focus != 0 && focus != PointerRoot) {
      if (focus == AWindow) return true;
      Window root = 0, parent = 0;
      Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(fDisplay, focus, &root, &parent, &children, &count)) return false;
      if (children) XFree(children);
      if (parent == root) return false;
      focus = parent;
    }
    return false;
  }

  void MoveTo(int AX, int AY) {
    XTestFakeMotionEvent(fDisplay, DefaultScreen(fDisplay), AX, AY, CurrentTime);
    XFlush(fDisplay);
  }
  void Button(bool APress, unsigned AButton = 1) {
    XTestFakeButtonEvent(fDisplay, AButton, APress ? True : False, CurrentTime);
    XFlush(fDisplay);
  }
  // A move, a press and a release at once: the X server hands them to the program in order,
  // and the release comes long before a press would count as a hold.
  void Click(int AX, int AY, unsigned AButton = 1) {
    MoveTo(AX, AY);
    Button(true, AButton);
    Button(false, AButton);
  }
  void Key(KeySym AKey) {
    const KeyCode code = XKeysymToKeycode(fDisplay, AKey);
    XTestFakeKeyEvent(fDisplay, code, True, CurrentTime);
    XTestFakeKeyEvent(fDisplay, code, False, CurrentTime);
    XFlush(fDisplay);
  }
  // Presses (or releases) the key of AKey and leaves it so. False when no key makes AKey.
  bool KeyEvent(KeySym AKey, bool APress) {
    const KeyCode code = XKeysymToKeycode(fDisplay, AKey);
    if (code == 0) return false;
    XTestFakeKeyEvent(fDisplay, code, APress ? True : False, CurrentTime);
    XFlush(fDisplay);
    return true;
  }
  // Presses the keys of AKeys in their order and releases them in the opposite order.
  bool Chord(const std::vector<KeySym>& AKeys) {
    bool made = true;
    for (const KeySym key : AKeys) made = KeyEvent(key, true) && made;
    for (auto key = AKeys.rbegin(); key != AKeys.rend(); ++key) KeyEvent(*key, false);
    return made;
  }
  // Types AText (printable ASCII), with Shift held for the characters that need it. False when
  // a character has no key.
  bool Type(const std::string& AText) {
    const KeyCode shift = XKeysymToKeycode(fDisplay, XK_Shift_L);
    for (const char c : AText) {
      // The Latin-1 keysyms of printable ASCII are the character codes.
      const auto symbol = static_cast<KeySym>(static_cast<unsigned char>(c));
      const KeyCode code = XKeysymToKeycode(fDisplay, symbol);
      if (code == 0) return false;
      const bool shifted = XkbKeycodeToKeysym(fDisplay, code, 0, 0) != symbol;
      if (shifted) XTestFakeKeyEvent(fDisplay, shift, True, CurrentTime);
      XTestFakeKeyEvent(fDisplay, code, True, CurrentTime);
      XTestFakeKeyEvent(fDisplay, code, False, CurrentTime);
      if (shifted) XTestFakeKeyEvent(fDisplay, shift, False, CurrentTime);
    }
    XFlush(fDisplay);
    return true;
  }
  // The screen rectangles of the viewable top-level windows that bypass the window manager
  // (the toolkit opens its popup menus so; the player's own windows are ordinary ones).
  std::vector<TRect> OpenMenus() {
    std::vector<TRect> menus;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fDisplay, DefaultRootWindow(fDisplay), &root, &parent, &children, &count))
      return menus;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(fDisplay, children[i], &attributes) &&
          attributes.map_state == IsViewable && attributes.override_redirect)
        menus.push_back({attributes.x, attributes.y, attributes.width, attributes.height});
    }
    if (children) XFree(children);
    return menus;
  }
  // Moves from (AX0, AY0) to (AX1, AY1) in ASteps steps, AStepTime apart.
  void Glide(int AX0, int AY0, int AX1, int AY1, int ASteps, std::chrono::milliseconds AStepTime) {
    for (int i = 1; i <= ASteps; ++i) {
      MoveTo(AX0 + (AX1 - AX0) * i / ASteps, AY0 + (AY1 - AY0) * i / ASteps);
      std::this_thread::sleep_for(AStepTime);
    }
  }
  // The pixels of a screen rectangle.
  std::vector<unsigned long> Pixels(int AX, int AY, int AWidth, int AHeight) {
    std::vector<unsigned long> pixels;
    XImage* image =
        XGetImage(fDisplay, DefaultRootWindow(fDisplay), AX, AY, static_cast<unsigned>(AWidth),
                  static_cast<unsigned>(AHeight), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(AWidth) * static_cast<size_t>(AHeight));
    for (int y = 0; y < AHeight; ++y)
      for (int x = 0; x < AWidth; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
  }

 private:
  Window Find(Window AParent, const std::string& ATitle, int AWidth) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(fDisplay, AParent, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      char* name = nullptr;
      XWindowAttributes attributes{};
      if (XFetchName(fDisplay, children[i], &name) && name) {
        if (ATitle == name && XGetWindowAttributes(fDisplay, children[i], &attributes) &&
            attributes.map_state == IsViewable && (AWidth < 0 || attributes.width == AWidth))
          found = children[i];
        XFree(name);
      }
      if (!found) found = Find(children[i], ATitle, AWidth);
    }
    if (children) XFree(children);
    return found;
  }

  Display* fDisplay;
};

}  // namespace tunesorter::test
