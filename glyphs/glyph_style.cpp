/*
 * Derives the glyph style from the settings. GlyphStyleOf first gathers the effects, then takes
 * one of two paths. Distance fields go through DistanceFieldStyle and return early, the
 * multi-channel ones after overriding some of its choices. The rest start from StyleOfPixelMode
 * and have effects, border and channel layout laid on top.
 */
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
  effects.padding = settings.padding;
  effects.outlineQuarters = settings.outlineQuarters;
  effects.outlineColor = OpaqueColorOf(settings.outlineColor);
  effects.shadow = settings.shadow;
  effects.shadowX = settings.shadowX;
  effects.shadowY = settings.shadowY;
  effects.shadowBlur = settings.shadowBlur;
  effects.shadowColor = OpaqueColorOf(settings.shadowColor);
  return effects;
}

GlyphBorder Added(GlyphBorder border, const GlyphBorder& more) {
  border.left += more.left;
  border.top += more.top;
  border.right += more.right;
  border.bottom += more.bottom;
  return border;
}

// The outline reaches its width past the glyph on every side; the shadow,
// blurred, reaches the blur past the outlined glyph moved by its offset.
GlyphBorder EffectBorderOf(const GlyphEffects& effects) {
  const std::int32_t outline = OutlinePixels(effects);
  GlyphBorder border{outline, outline, outline, outline};
  if (effects.shadow) {
    const std::int32_t blur = effects.shadowBlur;
    // Clamping at 0 keeps a shadow moved further than its blur from shrinking the opposite side.
    // With outline 2, blur 3 and shadowX 5, left stays 2 + max(0, -2) = 2 and right becomes 2 + 8
    // = 10.
    border.left += std::max(0, blur - effects.shadowX);
    border.right += std::max(0, blur + effects.shadowX);
    border.top += std::max(0, blur - effects.shadowY);
    border.bottom += std::max(0, blur + effects.shadowY);
  }
  return Added(border, effects.padding);
}

// The padding adds to the spread's border; outlines and shadows are never
// baked into a field (the settings refuse them).
GlyphStyle DistanceFieldStyle(const ConvertSettings& settings, const GlyphEffects& effects) {
  const std::int32_t spread = settings.distanceFieldSpread;
  GlyphStyle style;
  style.rendering = GlyphRendering::DistanceField;
  style.border = Added({spread, spread, spread, spread}, effects.padding);
  // The stated padding is the whole border here: spread 4 and padding 1 give 5 on a side. Coverage
  // styles state the requested padding alone.
  style.padding = style.border;
  style.channels = PageChannels::AlphaDistance;
  style.spread = spread;
  style.hinting = Hinting::None;
  // Only the padding is copied, so the outline and shadow keep their defaults of none.
  style.effects.padding = effects.padding;
  style.fieldFromOutline = settings.fontSize >= kLeastOutlineFieldSize;
  return style;
}

}  // namespace

// Adding 3 before the integer division rounds up: 0 quarters give 0 pixels, 1 and 4 give 1, and 5
// give 2.
std::int32_t OutlinePixels(const GlyphEffects& effects) { return (effects.outlineQuarters + 3) / 4; }

GlyphStyle GlyphStyleOf(const ConvertSettings& settings) {
  const GlyphEffects effects = EffectsOf(settings);
  if (settings.distanceField == DistanceField::SDF) return DistanceFieldStyle(settings, effects);
  if (settings.distanceField == DistanceField::MSDF || settings.distanceField == DistanceField::MTSDF) {
    GlyphStyle style = DistanceFieldStyle(settings, effects);
    style.rendering = GlyphRendering::MultiChannelField;
    // Replaces the font size test made in DistanceFieldStyle, so a 12 pixel multi-channel field
    // has this set too.
    style.fieldFromOutline = true;
    style.channels = settings.distanceField == DistanceField::MSDF ? PageChannels::MultiDistance
                                                                   : PageChannels::MultiAndTrueDistance;
    return style;
  }
  GlyphStyle style = StyleOfPixelMode(settings.pixelMode, settings.hinting);
  style.effects = effects;
  style.border = EffectBorderOf(effects);
  style.padding = effects.padding;
  // The channels layout takes precedence over composed colour, even with an outline or shadow set.
  // Padding alone leaves AlphaCoverage, and MakeGlyphMode then picks the composed mode from the
  // border.
  if (settings.effectLayout == EffectLayout::Channels) {
    style.channels = PageChannels::GlyphAndOutline;
  } else if (settings.outlineQuarters > 0 || settings.shadow) {
    style.channels = PageChannels::ComposedColour;
  }
  style.premultiplied = settings.alphaMode == AlphaMode::Premultiplied;
  return style;
}

GlyphStyle StyleOfPixelMode(PixelMode mode, Hinting hinting) {
  GlyphStyle style;
  if (mode == PixelMode::Monochrome) style.rendering = GlyphRendering::Monochrome;
  style.hinting = hinting;
  return style;
}

}  // namespace zep
