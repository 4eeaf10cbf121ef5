#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace zep {

// What loading one character's glyph gave.
enum class GlyphLoad {
  Undefined,  // the font has no glyph for the character
  Failed,     // FreeType could not load or render it
  Rendered,
};

// A rendered glyph's size and placement, whole pixels.
struct GlyphMetrics {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t advance = 0;
  std::int32_t bearingX = 0;
  std::int32_t bearingY = 0;
};

// Loads and renders the glyphs of one sized face. Does not own the face.
class GlyphRasterizer {
 public:
  GlyphRasterizer(FT_Face face, FT_Render_Mode renderMode) : face_(face), renderMode_(renderMode) {}

  // Measures the glyph of `code` as rendered in the render mode.
  GlyphLoad Measure(std::uint32_t code, GlyphMetrics& metrics);
  // Loads and renders `code` again; the bitmap lives in the face's glyph slot
  // until the next load. nullptr when FreeType fails.
  const FT_Bitmap* Render(std::uint32_t code);

 private:
  FT_Face face_;
  FT_Render_Mode renderMode_;
};

}  // namespace zep
