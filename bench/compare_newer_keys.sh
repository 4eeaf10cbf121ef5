#!/bin/sh
# Runs two builds of the tool on conversions that use the newer keys
# (distance fields, outline and shadow, the channels layout, padding, fitted
# and trimmed pages, fallback fonts, extended metrics, every BMFont form, the
# preview, the dependency file), each in English and Japanese and on one and
# two threads, and compares every output file (the hidden record included)
# byte for byte, with standard output and error and the exit status. For
# checking that a change of structure changed no output.
# Usage: bench/compare_newer_keys.sh OLD_TOOL NEW_TOOL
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

# Latin, kana and a few kanji (which DejaVu Sans lacks), and a preview text.
printf 'The quick brown fox jumps over the lazy dog. 0123456789 (){}[]\n' > "$work/latin.txt"
printf 'あいうえおかきくけこ　アイウエオ　漢字変換東京日本語\n' > "$work/kana.txt"
printf 'Quick fox, 日本語\nAV Wa To\n' > "$work/preview.txt"

# name|font|size|text files|further lines, separated by ';'
cases='
sdf|dejavu|24|latin|DistanceField = SDF;DistanceFieldSpread = 6;BMFontFormat = Text;PreviewText = PREVIEW
sdf-pad|dejavu|20|latin|DistanceField = SDF;Padding = 1,2,3,4;BMFontFormat = XML;ExtendedMetrics = Yes
sdf-json|ipa|18|kana|DistanceField = SDF;DistanceFieldSpread = 3;BMFontFormat = JSON;PreviewText = PREVIEW
sdf-binary|dejavu|16|latin|DistanceField = SDF;BMFontFormat = Binary
sdf-outline|dejavu|16|latin|DistanceField = SDF;OutlineWidth = 1
sdf-strike|strike|8|latin|DistanceField = SDF;BMFontFormat = Text
outline|dejavu|24|latin|OutlineWidth = 1.5;OutlineColor = 200,0,0;BMFontFormat = Binary;PreviewText = PREVIEW
shadow|dejavu|24|latin|OutlineWidth = 1;ShadowOffset = 2,3;ShadowBlur = 2;ShadowColor = 0,0,90;BMFontFormat = JSON;PreviewText = PREVIEW
shadow-only|ipa|20|kana|ShadowOffset = -1,2;BMFontFormat = XML
channels|dejavu|24|latin|OutlineWidth = 2;EffectLayout = Channels;OutlineColor = 0,128,255;BMFontFormat = Text;PreviewText = PREVIEW
channels-xml|ipa|20|kana|OutlineWidth = 0.75;EffectLayout = Channels;BMFontFormat = XML
mono-outline|dejavu|17|latin|PixelMode = Monochrome;OutlineWidth = 1;ShadowOffset = 1,1;BMFontFormat = XML;PreviewText = PREVIEW
mono-bmfont|dejavu|17|latin|PixelMode = Monochrome;BMFontFormat = Binary;ExtendedMetrics = Yes
bdf-outline|bdf|8|latin|OutlineWidth = 1;ShadowOffset = 1,1;BMFontFormat = Text
padding|dejavu|20|latin|Padding = 2;Spacing = 3,1;BMFontFormat = Binary;PreviewText = PREVIEW
fit-square|dejavu|20|latin|PageSize = FitSquare;Packing = Skyline;BMFontFormat = JSON;ExtendedMetrics = Yes
fit-pow2|ipa|24|kana|PageSize = FitPowerOfTwo;MaxPageSize = 512;BMFontFormat = Text
trim|dejavu|20|latin|PalletWidth = 128;PalletHeight = 128;TrimLastPage = Yes;ExtendedMetrics = Yes;BMFontFormat = XML
fallback|dejavu|20|latin:kana|FallbackFonts = IPA;ExtendedMetrics = Yes;BMFontFormat = Text;PreviewText = PREVIEW
fallback-sdf|dejavu|20|latin:kana|FallbackFonts = IPA;DistanceField = SDF;BMFontFormat = JSON;PreviewText = PREVIEW
hinting|dejavu|13|latin|Hinting = Light;OutlineWidth = 0.5;BMFontFormat = Text
autohint|ipa|15|kana|Hinting = Auto;PageBackground = White;BMFontFormat = Binary
white|dejavu|20|latin|PageBackground = White;PngCompression = Fast;DependencyFile = DEPFILE
ranges|dejavu|12|latin|CharacterRanges = U+0100-U+017F, U+0391-U+03C9;FallbackFonts = IPA;BMFontFormat = XML
'
run_case() { # side name font size texts extra threads language
  side=$1 name=$2 font=$3 size=$4 texts=$5 extra=$6 threads=$7 language=$8
  eval "fontPath=\$$font"
  textList=""
  for text in $(echo "$texts" | tr ':' ' '); do textList="$textList${textList:+:}!$work/$text.txt"; done
  out=$work/out
  rm -rf "$out"
  mkdir -p "$out"
  config=$work/case.config
  {
    echo "FontPath = $fontPath"
    echo "OutputPath = $out"
    echo "NamePrefix = $name"
    echo "TextFiles = $textList"
    echo "FontSize = $size"
    echo "PalletWidth = 256"
    echo "PalletHeight = 256"
    echo "Threads = $threads"
    echo "$extra" | tr ';' '\n' | sed -e "s#PREVIEW#$work/preview.txt#" -e "s#DEPFILE#$out/$name.d#" -e "s#= IPA#= $ipa#"
  } > "$config"
  eval "tool=\$$side"
  result=$work/$side/$name-$threads-$language
  mkdir -p "$result"
  set +e
  (cd "$work" && LC_ALL=$language "$tool" "$config" > "$result.stdout" 2> "$result.stderr")
  echo $? > "$result.status"
  set -e
  cp -a "$out/." "$result/"
}
strike=$seeds/tiny_bitmap_only.ttf
bdf=$seeds/tiny.bdf
echo "$cases" | while IFS='|' read -r name font size texts extra; do
  [ -n "$name" ] || continue
  for threads in 1 2; do
    for language in C.UTF-8 ja_JP.UTF-8; do
      for side in old new; do run_case "$side" "$name" "$font" "$size" "$texts" "$extra" "$threads" "$language"; done
      key=$name-$threads-$language
      if diff -r "$work/old/$key" "$work/new/$key" >/dev/null &&
         cmp -s "$work/old/$key.stdout" "$work/new/$key.stdout" &&
         cmp -s "$work/old/$key.stderr" "$work/new/$key.stderr" &&
         cmp -s "$work/old/$key.status" "$work/new/$key.status"; then
        echo "same      $key (status $(cat "$work/new/$key.status"), $(ls -A "$work/new/$key" | wc -l) files)"
      else
        echo "DIFFERENT $key"
        echo 1 > "$work/failed"
      fi
    done
  done
done
[ ! -e "$work/failed" ]
