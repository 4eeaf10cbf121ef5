#pragma once

#include <memory>

#include "glyphs/glyph_mode.h"

namespace zep {

// Hinted, anti-aliased coverage as FreeType renders it: one channel, the
// bytes in the glyph slot.
std::unique_ptr<GlyphMode> MakeCoverageMode(const GlyphStyle& style);

}  // namespace zep
