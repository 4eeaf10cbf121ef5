#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <vector>

#include "glyphs/glyph_metrics.h"

namespace zep {

// Distance fields come from the unhinted outline: hinting would bend the
// shape toward one pixel grid, which a field drawn at other sizes shows.
inline constexpr FT_Int32 kDistanceFieldLoadFlags = FT_LOAD_NO_HINTING;

// The glyph loaded in `slot` as its field will be: the box of its outline
// (or bitmap) grown by `spread` on every side, bearings moved with it. A
// glyph with nothing to draw measures 0 x 0 and keeps its bearings.
GlyphMetrics MeasureFieldGlyph(FT_GlyphSlot slot, std::int32_t spread);

// Renders the glyph loaded in `slot` as the field MeasureFieldGlyph sizes,
// into `field` (rows from the top, no padding). Changes the slot's outline.
// False when FreeType cannot render the outline.
bool RenderFieldGlyph(FT_GlyphSlot slot, std::int32_t spread, std::vector<std::uint8_t>& field);

}  // namespace zep
