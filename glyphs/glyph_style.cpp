#include "glyphs/glyph_style.h"

#include <algorithm>

namespace zep {
namespace {

Color OpaqueColorOf(const RgbValue& value) {
  return {static_cast<std::uint8_t>(value.red), static_cast<std::uint8_t>(value.green),
          static_cast<std::uint8_t>(value.blue), 255};
}

GlyphEffects EffectsOf(const ConvertSettings& settings) {
  GlyphEffects effects;
  effects.padding = {settings.padding.left, settings.padding.up, settings.padding.right, settings.padding.down};
  effects.outlineQuarters = settings.outlineQuarters;
  effects.outlineColor = OpaqueColorOf(settings.outlineColor);
  effects.shadow = settings.shadow;
  effects.shadowX = settings.shadowX;
  effects.shadowY = settings.shadowY;
  effects.shadowBlur = settings.shadowBlur;
  effects.shadowColor = OpaqueColorOf(settings.shadowColor);
  return effects;
}

// The outline reaches its width past the glyph on every side; the shadow,
// blurred, reaches the blur past the outlined glyph moved by its offset.
GlyphBorder BorderOf(const GlyphEffects& effects) {
  const std::int32_t outline = OutlinePixels(effects);
  GlyphBorder border{outline, outline, outline, outline};
  if (effects.shadow) {
    const std::int32_t blur = effects.shadowBlur;
    border.left += std::max(0, blur - effects.shadowX);
    border.right += std::max(0, blur + effects.shadowX);
    border.top += std::max(0, blur - effects.shadowY);
    border.bottom += std::max(0, blur + effects.shadowY);
  }
  border.left += effects.padding.left;
  border.top += effects.padding.top;
  border.right += effects.padding.right;
  border.bottom += effects.padding.bottom;
  return border;
}

}  // namespace

std::int32_t OutlinePixels(const GlyphEffects& effects) { return (effects.outlineQuarters + 3) / 4; }

GlyphStyle GlyphStyleOf(const ConvertSettings& settings) {
  GlyphStyle style;
  if (settings.pixelMode == PixelMode::Monochrome) style.rendering = GlyphRendering::Monochrome;
  style.effects = EffectsOf(settings);
  style.border = BorderOf(style.effects);
  if (settings.effectLayout == EffectLayout::Channels) {
    style.channels = PageChannels::GlyphAndOutline;
  } else if (settings.outlineQuarters > 0 || settings.shadow) {
    style.channels = PageChannels::ComposedColour;
  }
  return style;
}

bool IsComposed(const GlyphStyle& style) {
  const GlyphBorder& border = style.border;
  return style.channels != PageChannels::AlphaCoverage || border.left != 0 || border.top != 0 || border.right != 0 ||
         border.bottom != 0;
}

GlyphInk InkOf(const GlyphStyle& style) {
  return style.rendering == GlyphRendering::Monochrome ? GlyphInk::Mono : GlyphInk::Coverage;
}

}  // namespace zep
