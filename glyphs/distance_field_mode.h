#pragma once

#include <memory>

#include "glyphs/glyph_mode.h"

namespace zep {

// A signed distance field from the unhinted outline (distance_field_glyph),
// spread by the style's spread and padded by its padding: one channel, the
// bytes in the mode.
std::unique_ptr<GlyphMode> MakeDistanceFieldMode(const GlyphStyle& style);

}  // namespace zep
