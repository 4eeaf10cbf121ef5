#!/bin/sh
# Builds and runs the whole test suite twice: a normal build with g++, then
# one with clang under AddressSanitizer and UndefinedBehaviorSanitizer (clang
# builds the instrumented code in half the time, and a second compiler sees
# other warnings). Fails when either fails. Warnings are errors here. The
# first build also compiles the benchmark programs, so they stay warning-free.
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
# Ninja for a new build folder; one that exists already (the README's first
# command makes build/ with CMake's default generator) keeps its generator,
# which CMake cannot change in place.
generator() { [ -f "$1/CMakeCache.txt" ] || echo "-G Ninja"; }

cmake -S . -B build $(generator build) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DZEP_BENCH=ON -DZEP_WERROR=ON
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-sanitize $(generator build-sanitize) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DZEP_SANITIZE=ON \
  -DBUILD_TESTING=ON -DZEP_WERROR=ON
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")
