#!/bin/sh
# Makes the README's pictures that the tests do not: docs/sdf-8x.png (a
# plain bake and a distance field bake of DejaVu Sans at 24 pixels, each
# drawn 8 times larger by Pixi.js 8 in headless Chromium) and
# docs/example-effects.png (the preview of an outline and a shadow on a light
# PreviewBackground).
#   tools/make_pictures.sh [TOOL]   (default build/zep-glyfbake)
# Needs what tests/engines/run.sh needs.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
tool=$(realpath "${1:-build/zep-glyfbake}")
chromium=${CHROMIUM:-/usr/bin/chromium}
[ -d "$root/tests/engines/node_modules/pixi.js" ] ||
  (cd "$root/tests/engines" && npm ci --no-audit --no-fund --ignore-scripts)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
ipag=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
for kind in plain sdf; do
  mkdir -p "$work/$kind"
  printf '%s\n' "FontPath = $dejavu" "OutputPath = $work/$kind" "FontSize = 24" "BMFontFormat = XML" \
    "DistanceField = $([ "$kind" = sdf ] && echo SDF || echo None)" > "$work/$kind.config"
  "$tool" "$work/$kind.config" >/dev/null
done
node "$root/tests/engines/pictures.mjs" "$chromium" "$work/plain" "$work/sdf" "$root/docs/sdf-8x.png"
mkdir -p "$work/effects"
printf '%s\n' "Outline and shadow" "縁取りと影" > "$work/effects.txt"
printf '%s\n' "FontPath = $dejavu" "FallbackFonts = $ipag" "OutputPath = $work/effects" "FontSize = 32" \
  "TextFiles = $work/effects.txt" "PreviewText = $work/effects.txt" "OutlineWidth = 2" "OutlineColor = 0,0,0" \
  "ShadowOffset = 3,3" "ShadowBlur = 2" "ShadowColor = 0,0,0" "PreviewBackground = 120,150,200" \
  > "$work/effects.config"
"$tool" "$work/effects.config" >/dev/null
cp "$work/effects/font_preview.png" "$root/docs/example-effects.png"
