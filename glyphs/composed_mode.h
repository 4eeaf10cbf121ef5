#pragma once

#include <memory>

#include "glyphs/glyph_mode.h"

namespace zep {

// Coverage or monochrome glyphs grown by the style's border and composed
// with its outline (stroked by FreeType) and shadow (effect_composition):
// four channels, the bytes in the mode. Baked, the colours are composed;
// with the channels layout, the glyph goes to red and the outline to alpha.
std::unique_ptr<GlyphMode> MakeComposedMode(const GlyphStyle& style);

}  // namespace zep
