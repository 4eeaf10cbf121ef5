#!/bin/sh
# Measures conversion time and peak memory on three workloads:
#   example  - the bundled example (ASCII, kana and a short Japanese text)
#   kanji    - every CJK unified ideograph U+4E00..U+9FFF at 32 px (about 21,000 characters)
#   large    - the kanji set at 64 px on 2048 x 2048 pages
# Usage: bench/run.sh [build-directory]   (default: build-release, built here)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-release}
if [ ! -x "$build/zep-glyfbake" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" >/dev/null
fi
tool=$(realpath "$build/zep-glyfbake")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work/kanji.txt" <<'PY'
import sys
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write("".join(chr(c) for c in range(0x4E00, 0xA000)))
PY

write_config() {  # name size width height textfile
  cat > "$work/$1.config" <<CONF
FontPath = ipag.ttf
OutputPath = $work/out-$1
NamePrefix = $1
TextFiles = !$5
FontSize = $2
PalletWidth = $3
PalletHeight = $4
AppendHiragana = Yes
AppendKatakana = Yes
CONF
  mkdir -p "$work/out-$1"
}
write_config kanji 32 1024 1024 "$work/kanji.txt"
write_config large 64 2048 2048 "$work/kanji.txt"

measure() {  # label, output directory, then the command
  label=$1
  directory=$2
  shift 2
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null
  read -r seconds kilobytes < "$work/time"
  pages=$(find "$directory" -name '*.png' | wc -l)
  printf '%-8s %8.2f s %8d KiB peak %5d pages\n' "$label" "$seconds" "$kilobytes" "$pages"
}

mkdir -p out
measure example out "$tool" examples/glyfbake.config
measure kanji "$work/out-kanji" "$tool" "$work/kanji.config"
measure large "$work/out-large" "$tool" "$work/large.config"
