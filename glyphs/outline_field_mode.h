#pragma once

#include <memory>

#include "glyphs/glyph_mode.h"
#include "glyphs/outline_field.h"

namespace zep {

// A multi-channel distance field from the unhinted outline itself
// (outline_field): red, green and blue the signed pseudo-distances whose
// median is the outline; alpha 255, or with the style's true distance in
// alpha the signed distance. Spread and padded as the one-channel field;
// a glyph without an outline (a bitmap strike, a space) is an empty cell.
std::unique_ptr<GlyphMode> MakeOutlineFieldMode(const GlyphStyle& style);

// The texels of the field of a glyph measured as `metrics`.
FieldGrid FieldGridOf(const GlyphMetrics& metrics);

// The one-channel field of `outline` over the box `metrics` measures, or
// nothing when it would cost seconds: from more than 4096 points, or from
// edges that meet and cross far more often than a text font's.
std::optional<OutlineField> AffordableOneChannelField(const FT_Outline& outline, const GlyphMetrics& metrics,
                                                      std::int32_t spread);

}  // namespace zep
