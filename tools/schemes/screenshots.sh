#!/usr/bin/env bash
# Takes docs/screenshot-<scheme>.png: the main window in each shipped scheme on a virtual X
# display with a compositing manager, so that the window's translucency shows over the desktop.
# Needs Xvfb, xcompmgr and ImageMagick's import; builds into build/.
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake --build build --target show_main_window tunesorter_schemes >/dev/null
display_number=${TS_SHOT_DISPLAY:-:91}
width=1100 height=640
Xvfb "$display_number" -screen 0 ${width}x${height}x24 -nolisten tcp &
xvfb=$!
cleanup() { kill "${comp:-}" "${app:-}" "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
export DISPLAY=$display_number
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xcompmgr &
comp=$!
sleep 0.5
mkdir -p docs
# The window (820 x 444) is centred; keep a margin for its shadows.
crop=860x484+$(( (width - 820) / 2 - 20 ))+$(( (height - 444) / 2 - 20 ))
for scheme in Steampunk Obsidian Porcelain; do
  build/tools/show_main_window "$scheme" --desktop &
  app=$!
  sleep 2
  import -window root -crop "$crop" +repage "docs/screenshot-$scheme.png"
  kill "$app"
  wait "$app" 2>/dev/null || true
  app=
done
echo "written: docs/screenshot-{Steampunk,Obsidian,Porcelain}.png"
