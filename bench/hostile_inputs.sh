#!/bin/sh
# Times the tool on small or plain inputs that once cost minutes or gigabytes,
# each run once, and prints wall time, peak resident memory and the first
# line the tool wrote to standard error. Every run must end quickly, failing
# with its message or (the kerning fonts) succeeding with a warning at most;
# none may take more than a small multiple of its input.
#   equals-100MB   a configuration of one 100 MB line of '='
#   word-100MB     a configuration whose FontPath is one 100 MB word
#   huge-glyph     a 2 KB font mapping all of ASCII to one glyph that renders
#                  at 20006 x 15782 pixels at 16 pixels (fuzz/corpus/font)
#   size-65535     DejaVu Sans at FontSize 65535
#   kern-alike     a 48 KB font of 300 characters whose kern feature lists
#                  3,000 alike lookups, every pair kerned; BMFont text file
#   kern-distinct  the same with 1,000 lookups that differ by their flags
#   marks-preview  a preview of "A" and 150,000 combining acutes, DejaVu Sans
#                  at 1000 px
# Usage: bench/hostile_inputs.sh
set -eu
cd "$(dirname "$0")/.."
[ -x /usr/bin/time ] || { echo "$0 needs GNU time: apt-get install time" >&2; exit 1; }
build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZEP_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target zep-glyfbake >/dev/null
tool=$(realpath "$build/zep-glyfbake")
seeds=$(realpath fuzz/corpus/font)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/out"

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
with open(work + "/equals-100MB.config", "wb") as f:
    f.write(b"=" * 100_000_000 + b"\n")
with open(work + "/word-100MB.config", "wb") as f:
    f.write(b"FontPath = " + b"a" * 100_000_000 + b"\n")
PY
printf 'FontPath = %s/huge_outline.ttf\nOutputPath = out/\nFontSize = 16\n' "$seeds" > "$work/huge-glyph.config"
printf 'FontPath = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\nOutputPath = out/\nFontSize = 65535\n' \
  > "$work/size-65535.config"
# The font script needs fontTools, which Debian's python3 has.
fontpy=python3
python3 -c 'import fontTools' 2>/dev/null || fontpy=/usr/bin/python3
"$fontpy" bench/make_hostile_kerning_font.py repeated 300 "$work/kern-alike.ttf" 3000
"$fontpy" bench/make_hostile_kerning_font.py distinct 300 "$work/kern-distinct.ttf" 1000
for name in kern-alike kern-distinct; do
  printf 'FontPath = %s.ttf\nOutputPath = out/\nCharacterRanges = U+4E00-U+4F2B\nBMFontFormat = Text\n' \
    "$work/$name" > "$work/$name.config"
done
python3 -c 'import sys; open(sys.argv[1], "w").write("A" + "\u0301" * 150000 + "\n")' "$work/marks.txt"
printf 'FontPath = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf\nOutputPath = out/\nFontSize = 1000\n%s\n' \
  'PalletWidth = 4096
PalletHeight = 4096
AppendAsciiCharacter = No
TextFiles = marks.txt
PreviewText = marks.txt' > "$work/marks-preview.config"

printf '%-14s %8s %10s  %s\n' input seconds "peak KB" "first error line"
for name in equals-100MB word-100MB huge-glyph size-65535 kern-alike kern-distinct marks-preview; do
  (cd "$work" && /usr/bin/time -f "%e %M" -o "$work/time" "$tool" "$name.config" >/dev/null 2>"$work/error") || true
  set -- $(tail -n 1 "$work/time")  # after any "Command exited with non-zero status" line
  printf '%-14s %8s %10s  %s\n' "$name" "$1" "$2" "$(head -c 100 "$work/error" | head -n 1)"
done
