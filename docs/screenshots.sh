#!/usr/bin/env bash
# Takes the screenshots of the running player in docs/: the main window playing in each
# shipped scheme (screenshot-<scheme>.png), winding forward and right after a corner click in
# move mode (screenshot-winding.png, screenshot-sorting.png). The built player runs from a
# temporary copy of its folder on a virtual X display with a compositing manager over a
# painted desktop, on a folder of generated compositions, without sound; the pointer is moved
# and pressed through the XTest extension. The remote control (screenshot-remote.png): the
# player started with the listener on and a client connected over loopback, the indicator green;
# the same in each scheme (screenshot-remote-<scheme>.png). `bash docs/screenshots.sh remote`
# takes only these. The menus (screenshot-menus-<scheme>.png,
# `bash docs/screenshots.sh menus`): in each scheme, side by side, the tray menu opened from the
# icon in a real tray (trayer) with its "Control" sub-menu, the play button's settings menu, and
# the hint of a corner. The guide's pictures (Index/*/*-1.png) are made from these shots, small;
# `bash docs/screenshots.sh guide` makes them from the shots already in docs/ and takes
# screenshot-guide.png: the guide opened from the information menu.
# The play-list window in each scheme (screenshot-playlist-<scheme>.png): the change-view
# circle clicked on the playing player; `bash docs/screenshots.sh playlist` takes only those.
# Needs what scripts/install-deps.sh installs, a C compiler, and a build in build/. Several runs
# at a time keep apart with TS_SHOT_DISPLAY (the X display, :92), TS_SHOT_SHM_NAME (the player's
# mailbox) and TS_SHOT_RC_PORT (the remote-control port; discovery takes the next one).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
cmake --build build --target tunesorter >/dev/null
work=$(mktemp -d /tmp/tunesorter-shots-XXXXXX)
display_number=${TS_SHOT_DISPLAY:-:92}
only=${1:-all}
width=1100 height=640
# The play-list window (820 x 639) needs a taller screen.
[ "$only" = playlist ] && height=720
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# A small X client: "move X Y", "down B", "up B" through XTest; "desktop" paints a blue-grey
# gradient as the root background and names it in _XROOTPMAP_ID for the compositing manager.
cat >"$work/x.c" <<'EOF'
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(NULL);
  if (!d || argc < 2) return 1;
  if (!strcmp(argv[1], "move") && argc == 4) {
    XTestFakeMotionEvent(d, DefaultScreen(d), atoi(argv[2]), atoi(argv[3]), CurrentTime);
  } else if ((!strcmp(argv[1], "down") || !strcmp(argv[1], "up")) && argc == 3) {
    XTestFakeButtonEvent(d, (unsigned)atoi(argv[2]), !strcmp(argv[1], "down"), CurrentTime);
  } else if (!strcmp(argv[1], "desktop")) {
    XSetCloseDownMode(d, RetainPermanent);
    const int s = DefaultScreen(d), w = DisplayWidth(d, s), h = DisplayHeight(d, s);
    const Window root = RootWindow(d, s);
    Pixmap p = XCreatePixmap(d, root, (unsigned)w, (unsigned)h, (unsigned)DefaultDepth(d, s));
    GC gc = XCreateGC(d, p, 0, NULL);
    for (int y = 0; y < h; ++y) {
      const double t = (double)y / h;
      const int r = 0x8a + (int)((0x3b - 0x8a) * t), g = 0x9b + (int)((0x46 - 0x9b) * t),
                b = 0xb0 + (int)((0x56 - 0xb0) * t);
      XSetForeground(d, gc, (unsigned long)((r << 16) | (g << 8) | b));
      XDrawLine(d, p, gc, 0, y, w, y);
    }
    XSetWindowBackgroundPixmap(d, root, p);
    XClearWindow(d, root);
    XChangeProperty(d, root, XInternAtom(d, "_XROOTPMAP_ID", False), XA_PIXMAP, 32,
                    PropModeReplace, (unsigned char*)&p, 1);
  } else {
    return 2;
  }
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
EOF
cc -O1 -o "$work/x" "$work/x.c" -lX11 -lXtst
x() { "$work/x" "$@"; }

# The compositions, copied into the main path at each start (sorting moves one away).
sources=$work/sources music=$work/Music/Inbox keep=$work/Music/Keep
mkdir -p "$sources"
bash tools/make-fixtures.sh --long 200 "$sources/Morning Walk.mp3"
bash tools/make-fixtures.sh --long 150 "$sources/Evening Rain.flac"
bash tools/make-fixtures.sh --long 90 "$sources/Night Train.wma"

Xvfb "$display_number" -screen 0 ${width}x${height}x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display_number
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
x desktop
xcompmgr >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

