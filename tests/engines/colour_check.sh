#!/bin/sh
# Colour glyphs in Pixi.js 8: DejaVu Sans with Noto Color Emoji as its
# fallback, one Shared bake of text and emoji in the XML form, drawn by Pixi
# with the text white (no tint) and held against the tool's preview, which the
# conversion tests hold against FreeType's own strikes.
#   tests/engines/colour_check.sh TOOL CHROMIUM
# run.sh calls it; needs the npm packages run.sh installs.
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
