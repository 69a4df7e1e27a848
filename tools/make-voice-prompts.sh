#!/usr/bin/env bash
# Records the voice prompts of the player into Accessories/VoiceSupport/ (mp3, calm spoken
# English made with espeak-ng). The prompts are committed: run this only to remake them.
#   tools/make-voice-prompts.sh [output folder]
# espeak-ng is a tool of this script only, not of the player: it is installed here when it is
# missing. The encoding needs gst-launch-1.0 with lamemp3enc and xingmux
# (gstreamer1.0-plugins-ugly) and wavparse (gstreamer1.0-plugins-good).
set -euo pipefail

if ! command -v espeak-ng >/dev/null; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends espeak-ng </dev/null
fi

dir=${1:-"$(dirname "$0")/../Accessories/VoiceSupport"}
mkdir -p "$dir"

# File name and the words spoken.
prompts=(
  "MovingOff|Moving off."
  "CopyModeOn|Copy mode on."
  "MoveModeOn|Move mode on."
  "SetOfPaths0|Set of paths zero."
  "SetOfPaths1|Set of paths one."
  "SetOfPaths2|Set of paths two."
  "SetOfPaths3|Set of paths three."
  "SetOfPaths4|Set of paths four."
  "MarkModeOn|Mark mode on."
  "MarkModeOff|Mark mode off."
  "DuplicatesModeOn|Duplicates mode on."
  "DuplicatesModeOff|Duplicates mode off."
  "UnsupportedMediaFile|Unsupported media file."
  "Undone|Undone."
)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for entry in "${prompts[@]}"; do
  name=${entry%%|*}
  words=${entry#*|}
  # British English, a little slower and lower than the default, for a calm voice.
  espeak-ng -v en-gb -s 140 -p 40 -a 110 -w "$tmp/$name.wav" "$words"
  gst-launch-1.0 -q filesrc location="$tmp/$name.wav" ! wavparse ! audioconvert ! \
    audioresample ! audio/x-raw,rate=22050,channels=1 ! \
    lamemp3enc target=bitrate bitrate=48 cbr=true ! xingmux ! \
    filesink location="$dir/$name.mp3" >/dev/null
done
ls -l "$dir"