left=$(((width - 820) / 2)) top=$(((height - 444) / 2))
# The window (820 x 444) is centred; keep a margin for its shadows.
crop=860x484+$((left - 20))+$((top - 20))
shot() { import -window root -crop "$crop" +repage "$root/docs/screenshot-$1.png"; }

# Starts the player in a fresh copy of its folder: scheme $1, move mode, the top-left corner
# bound to Keep, the first composition Morning Walk.
player=
start() {
  rm -rf "$work/program" "$work/Music" && cp -r build/bin "$work/program"
  mkdir -p "$music" "$keep" && cp "$sources"/* "$music/"
  rm -f "$work/program/Tunesorter.conf"
  cat >"$work/program/Tunesorter.conf" <<EOF
<Settings><General><MainPath>$music</MainPath><LastMainPath/><CurrentTime>200000</CurrentTime><Volume>0.6</Volume><LastVolume>0</LastVolume><Composition>$music/Morning Walk.mp3</Composition><CopyMode>2</CopyMode><SetOfPathNumber>0</SetOfPathNumber><MarkModeOn>0</MarkModeOn><ColorScheme>$1</ColorScheme><EnableRCOnStart>${2:-0}</EnableRCOnStart></General><SetOfPaths><SetNumber0><TopLeft>$keep</TopLeft></SetNumber0><SetNumber1/><SetNumber2/><SetNumber3/><SetNumber4/></SetOfPaths></Settings>
EOF
  mkdir -p "$work/runtime" && chmod 700 "$work/runtime"
  TS_AUDIO_SINK="fakesink sync=true" TUNESORTER_SHM_NAME=${TS_SHOT_SHM_NAME:-TunesorterShots} QT_QPA_PLATFORM=xcb \
    TUNESORTER_RC_PORT=$rc_port TUNESORTER_DISCOVERY_PORT=$((rc_port + 1)) \
    XDG_RUNTIME_DIR=$work/runtime DBUS_SESSION_BUS_ADDRESS= \
    "$work/program/tunesorter" >"$work/player.log" 2>&1 &
  player=$!
  x move 5 5
  sleep 6
}
stop() {
  kill "$player"
  wait "$player" 2>/dev/null || true
}

# The guide's picture pages: the shots of docs/, scaled down with a reduced palette (the
# play-list window's from the shot `bash docs/screenshots.sh playlist` took).
guide_pictures() {
  # More options for convert follow the target: the play-list window's wide plain desktop is
  # reduced without dithering (dithered, it fills with specks of the other colours).
  small() { convert "$root/docs/screenshot-$1.png" -resize 480x "${@:3}" -colors 96 "PNG8:$root/Index/$2"; }
  small Steampunk "01. Getting started/Getting started-1.png"
  small sorting "02. Sorting with the corners/Sorting with the corners-1.png"
  small Porcelain "03. The five sets/The five sets-1.png"
  small Steampunk "04. Mark mode/Mark mode-1.png"
  small Obsidian "05. Duplicate mode/Duplicate mode-1.png"
  small playlist-Steampunk "06. The play-list window/The play-list window-1.png" +dither
  small winding "07. Keys and media controls/Keys and media controls-1.png"
  small remote "08. Remote control/Remote control-1.png"
  convert "$root/docs/screenshot-Steampunk.png" "$root/docs/screenshot-Obsidian.png" \
    "$root/docs/screenshot-Porcelain.png" -resize 320x +append -colors 96 \
    "PNG8:$root/Index/09. Colour schemes/Colour schemes-1.png"
}

# The guide, opened with a right click on the information panel and its item "Guide".
guide_shot() {
  start Steampunk
  x move $((left + 410)) $((top + 50))
  sleep 0.3
  x down 3
  sleep 0.08
  x up 3
  sleep 1
  # "Guide" is the first item of the menu that opened at the pointer.
  x move $((left + 430)) $((top + 62))
  sleep 0.3
  x down 1
  sleep 0.08
  x up 1
  sleep 2
  import -window root "$root/docs/screenshot-guide.png"
  if [ -n "${TS_SHOT_GUIDE_PAGE:-}" ]; then
    # The second page, turned with ">>" at the bottom right of the centred guide, written to
    # $TS_SHOT_GUIDE_PAGE (for looking at it; not kept in docs/).
    x move $(((width - 1011) / 2 + 713)) $(((height - 633) / 2 + 613))
    sleep 0.3
    x down 1
    sleep 0.08
    x up 1
    sleep 1
    import -window root "$TS_SHOT_GUIDE_PAGE"
  fi
  stop
}

# The remote control's ports, away from the product's 1080 and 1081 (the machine may use them).
rc_port=${TS_SHOT_RC_PORT:-18080}

# The player in scheme $1 with the listener on and a client on loopback (one status request,
# the connection kept open for the shot), written as screenshot-$2.png.
remote_shot() {
  start "$1" -1
  exec 3<>"/dev/tcp/127.0.0.1/$rc_port"
  printf '\x00\x00\x00\x07\x03\x00\x00\x00\x00\x00\x00' >&3
  sleep 1
  shot "$2"
  exec 3>&-
  stop
}
remote_shots() {
  remote_shot Steampunk remote
  for scheme in Steampunk Obsidian Porcelain; do remote_shot "$scheme" "remote-$scheme"; done
}
menus_shot() {
  trayer --edge bottom --align right --widthtype request --height 28 --SetDockType false \
    >/dev/null 2>&1 &
  pids+=($!)
  sleep 1
  for scheme in Steampunk Obsidian Porcelain; do
    start "$scheme"
    # The tray menu: a right click on the icon (the tray's panel holds it alone), then a click
    # on "Control" opens the sub-menu; the pointer stays over it.
    x move $((width - 13)) $((height - 14))
    sleep 0.3
    x down 3
    x up 3
    sleep 0.6
    x move $((width - 110)) $((height - 14 - 85 + 17))
    sleep 0.2
    x down 1
    x up 1
    sleep 0.3
    x move $((width - 110 - 100)) $((height - 14 - 85 + 17 - 120 + 60))
    sleep 0.6
    import -window root -crop 380x300+$((width - 380))+$((height - 300)) +repage "$work/tray.png"
    x move 5 5
    sleep 2.5
    # The play button's settings menu and its scheme submenu.
    x move $((left + 410)) $((top + 226))
    sleep 0.3
    x down 3
    x up 3
    sleep 0.6
    x move $((left + 440)) $((top + 226 + 58))
    sleep 0.8
    import -window root -crop 420x300+$((left + 390))+$((top + 200)) +repage "$work/settings.png"
    xdotool key Escape
    sleep 0.2
    xdotool key Escape
    # The hint of the top-left corner: the folder bound to it.
    x move $((left + 60)) $((top + 45))
    sleep 1
    import -window root -crop 440x300+$((left))+$((top)) +repage "$work/hint.png"
    convert "$work/tray.png" "$work/settings.png" "$work/hint.png" -background '#2e3440' \
      -gravity center +append "$root/docs/screenshot-menus-$scheme.png"
    stop
  done
}
if [ "$only" = menus ]; then
  menus_shot
  echo "written: docs/screenshot-menus-{Steampunk,Obsidian,Porcelain}.png"
  exit 0
fi
if [ "$only" = guide ]; then
  guide_pictures
  guide_shot
  echo "written: Index/*/*-1.png, docs/screenshot-guide.png"
  exit 0
fi
# The play-list window: the change-view circle of the main window clicked (its middle at
# 544, 290, moved 20 pixels up while playing); the new window is centred on the screen.
playlist_shots() {
  local list_left=$(((width - 820) / 2)) list_top=$(((height - 639) / 2))
  for scheme in Steampunk Obsidian Porcelain; do
    start "$scheme"
    x move $((left + 544)) $((top + 270))
    sleep 0.3
    x down 1
    sleep 0.08
    x up 1
    x move 5 5
    sleep 3
    import -window root -crop 860x679+$((list_left - 20))+$((list_top - 20)) +repage \
      "$root/docs/screenshot-playlist-$scheme.png"
    stop
  done
}
if [ "$only" = playlist ]; then
  playlist_shots
  echo "written: docs/screenshot-playlist-{Steampunk,Obsidian,Porcelain}.png"
  exit 0
fi
if [ "$only" = remote ]; then
  remote_shots
  echo "written: docs/screenshot-remote.png, docs/screenshot-remote-{Steampunk,Obsidian,Porcelain}.png"
  exit 0
fi

for scheme in Steampunk Obsidian Porcelain; do
  start "$scheme"
  shot "$scheme"
  if [ "$scheme" = Steampunk ]; then
    # Winding: the skip-forward button held (100 s of media a second).
    x move $((left + 628)) $((top + 202))
    sleep 0.3
    x down 1
    sleep 1.2
    shot winding
    x up 1
    x move 5 5
    sleep 2
    # Sorting: a click on the top-left target area moves the composition to Keep; the corner
    # flashes and the next composition plays.
    x move $((left + 80)) $((top + 60))
    sleep 0.3
    x down 1
    sleep 0.08
    x up 1
    sleep 2
    shot sorting
  fi
  stop
done
remote_shots
guide_pictures
guide_shot
echo "written: docs/screenshot-{Steampunk,Obsidian,Porcelain,winding,sorting,remote,guide}.png," \
  "docs/screenshot-remote-{Steampunk,Obsidian,Porcelain}.png, Index/*/*-1.png"
