#pragma once

#include <memory>

#include "glyphs/glyph_mode.h"

namespace zep {

// Hinted, one bit a pixel as FreeType renders it (hinted for that target),
// bearings where FreeType places the bits; the bytes in the glyph slot.
std::unique_ptr<GlyphMode> MakeMonochromeMode(const GlyphStyle& style);

}  // namespace zep
