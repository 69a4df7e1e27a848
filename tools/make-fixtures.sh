#!/usr/bin/env bash
# Makes the small audio files of the media tests: two seconds of a 440 Hz sine in each
# supported format, a damaged file and an empty file with audio extensions, and the tagged
# copies of the tones that tools/tag-fixtures.cpp writes with TagLib.
#   tools/make-fixtures.sh [output folder]      (default: tests/fixtures)
# Longer files for the benchmarks (the format follows the extension: mp3, flac, wav, wma):
#   tools/make-fixtures.sh --long SECONDS FILE
# Needs gst-launch-1.0 with audiotestsrc, lamemp3enc (gstreamer1.0-plugins-ugly), flacenc and
# wavenc (gstreamer1.0-plugins-good), avenc_wmav2 and avmux_asf (gstreamer1.0-libav), and a C++
# compiler with libtag1-dev for the tagged copies.
set -euo pipefail

launch() { gst-launch-1.0 -q "$@" >/dev/null; }

# Mono sine at RATE for SECONDS, 10 ms buffers.
sine() {  # sine SECONDS RATE
  echo "audiotestsrc wave=sine freq=440 volume=0.3 samplesperbuffer=$(($2 / 100))" \
       "num-buffers=$(($1 * 100)) ! audio/x-raw,rate=$2,channels=1"
}

if [ "${1:-}" = "--long" ]; then
  seconds=$2 out=$3
  case "${out##*.}" in
    mp3) encode="lamemp3enc target=bitrate bitrate=128 cbr=true ! xingmux ! id3v2mux" ;;
    flac) encode="audio/x-raw,format=S16LE ! flacenc" ;;
    wav) encode="audio/x-raw,format=S16LE ! wavenc" ;;
    wma) encode="avenc_wmav2 bitrate=128000 ! avmux_asf" ;;
    *) echo "unknown format: $out" >&2; exit 2 ;;
  esac
  # shellcheck disable=SC2046
  launch $(sine "$seconds" 44100) ! audioconvert ! $encode ! filesink location="$out"
  exit 0
fi

dir=${1:-"$(dirname "$0")/../tests/fixtures"}
mkdir -p "$dir"
# shellcheck disable=SC2046
{
  launch $(sine 2 22050) ! audioconvert ! lamemp3enc target=bitrate bitrate=32 cbr=true ! \
    filesink location="$dir/tone.mp3"
  launch $(sine 2 8000) ! audioconvert ! audio/x-raw,format=S16LE ! flacenc ! \
    filesink location="$dir/tone.flac"
  launch $(sine 2 8000) ! audioconvert ! audio/x-raw,format=U8 ! wavenc ! \
    filesink location="$dir/tone.wav"
  launch $(sine 2 22050) ! audioconvert ! avenc_wmav2 bitrate=24000 ! avmux_asf ! \
    filesink location="$dir/tone.wma"
}
# Text where audio should be: no decoder recognises it.
for i in $(seq 1 64); do echo "This file only pretends to be audio ($i)."; done >"$dir/damaged.mp3"
: >"$dir/empty.flac"
writer=$(mktemp)
trap 'rm -f "$writer"' EXIT
# shellcheck disable=SC2046
c++ -std=c++20 -O1 "$(dirname "$0")/tag-fixtures.cpp" $(pkg-config --cflags --libs taglib) \
  -o "$writer"
"$writer" "$dir"
ls -l "$dir"
