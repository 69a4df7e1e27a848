// libTunesorterKeyboardHook.so: the global keys of the player.
//
// Hook(true) starts a thread with its own X connection that grabs the keys of GlobalKeys() on
// the root window (every keycode of each key symbol, each with and without Caps Lock and Num
// Lock) and writes the command of each press, and of the release of a winding key, into the
// running player's mailbox as "<date-time>; <code>; ". Hook(false) releases the grabs and ends
// the thread. Without an X display the library says so on stderr and stays idle. A combination
// that another program has grabbed already is skipped with one line on stderr.
//
// Hook is called from one thread at a time (the player's main thread).

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "keyhook/GlobalKeys.h"
#include "platform/MailboxMessage.h"

namespace tunesorter::keyhook {
namespace {

constexpr const char* kLogPrefix = "TunesorterKeyboardHook: ";

// One grabbed keycode with one modifier combination.
struct Grab {
  unsigned Keycode;
  uint16_t Modifiers;
};

class KeyGrabber {
 public:
  explicit KeyGrabber(int AStopFd) : fStopFd(AStopFd) {}

  void Run() {
    fDisplay = XOpenDisplay(nullptr);
    if (!fDisplay) {
      std::fprintf(stderr, "%sno X display: the global keys are off\n", kLogPrefix);
      return;
    }
    // A held key repeats as presses without releases, so a release is always the real one.
    Bool detectable = False;
    XkbSetDetectableAutoRepeat(fDisplay, True, &detectable);
    fRoot = DefaultRootWindow(fDisplay);
    GrabAll();
    Loop();
    for (const Grab& grab : fGrabs)
      XUngrabKey(fDisplay, static_cast<int>(grab.Keycode), grab.Modifiers, fRoot);
    XCloseDisplay(fDisplay);
  }

 private:
  // The modifier bit of Num Lock on this server (Mod2 on most).
  unsigned NumLockMask() const {
    unsigned mask = Mod2Mask;
    XModifierKeymap* map = XGetModifierMapping(fDisplay);
    if (!map) return mask;
    const KeyCode numLock = XKeysymToKeycode(fDisplay, XK_Num_Lock);
    for (int modifier = 0; modifier < 8 && numLock != 0; ++modifier)
      for (int i = 0; i < map->max_keypermod; ++i)
        if (map->modifiermap[modifier * map->max_keypermod + i] == numLock) mask = 1u << modifier;
    XFreeModifiermap(map);
    return mask;
  }

  // Every keycode whose symbols include AKeySym.
  std::vector<unsigned> KeycodesOf(KeySym AKeySym) const {
    int first = 0;
    int last = 0;
    XDisplayKeycodes(fDisplay, &first, &last);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(fDisplay, static_cast<KeyCode>(first), last - first + 1,
                                      &perCode);
    std::vector<unsigned> codes;
    if (!map) return codes;
    for (int code = first; code <= last; ++code)
      for (int i = 0; i < perCode; ++i)
        if (map[(code - first) * perCode + i] == AKeySym) {
          codes.push_back(static_cast<unsigned>(code));
          break;
        }
    XFree(map);
    return codes;
  }

