#!/bin/sh
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 20), one after another. Fails when a build fails or a target
# finds a crash, hang, leak, sanitizer report or broken invariant; the input
# that did it is left in build-fuzz/artifacts/.
#
#   fuzz/run.sh [seconds]
#
# Environment: CXX (default clang++-14), FUZZ_BUILD_DIR (default build-fuzz),
# FUZZ_TARGETS (default: all nine), FUZZ_JOBS for the build (default nproc).
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${FUZZ_BUILD_DIR:-build-fuzz}
targets=${FUZZ_TARGETS:-"config_parser unicode_reader message_formatter shift_jis font character_ranges preview_layout bmfont_names effect_composition"}
jobs=${FUZZ_JOBS:-$(nproc)}

cmake -S . -B "$build" -DZEP_FUZZ=ON -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER="${CXX:-clang++-14}" >/dev/null
cmake --build "$build" -j "$jobs"

mkdir -p "$build/artifacts"
status=0
passed=0
failed=0
for target in $targets; do
  # New inputs go to a working corpus in the build tree; the seeds in the
  # repository are only read.
  work="$build/corpus/$target"
  mkdir -p "$work"
  echo "== fuzz_$target for ${seconds}s"
  if ! "$build/fuzz/fuzz_$target" "$work" "fuzz/corpus/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$build/artifacts/$target-" -print_final_stats=1 \
      >"$build/fuzz_$target.log" 2>&1; then
    status=1
    failed=$((failed + 1))
    echo "fuzz_$target FAILED; log: $build/fuzz_$target.log"
    tail -n 40 "$build/fuzz_$target.log"
  else
    passed=$((passed + 1))
    grep -E 'DONE|stat::number_of_executed_units' "$build/fuzz_$target.log" || true
  fi
done
echo "fuzz: $passed passed, $failed failed"
exit $status
