#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "glyphs/glyph_metrics.h"

namespace zep {

// Loads and renders the glyphs of one sized face. Does not own the face.
class GlyphRasterizer {
 public:
  GlyphRasterizer(FT_Face face, FT_Render_Mode renderMode);

  // Measures the glyph of `code` as rendered in the render mode, loading it
  // but rendering only when the size cannot be known otherwise.
  GlyphLoad Measure(std::uint32_t code, GlyphMetrics& metrics);
  // Loads and renders `code` again; the bitmap lives in the face's glyph slot
  // until the next load. nullptr when FreeType fails.
  const FT_Bitmap* Render(std::uint32_t code);

 private:
  FT_Face face_;
  FT_Render_Mode renderMode_;
  FT_Int32 loadFlags_;
};

}  // namespace zep
