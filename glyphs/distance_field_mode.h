#pragma once

#include <memory>

#include "glyphs/glyph_mode.h"

namespace zep {

// A signed distance field from the unhinted outline, spread by the style's
// spread and padded by its padding: one channel, the bytes in the mode.
// Computed from the outline itself (outline_field) when the style says so,
// else from its coverage sampled finer (distance_field_glyph).
std::unique_ptr<GlyphMode> MakeDistanceFieldMode(const GlyphStyle& style);

}  // namespace zep
