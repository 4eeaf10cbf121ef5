#pragma once

#include "font/freetype_face.h"
#include "glyphs/glyph_metrics.h"
#include "glyphs/glyph_style.h"
#include "texture/bitmap_view.h"

namespace zep {

// What the modes that draw FreeType's own hinted pixels (coverage,
// monochrome and the composed glyphs made from them) share.

// FreeType's load flags for `hinting`.
FT_Int32 HintingFlagsOf(Hinting hinting);

// Measures the glyph loaded in `slot` as FreeType renders it in `mode`
// (see GlyphMode::Measure). False when the render fails.
bool MeasurePixelGlyph(FT_GlyphSlot slot, FT_Render_Mode mode, PageLimit page, GlyphMetrics& metrics);

// A FreeType bitmap as a view of its bytes.
BitmapView ViewOf(const FT_Bitmap& rendered);

// A bitmap grown by `border` on each side, its bearings moved with it; a
// glyph with nothing to draw stays empty.
void Grow(GlyphMetrics& metrics, const GlyphBorder& border);

}  // namespace zep
