#!/bin/sh
# Runs the code that works on several threads under ThreadSanitizer: the page
# drawing, thread pool and output set tests, and the end-to-end runs with
# several threads (glyphs measured ahead and pages drawn on each).
# Needs clang-14 (scripts/install-deps.sh installs it).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-tsan -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEP_TSAN=ON \
  -DBUILD_TESTING=ON -DZEP_WERROR=ON >/dev/null
cmake --build build-tsan -j "$(nproc)" --target zep_texture_tests zep_platform_tests zep_app_runs_tests
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
build-tsan/tests/texture/zep_texture_tests --gtest_brief=1
build-tsan/tests/platform/zep_platform_tests --gtest_brief=1
build-tsan/tests/app/zep_app_runs_tests --gtest_brief=1 --gtest_filter='Threads.*:Interruption.Signals*'
