#!/bin/sh
# Bakes DejaVu Sans and IPAGothic as distance fields and DejaVu Sans plain,
# each with a BMFont XML file and a preview, loads them in Pixi.js 8 in
# headless Chromium and holds Pixi's drawing against the preview; then the
# same for MaxRects, MipmapLevels and premultiplied bakes, and a glyph at the
# page's corner scaled up with and without Spacing (pixi_pair_check.mjs).
# Then bakes both fonts as multi-channel fields (MSDF, MTSDF) and holds
# Pixi's drawing at 1, 4 and 8 times against FreeType's own rendering at
# that size (msdf_check.mjs, freetype_text.c).
#   tests/engines/run.sh [TOOL]   (default build/zep-glyfbake)
# Needs node, npm and Debian's chromium; installs the pinned npm packages
# with npm ci (puppeteer-core downloads no browser).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
tool=$(realpath "${1:-build/zep-glyfbake}")
chromium=${CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || { echo "$0: needs chromium (apt-get install chromium)" >&2; exit 2; }
[ -d "$here/node_modules/pixi.js" ] || (cd "$here" && npm ci --no-audit --no-fund --ignore-scripts)
work=$(mktemp -d)
# KEEP=DIRECTORY keeps the bakes and Pixi's drawings (pixi.png) there.
trap '[ -n "${KEEP:-}" ] && cp -r "$work/." "$KEEP"; rm -rf "$work"' EXIT
bake() {  # name font extra-settings...
  name=$1
  font=$2
  shift 2
  mkdir -p "$work/$name"
  printf '%s\n' "$text" > "$work/$name/preview.txt"
  {
    echo "FontPath = $font"
    echo "OutputPath = $work/$name"
    echo "FontSize = 32"
    echo "PalletWidth = 512"
    echo "PalletHeight = 512"
    echo "AppendHiragana = Yes"
    echo "AppendKatakana = Yes"
    echo "TextFiles = $work/$name/preview.txt"
    echo "BMFontFormat = XML"
    echo "PreviewText = $work/$name/preview.txt"
    printf '%s\n' "$@"
  } > "$work/$name.config"
  "$tool" "$work/$name.config" >/dev/null
}
text="Sphinx of black quartz, judge my vow."
bake dejavu-sdf /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "DistanceField = SDF"
bake dejavu-plain /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
text="漢字とかなの文字、距離場で。"
bake ipa-sdf /usr/share/fonts/opentype/ipafont-gothic/ipag.ttf "DistanceField = SDF"
# Tolerances: mean absolute difference, 0..255 over the colour channels of
# the text's box, at 1x and 4x. Measured with pixi.js 8.6.6 in Debian 12's
# Chromium (SwiftShader WebGL): a plain bake matches the preview exactly
# (0.00); distance fields differ at 1x by 6.0 (DejaVu Sans) and 9.1
# (IPAGothic), Pixi's shader spreading the edge over a smoothstep a little
# wider than the preview's one-pixel ramp, and at 4x by 1.6 and 2.4.
node "$here/pixi_check.mjs" "$chromium" \
  "DejaVu Sans SDF:$work/dejavu-sdf:1,4:12,4" \
  "DejaVu Sans plain:$work/dejavu-plain:1:1" \
  "IPAGothic SDF:$work/ipa-sdf:1,4:12,4"
# Colour glyphs (emoji) from a Shared bake, text white: a check of its own.
"$here/colour_check.sh" "$tool" "$chromium"

# Page layouts and filtering-safe pages, drawn by Pixi as the plain bake is:
# the maximal-rectangles packer, cells on a mipmap grid, premultiplied pages
# (Pixi told so).
text="Sphinx of black quartz, judge my vow."
bake dejavu-maxrects /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "Packing = MaxRects"
bake dejavu-mipmap /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "MipmapLevels = 2" "Packing = MaxRects"
bake dejavu-premultiplied /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "AlphaMode = Premultiplied"
node "$here/pixi_check.mjs" "$chromium" \
  "DejaVu Sans MaxRects:$work/dejavu-maxrects:1:1" \
  "DejaVu Sans MipmapLevels 2:$work/dejavu-mipmap:1:1" \
  "DejaVu Sans premultiplied:$work/dejavu-premultiplied:1:1:premultiplied"
# A glyph at the page's corner, drawn 3 times larger with linear filtering:
# with Spacing = 1 it looks as it does 2 pixels in (Spacing = 2); without the
# key it sits at the corner, where clamping gives it a hard edge. Measured
# with pixi.js 8.6.6: 0.00 and 3.13; the three bakes above match the
# preview exactly (0.00), the premultiplied one 5.30 off when Pixi is not
# told (it then multiplies again).
text="H"
for spacing in none 1 2; do
  extra=""
  [ "$spacing" = none ] || extra="Spacing = $spacing"
  bake "corner-$spacing" /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "AppendAsciiCharacter = No" \
    "AppendHiragana = No" "AppendKatakana = No" "PalletWidth = 64" "PalletHeight = 64" "$extra"
done
node "$here/pixi_pair_check.mjs" "$chromium" \
  "Spacing 1 against 2 at the corner:$work/corner-1:$work/corner-2:3:0.5:0" \
  "no Spacing against 2 at the corner:$work/corner-none:$work/corner-2:3:1000:1"

# Multi-channel fields against FreeType's rendering. Texts without kerned
# pairs: the reference lays glyphs out by their advances alone.
cc -O2 -o "$work/freetype_text" "$here/freetype_text.c" $(pkg-config --cflags --libs freetype2)
field_bake() {  # name font text type
  mkdir -p "$work/$1"
  printf '%s\n' "$3" > "$work/$1/text.txt"
  printf '%s\n' "FontPath = $2" "OutputPath = $work/$1" "FontSize = 32" "PalletWidth = 256" "PalletHeight = 256" \
    "TextFiles = $work/$1/text.txt" "BMFontFormat = XML" "DistanceField = $4" > "$work/$1.config"
  "$tool" "$work/$1.config" >/dev/null
}
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
ipa=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
field_bake dejavu-msdf $dejavu "HMEZN#4" MSDF
field_bake ipa-msdf $ipa "漢字距離場" MSDF
field_bake dejavu-mtsdf $dejavu "HMEZN#4" MTSDF
field_bake ipa-mtsdf $ipa "漢字距離場" MTSDF
# Tolerances: mean absolute difference 0..255 over the text's box at 1, 4
# and 8 times. Measured with pixi.js 8.6.6 in Debian 12's Chromium
# (SwiftShader): DejaVu Sans 0.99, 0.25, 0.19 (one glyph 2 px off: 10.7,
# 10.1, 10.2; range halved: 14.4, 3.5, 1.9); IPAGothic 1.90, 1.44, 1.39
# (12.9, 13.4, 13.5; 19.3, 5.5, 3.4). MTSDF, its pages loaded first as
# straight colour (Pixi's font loader has every field page multiplied by its
# alpha on upload, which draws MTSDF empty; its shader takes the least of
# the median and alpha): DejaVu Sans 0.96, 0.81, 0.77 (10.6, 10.6, 10.7;
# 14.3, 3.8, 2.3); IPAGothic 1.84, 2.40, 2.36 (12.8, 14.0, 14.1; 19.1, 6.0,
# 4.1). Without the straight load both measure 70 to 76 at every scale.
node "$here/msdf_check.mjs" "$chromium" "$work/freetype_text" \
  "DejaVu Sans MSDF:$work/dejavu-msdf:$dejavu:32:1,4,8:4,1.5,1" \
  "IPAGothic MSDF:$work/ipa-msdf:$ipa:32:1,4,8:6,3,2.5" \
  "DejaVu Sans MTSDF:$work/dejavu-mtsdf:$dejavu:32:1,4,8:4,1.5,1:straight" \
  "IPAGothic MTSDF:$work/ipa-mtsdf:$ipa:32:1,4,8:6,3.5,3:straight"
