#pragma once

#include <cstdint>

#include "config/settings.h"
#include "font/font_face.h"
#include "glyphs/glyph_metrics.h"
#include "texture/bitmap_view.h"

namespace zep {

// Loads and renders the glyphs of one sized face. Does not own the face, and
// keeps no state beyond the face's own glyph slot, so one rasterizer per face.
class GlyphRasterizer {
 public:
  GlyphRasterizer(const FontFace& face, PixelMode mode);

  // Measures the glyph of `code` as rendered in the pixel mode, loading it but
  // rendering only when the size cannot be known otherwise.
  GlyphLoad Measure(std::uint32_t code, GlyphMetrics& metrics);
  // Loads and renders `code` again into `bitmap`, whose bytes live in the
  // face's glyph slot until the next load. False when FreeType fails.
  bool Render(std::uint32_t code, BitmapView& bitmap);

 private:
  const FontFace& face_;
  PixelMode mode_;
};

}  // namespace zep
