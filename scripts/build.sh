#!/usr/bin/env bash
# Configures and builds into build/ (or build-<variant>/ for a sanitizer variant).
# Usage: scripts/build.sh [plain|asan|tsan]
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-plain}
case "$variant" in
  plain) dir=build; opts=() ;;
  asan) dir=build-asan; opts=(-DTUNESORTER_ASAN=ON -DTUNESORTER_BENCH=OFF) ;;
  tsan) dir=build-tsan; opts=(-DTUNESORTER_TSAN=ON -DTUNESORTER_BENCH=OFF) ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja ${TUNESORTER_CMAKE_ARGS:-} "${opts[@]}" >/dev/null
cmake --build "$dir"
