#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# Usage: scripts/test.sh [plain|asan|tsan]   (tsan runs the threading tests only)
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-plain}
bash scripts/install-deps.sh
bash scripts/build.sh "$variant"
case "$variant" in
  plain) dir=build ;;
  asan) dir=build-asan ;;
  tsan) dir=build-tsan ;;
esac
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1}
filter=()
[ "$variant" = tsan ] && filter=(-L threads)
ctest --test-dir "$dir" --output-on-failure -j2 "${filter[@]}" </dev/null
