#!/bin/sh
# Bakes DejaVu Sans and IPAGothic as distance fields and DejaVu Sans plain,
# each with a BMFont XML file and a preview, loads them in Pixi.js 8 in
# headless Chromium and holds Pixi's drawing against the preview.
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
