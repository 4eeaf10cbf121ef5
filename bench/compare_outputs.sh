#!/bin/sh
# Runs two builds of the tool on the same set of conversions and compares
# every output file byte for byte, with standard output and error and the exit
# status. For checking that a speed-up changed no output.
# Usage: bench/compare_outputs.sh OLD_TOOL NEW_TOOL
set -eu
[ $# -eq 2 ] || { echo "usage: $0 OLD_TOOL NEW_TOOL" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ipa=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
seeds=$(cd "$here/../fuzz/corpus/font" && pwd)
tinyttf=$seeds/tiny.ttf
tinyotf=$seeds/tiny.otf
tinyttc=$seeds/tiny.ttc
tinystrike=$seeds/tiny_bitmap_only.ttf
tinybdf=$seeds/tiny.bdf
lister=""
for candidate in "$here/../build-release/bench/list_characters" "$here/../build/bench/list_characters"; do
  [ -x "$candidate" ] && { lister=$candidate; break; }
done
[ -n "$lister" ] || { echo "$0: build with -DZEP_BENCH=ON first (bench/run does)" >&2; exit 2; }
"$lister" "$ipa" 4E00 9FFF > "$work/kanji.txt"
"$lister" "$dejavu" 20 24FF > "$work/latin.txt"

# name font size width height mode alignment textfile ascii kana
cases='
w1        ipa    32 256  256  GrayScale  2  kanji  Yes Yes
w2        ipa    32 1024 1024 GrayScale  2  kanji  Yes Yes
w3        ipa    32 256  256  Monochrome 2  kanji  Yes Yes
ipa-11    ipa    11 512  512  GrayScale  0  kanji  No  Yes
ipa-47m   ipa    47 1024 1024 Monochrome 64 kanji  No  No
dejavu-9  dejavu 9  128  128  GrayScale  4  latin  Yes No
dejavu-17 dejavu 17 256  256  Monochrome 0  latin  Yes No
dejavu-40 dejavu 40 512  512  GrayScale  8  latin  No  No
ttf-gray  tinyttf 16 64  64   GrayScale  2  latin  Yes No
ttf-mono  tinyttf 9  64  64   Monochrome 0  latin  Yes No
otf-gray  tinyotf 16 64  64   GrayScale  2  latin  Yes No
otf-mono  tinyotf 23 64  64   Monochrome 4  latin  Yes No
ttc-gray  tinyttc 16 64  64   GrayScale  2  latin  Yes No
strike    tinystrike 8 64 64  GrayScale  2  latin  Yes No
strike-m  tinystrike 8 64 64  Monochrome 2  latin  Yes No
bdf-gray  tinybdf 8  64  64   GrayScale  2  latin  Yes No
bdf-mono  tinybdf 8  64  64   Monochrome 2  latin  Yes No
huge      dejavu 65535 256 256 GrayScale 2  latin  Yes No
'
echo "$cases" | while read -r name font size width height mode alignment text ascii kana; do
  [ -n "$name" ] || continue
  eval "fontPath=\$$font"
  for side in old new; do
    mkdir -p "$work/$side/$name"
    cat > "$work/$name-$side.config" <<CONF
FontPath = $fontPath
OutputPath = $work/$side/$name
NamePrefix = $name
TextFiles = !$work/$text.txt
FontSize = $size
PalletWidth = $width
PalletHeight = $height
PixelMode = $mode
AlignmentSize = $alignment
AppendAsciiCharacter = $ascii
AppendHiragana = $kana
AppendKatakana = $kana
CONF
    eval "tool=\$$side"
    set +e
    (cd "$work" && "$tool" "$name-$side.config" > "$work/$side/$name.stdout" 2> "$work/$side/$name.stderr")
    echo $? > "$work/$side/$name.status"
    set -e
  done
  # The configurations differ only in their output folder, which stdout names.
  sed -i "s#$work/old/#$work/new/#g" "$work/old/$name.stdout" "$work/old/$name.stderr"
  if diff -r "$work/old/$name" "$work/new/$name" >/dev/null &&
     cmp -s "$work/old/$name.stdout" "$work/new/$name.stdout" &&
     cmp -s "$work/old/$name.stderr" "$work/new/$name.stderr" &&
     cmp -s "$work/old/$name.status" "$work/new/$name.status"; then
    echo "same      $name ($(ls "$work/new/$name" | wc -l) files)"
  else
    echo "DIFFERENT $name"
    echo 1 > "$work/failed"
  fi
done
[ ! -e "$work/failed" ]
