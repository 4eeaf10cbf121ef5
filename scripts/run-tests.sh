#!/bin/sh
# Builds and runs the whole test suite twice: a normal build with g++, then
# one with clang under AddressSanitizer and UndefinedBehaviorSanitizer (clang
# builds the instrumented code in half the time, and a second compiler sees
# other warnings). Fails when either fails. Warnings are errors here. The
# first build also compiles the benchmark programs, so they stay warning-free.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Build folders of their own, so that the README's other commands (each with
# its own folder too) never meet a folder made with another generator.
normal=build-tests
sanitized=build-sanitize
echo "run-tests: normal build in $normal/, sanitizer build in $sanitized/ (Ninja)"

cmake -S . -B "$normal" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DZEP_BENCH=ON -DZEP_WERROR=ON
cmake --build "$normal" -j "$jobs"
(cd "$normal" && ctest --output-on-failure -j "$jobs")

# Configured as a reproducible build is (clang's own __DATE__ ignores
# SOURCE_DATE_EPOCH), so the version line's time is tested too.
SOURCE_DATE_EPOCH=1700000000 cmake -S . -B "$sanitized" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
  -DCMAKE_BUILD_TYPE=Debug -DZEP_SANITIZE=ON -DBUILD_TESTING=ON -DZEP_WERROR=ON
cmake --build "$sanitized" -j "$jobs"
(cd "$sanitized" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")
