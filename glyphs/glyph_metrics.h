#pragma once

#include <cstdint>

namespace zep {

// What loading one character's glyph gave.
enum class GlyphLoad {
  Undefined,  // the font has no glyph for the character
  Failed,     // FreeType could not load or render it
  Rendered,   // measured: the size rendering gives, or the preset size of a glyph too large to place
};

// A rendered glyph's size and placement, whole pixels.
struct GlyphMetrics {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t advance = 0;
  std::int32_t bearingX = 0;
  std::int32_t bearingY = 0;
  // The hinted glyph had no pixels though its outline is not empty, so it
  // was loaded again with light hinting.
  bool hintingMended = false;
};

}  // namespace zep