  void GrabAll() {
    xcb_connection_t* connection = XGetXCBConnection(fDisplay);
    const unsigned numLock = NumLockMask();
    const uint16_t locks[] = {0, static_cast<uint16_t>(LockMask), static_cast<uint16_t>(numLock),
                              static_cast<uint16_t>(LockMask | numLock)};
    for (const TGlobalKey& key : GlobalKeys()) {
      const std::vector<unsigned> codes = KeycodesOf(key.KeySym);
      if (codes.empty()) continue;  // no key of this keyboard makes it
      // Each request is checked on its own: a refusal is an error of that request only.
      std::vector<std::pair<Grab, xcb_void_cookie_t>> requests;
      for (const unsigned code : codes)
        for (const uint16_t lock : locks) {
          const Grab grab{code, static_cast<uint16_t>(key.Modifiers | lock)};
          requests.emplace_back(
              grab, xcb_grab_key_checked(connection, 1, static_cast<xcb_window_t>(fRoot),
                                         grab.Modifiers, static_cast<xcb_keycode_t>(code),
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
      bool refused = false;
      for (auto& [grab, cookie] : requests) {
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
          refused = true;
          std::free(error);
        } else {
          fGrabs.push_back(grab);
          fKeys[{grab.Keycode, key.Modifiers}] = &key;
        }
      }
      if (refused)
        std::fprintf(stderr, "%s%s is taken by another program\n", kLogPrefix, key.Name);
    }
    XFlush(fDisplay);
  }

  void Loop() {
    pollfd fds[2] = {{ConnectionNumber(fDisplay), POLLIN, 0}, {fStopFd, POLLIN, 0}};
    for (;;) {
      while (XPending(fDisplay) > 0) {
        XEvent event;
        XNextEvent(fDisplay, &event);
        if (event.type == KeyPress || event.type == KeyRelease) Key(event.xkey);
      }
      if (poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents & POLLIN) return;
      if (fds[0].revents & (POLLERR | POLLHUP)) return;  // the X server went away
    }
  }

  void Key(const XKeyEvent& AEvent) {
    const unsigned code = AEvent.keycode;
    if (AEvent.type == KeyRelease) {
      const auto held = fHeld.find(code);
      if (held == fHeld.end()) return;
      const TGlobalKey* key = held->second;
      fHeld.erase(held);
      if (key->ReleaseCode != 0) Send(key->ReleaseCode);
      return;
    }
    const uint16_t modifiers = AEvent.state & (kmShift | kmControl | kmAlt);
    const auto found = fKeys.find({code, modifiers});
    if (found == fKeys.end()) return;
    const TGlobalKey* key = found->second;
    const bool repeat = fHeld.count(code) != 0;
    fHeld[code] = key;
    if (!repeat || key->Repeats) Send(key->Code);
  }

  static void Send(uint8_t ACode) {
    PostCommandMessage(MailboxName(), MakeCommandMessage(ACode, ""));
  }

  int fStopFd;
  Display* fDisplay = nullptr;
  Window fRoot = 0;
  std::vector<Grab> fGrabs;
  // The key of each grabbed keycode with its modifiers (Caps Lock and Num Lock left out).
  std::map<std::pair<unsigned, uint16_t>, const TGlobalKey*> fKeys;
  // The keys held down, by keycode: their release ends what their press began.
  std::map<unsigned, const TGlobalKey*> fHeld;
};

struct HookState {
  std::mutex lock;
  std::thread thread;
  int stopFd = -1;
};

// Never destroyed: a process that ends without switching the keys off (exit() from anywhere)
// must not meet a running thread in a static destructor.
HookState& State() {
  static HookState* state = new HookState;
  return *state;
}

void Start() {
  HookState& state = State();
  if (state.thread.joinable()) return;
  state.stopFd = eventfd(0, EFD_CLOEXEC);
  if (state.stopFd < 0) {
    std::fprintf(stderr, "%scannot make the stop event: the global keys are off\n", kLogPrefix);
    return;
  }
  state.thread = std::thread([fd = state.stopFd] { KeyGrabber(fd).Run(); });
}

void Stop() {
  HookState& state = State();
  if (!state.thread.joinable()) return;
  const uint64_t one = 1;
  if (write(state.stopFd, &one, sizeof one) < 0) std::perror(kLogPrefix);
  state.thread.join();
  close(state.stopFd);
  state.stopFd = -1;
}

}  // namespace
}  // namespace tunesorter::keyhook

extern "C" __attribute__((visibility("default"))) void Hook(bool AOn) {
  using namespace tunesorter::keyhook;
  std::lock_guard<std::mutex> guard(State().lock);
  if (AOn) {
    Start();
  } else {
    Stop();
  }
}
