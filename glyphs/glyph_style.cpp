#include "glyphs/glyph_style.h"

namespace zep {

GlyphStyle GlyphStyleOf(const ConvertSettings& settings) {
  GlyphStyle style;
  if (settings.distanceField == DistanceField::SDF) {
    const std::int32_t spread = settings.distanceFieldSpread;
    style.rendering = GlyphRendering::DistanceField;
    style.border = {spread, spread, spread, spread};
    style.channels = PageChannels::AlphaDistance;
    style.spread = spread;
    style.hinting = Hinting::None;
    return style;
  }
  return StyleOfPixelMode(settings.pixelMode, settings.hinting);
}

GlyphStyle StyleOfPixelMode(PixelMode mode, Hinting hinting) {
  GlyphStyle style;
  if (mode == PixelMode::Monochrome) style.rendering = GlyphRendering::Monochrome;
  style.hinting = hinting;
  return style;
}

GlyphInk InkOf(const GlyphStyle& style) {
  return style.rendering == GlyphRendering::Monochrome ? GlyphInk::Mono : GlyphInk::Coverage;
}

bool NeedsWhitePages(const GlyphStyle& style) { return style.channels == PageChannels::AlphaDistance; }

}  // namespace zep
