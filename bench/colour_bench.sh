#!/bin/sh
# The cost of a colour glyph against a text glyph of the same size: three
# bakes at 32 px on 1024 x 1024 pages, DejaVu Sans with Noto Color Emoji and
# IPAGothic as fallbacks, run alternately, medians of wall time:
#   T  ASCII + hiragana + katakana
#   K  T + 1,000 kanji (IPAGothic)
#   E  T + 1,000 emoji (Noto Color Emoji's strike scaled to 32 px), the
#      first 1,000 of U+1F300..U+1FAFF that DejaVu Sans lacks
# and each glyph's share of the difference: (K - T) / 1000 per text glyph,
# (E - T) / 1000 per emoji glyph, and their ratio. Most of an emoji's share
# is FreeType decoding its PNG strike image and libpng compressing its colour
# pixels on the page; compression=Fast shows the second's part.
# Usage: [threads=N] [compression=Fast] bench/colour_bench.sh [runs, default 7]
set -eu
cd "$(dirname "$0")/.."
runs=${1:-7}
export LC_ALL=C.UTF-8
build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZEP_BENCH=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
tool=$(realpath "$build/zep-glyfbake")
lister=$(realpath "$build/bench/list_characters")
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
emoji=/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
ipa=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$lister" "$ipa" 4E00 9FFF | grep -o . | head -n 1000 | tr -d '\n' > "$work/K.txt"
"$lister" "$dejavu" 1F300 1FAFF | grep -o . | sort > "$work/dejavu-emoji.txt"
"$lister" "$emoji" 1F300 1FAFF | grep -o . | sort | comm -23 - "$work/dejavu-emoji.txt" | head -n 1000 |
  tr -d '\n' > "$work/E.txt"
: > "$work/T.txt"
for name in T K E; do
  cat > "$work/$name.config" <<CONF
FontPath = $dejavu
FallbackFonts = $emoji:$ipa
OutputPath = $work/out-$name/
TextFiles = $work/$name.txt
AppendHiragana = Yes
AppendKatakana = Yes
FontSize = 32
PalletWidth = 1024
PalletHeight = 1024
Threads = ${threads:-0}
PngCompression = ${compression:-Default}
CONF
  mkdir -p "$work/out-$name"
done

seconds() {
  start=$(date +%s.%N)
  "$tool" "$1" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

for run in $(seq "$runs"); do
  for name in T K E; do seconds "$work/$name.config" >> "$work/$name.times"; done
done
t=$(median < "$work/T.times")
k=$(median < "$work/K.times")
e=$(median < "$work/E.times")
colour=$(grep -c '"color" : true' "$work/out-E/font_metrics.json")
printf 'T  %.3f s\nK  %.3f s\nE  %.3f s (%s colour glyphs)\n' "$t" "$k" "$e" "$colour"
printf 'per text glyph  %.1f us\nper emoji glyph %.1f us\nratio           %.2f\n' \
  "$(echo "($k - $t) / 1000 * 1000000" | bc -l)" "$(echo "($e - $t) / $colour * 1000000" | bc -l)" \
  "$(echo "(($e - $t) / $colour) / (($k - $t) / 1000)" | bc -l)"
