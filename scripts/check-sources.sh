#!/bin/sh
# Checks what the compiler does not: every C++ file follows .clang-format, and
# the committed Shift_JIS table is what its generator makes. Needs
# clang-format-14 and python3.
set -eu
cd "$(dirname "$0")/.."
git ls-files '*.cpp' '*.h' | xargs clang-format-14 --dry-run -Werror
python3 tools/generate_shift_jis_map.py --check
echo "sources: formatted, Shift_JIS table current"
