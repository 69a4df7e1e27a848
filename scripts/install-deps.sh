#!/usr/bin/env bash
# Installs the Debian 12 packages Tunesorter needs to build, run and test.
# Idempotent: when every package is present it only runs dpkg-query and exits.
set -euo pipefail

BUILD_PKGS=(build-essential cmake ninja-build pkg-config qt6-base-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libzip-dev zlib1g-dev libtag1-dev
  libgtest-dev libgmock-dev libbenchmark-dev libx11-dev libxtst-dev
  clang-14 libclang-rt-14-dev llvm-14)  # clang with libFuzzer and the symbolizer: the fuzz build
RUN_PKGS=(libtag1v5 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-ugly
  gstreamer1.0-libav gstreamer1.0-tools xvfb xauth xdotool imagemagick xcompmgr
  trayer  # a stand-alone XEmbed tray: the tray icon's whole-program test
  desktop-file-utils dbus-daemon)  # the tests validate the desktop entries and run a private bus
# Only the benchmarks use these (bench/duplicates compares against jdupes); no test needs them.
BENCH_PKGS=(jdupes)

missing=()
for p in "${BUILD_PKGS[@]}" "${RUN_PKGS[@]}" "${BENCH_PKGS[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
