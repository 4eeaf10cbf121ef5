#!/bin/sh
# Colour glyphs in Pixi.js 8: DejaVu Sans with Noto Color Emoji as its
# fallback, one Shared bake of text and emoji in the XML form, drawn by Pixi
# with the text white (no tint) and held against the tool's preview, and
# against FreeType's own drawing of the line (colour_reference.cpp: the text
# glyphs FreeType's, the emoji FreeType's strike area-filtered by that
# program) glyph by glyph, at the offset Pixi puts glyphs at. Copies of the
# bake with one glyph moved 2 pixels by hand must fail the second.
#   tests/engines/colour_check.sh TOOL CHROMIUM
# run.sh calls it; needs the npm packages run.sh installs, and g++ with
# FreeType, HarfBuzz and libpng.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tool=$1
chromium=$2
emoji=/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf
[ -f "$emoji" ] || { echo "$0: needs Noto Color Emoji (apt-get install fonts-noto-color-emoji)" >&2; exit 2; }
work=${KEEP:-$(mktemp -d)}
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dejavu-emoji"
printf '%s\n' "Level up! 🎉 GG 👍 🚀🔥" > "$work/dejavu-emoji/preview.txt"
cat > "$work/dejavu-emoji.config" <<CONF
FontPath = /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
FallbackFonts = $emoji
OutputPath = $work/dejavu-emoji
FontSize = 32
PalletWidth = 512
PalletHeight = 512
TextFiles = $work/dejavu-emoji/preview.txt
BMFontFormat = XML
PreviewText = $work/dejavu-emoji/preview.txt
CONF
"$tool" "$work/dejavu-emoji.config" >/dev/null
# Tolerance: mean absolute difference, 0..255 over the colour channels of the
# text's box, at 1x.
node "$here/pixi_check.mjs" "$chromium" "DejaVu Sans and emoji:$work/dejavu-emoji:1:1"

# The reference: FreeType and HarfBuzz alone, built here from its one file.
# shellcheck disable=SC2046
g++ -std=c++17 -O1 -o "$work/colour_reference" "$here/colour_reference.cpp" \
  $(pkg-config --cflags --libs freetype2 harfbuzz libpng)
# Pixi draws the line at (8, 8), each glyph lineHeight - base pixels below
# the line's top: the reference's line starts there, its baseline the text
# font's ascender below. The canvas is the preview's, as much taller.
fnt=$work/dejavu-emoji/font.fnt
common() { sed -n "s/.*<common [^>]*$1=\"\([0-9-]*\)\".*/\1/p" "$fnt"; }
offset=$(($(common lineHeight) - $(common base)))
size=$(od -An -tu4 -j16 -N8 --endian=big "$work/dejavu-emoji/font_preview.png")
set -- $size
"$work/colour_reference" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "$emoji" 32 \
  "$work/dejavu-emoji/preview.txt" 8 $((8 + offset)) "$1" $(($2 + offset)) \
  "$work/dejavu-emoji/reference.png" "$work/dejavu-emoji/boxes.txt"
# Copies with one glyph moved 2 pixels: 👍 to the right, L down.
move() {  # name id attribute
  cp -r "$work/dejavu-emoji" "$work/$1"
  awk -v id="$2" -v key="$3" '
    index($0, "<char id=\"" id "\"") {
      match($0, key "=\"-?[0-9]+\"")
      value = substr($0, RSTART + length(key) + 2, RLENGTH - length(key) - 3) + 2
      $0 = substr($0, 1, RSTART - 1) key "=\"" value "\"" substr($0, RSTART + RLENGTH)
    }
    { print }' "$fnt" > "$work/$1/font.fnt"
  ! cmp -s "$fnt" "$work/$1/font.fnt" || { echo "$0: could not move glyph $2" >&2; exit 1; }
}
move emoji-moved 128077 xoffset
move text-moved 76 yoffset
# Tolerance: the worst glyph's mean absolute difference, 0..255 over the
# colour channels of its box. Measured with pixi.js 8.6.6 in Debian 12's
# Chromium: text glyphs 0.00, emoji 0.03 to 0.07 (the page's straight alpha
# made premultiplied again); the moved glyphs differ by far more.
node "$here/pixi_reference_check.mjs" "$chromium" \
  "DejaVu Sans and emoji against FreeType:$work/dejavu-emoji:1" \
  "the same, 👍 moved 2 pixels right:$work/emoji-moved:1:moved" \
  "the same, L moved 2 pixels down:$work/text-moved:1:moved"
