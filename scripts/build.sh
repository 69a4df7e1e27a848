#!/usr/bin/env bash
# Configures and builds into build/ (or build-<variant>/ for the other variants).
# Usage: scripts/build.sh [plain|asan|tsan|fuzz]
#   plain  everything, the benchmarks too
#   asan   everything but the benchmarks, under AddressSanitizer and UndefinedBehaviorSanitizer
#   tsan   the threading test programs (label "threads") under ThreadSanitizer
#   fuzz   the libFuzzer targets of tools/fuzz, built with clang
# Environment:
#   TUNESORTER_WERROR=ON      warnings are errors (CI)
#   TUNESORTER_SCHEMES_FROM   a folder of scheme files drawn by another build of these sources,
#                             copied instead of building and running the scheme generator
#   TUNESORTER_CMAKE_ARGS     more configure options (a compiler launcher, for example); they
#                             come last, so they win over the two above
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-plain}
targets=()
case "$variant" in
  plain) dir=build; opts=() ;;
  asan) dir=build-asan; opts=(-DTUNESORTER_ASAN=ON -DTUNESORTER_BENCH=OFF) ;;
  tsan) dir=build-tsan; opts=(-DTUNESORTER_TSAN=ON -DTUNESORTER_BENCH=OFF)
        targets=(--target tunesorter_thread_tests) ;;
  fuzz) dir=build-fuzz
        opts=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DTUNESORTER_FUZZ=ON
              -DTUNESORTER_BENCH=OFF)
        targets=(--target tunesorter_fuzz) ;;
  *) echo "unknown variant: $variant" >&2; exit 2 ;;
esac
# Given on every run, so that the cache follows the environment of the latest one.
opts+=("-DTUNESORTER_WERROR=${TUNESORTER_WERROR:-OFF}"
       "-DTUNESORTER_SCHEMES_FROM=${TUNESORTER_SCHEMES_FROM:-}")
# shellcheck disable=SC2086 # TUNESORTER_CMAKE_ARGS is a list of words
cmake -S . -B "$dir" -G Ninja "${opts[@]}" ${TUNESORTER_CMAKE_ARGS:-} >/dev/null
cmake --build "$dir" "${targets[@]}"
