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
    return style;
  }
  return StyleOfPixelMode(settings.pixelMode);
}

GlyphStyle StyleOfPixelMode(PixelMode mode) {
  GlyphStyle style;
  if (mode == PixelMode::Monochrome) style.rendering = GlyphRendering::Monochrome;
  return style;
}

GlyphInk InkOf(const GlyphStyle& style) {
  return style.rendering == GlyphRendering::Monochrome ? GlyphInk::Mono : GlyphInk::Coverage;
}

bool NeedsWhitePages(const GlyphStyle& style) { return style.channels == PageChannels::AlphaDistance; }

}  // namespace zep
