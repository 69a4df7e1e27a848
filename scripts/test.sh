#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
# Usage: scripts/test.sh [plain|asan|tsan|fuzz]
#   tsan runs the threading tests only (label "threads"), with the suppressions of
#   tests/tsan-suppressions.txt; fuzz runs each libFuzzer target for TUNESORTER_FUZZ_SECONDS
#   (default 60) on its seed corpus in tools/fuzz/corpus/<target>/.
# The environment of scripts/build.sh applies (TUNESORTER_WERROR=ON and so on).
set -euo pipefail
cd "$(dirname "$0")/.."
variant=${1:-plain}
bash scripts/install-deps.sh
bash scripts/build.sh "$variant"

# Each target of tools/fuzz/CMakeLists.txt in turn; new inputs it finds go to a temporary
# folder, so the committed corpus stays as it is. A failing input is kept as
# build-fuzz/crashes/<target>-<kind>-<hash>.
run_fuzz_targets() {
  local seconds=${TUNESORTER_FUZZ_SECONDS:-60} status=0 name found log
  local names
  names=$(sed -n 's/^ts_fuzz_target(\([A-Za-z0-9_]*\).*/\1/p' tools/fuzz/CMakeLists.txt)
  mkdir -p build-fuzz/crashes
  for name in $names; do
    found=$(mktemp -d)
    log=build-fuzz/$name.log
    echo "fuzzing $name for $seconds s on tools/fuzz/corpus/$name"
    if ASAN_OPTIONS=${TUNESORTER_FUZZ_ASAN_OPTIONS:-} \
        "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="build-fuzz/crashes/$name-" \
        "$found" "tools/fuzz/corpus/$name" </dev/null >"$log" 2>&1; then
      grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log" || true
    else
      tail -n 80 "$log"
      echo "FAILED: fuzz target $name (whole output in $log)"
      status=1
    fi
    rm -rf "$found"
  done
  return $status
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan-suppressions.txt}
filter=()
case "$variant" in
  plain) dir=build ;;
  asan) dir=build-asan ;;
  tsan) dir=build-tsan; filter=(-L threads) ;;
  fuzz) run_fuzz_targets; exit ;;
esac
ctest --test-dir "$dir" --output-on-failure -j2 "${filter[@]}" </dev/null
