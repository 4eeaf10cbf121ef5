#pragma once

#include <memory>

#include "glyphs/glyph_mode.h"

namespace zep {

// A multi-channel distance field from the unhinted outline itself
// (outline_field): red, green and blue the signed pseudo-distances whose
// median is the outline; alpha 255, or with the style's true distance in
// alpha the signed distance. Spread and padded as the one-channel field;
// a glyph without an outline (a bitmap strike, a space) is an empty cell.
std::unique_ptr<GlyphMode> MakeOutlineFieldMode(const GlyphStyle& style);

// Whether a field is computed from `outline`: not from one of more than
// 4096 points, nor from one whose edges meet and cross far more often than
// a text font's, whose field would cost seconds.
bool AffordsOutlineField(const FT_Outline& outline);

}  // namespace zep
