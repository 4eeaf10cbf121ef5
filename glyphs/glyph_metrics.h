#pragma once

#include <cstdint>
#include <limits>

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
  // Drawn in its own colours (a colour bitmap or colour layers), not as
  // coverage in the ink.
  bool colour = false;
  // A colour glyph FreeType cannot draw in colour (gradients, SVG), drawn
  // from its outline instead.
  bool colourLost = false;
};

// The page a measured glyph has to fit, in pixels. A bitmap at least as wide
// or as tall as the page can never be placed: its cell is never smaller than
// the bitmap and must end strictly inside the page.
struct PageLimit {
  std::uint32_t width = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t height = std::numeric_limits<std::uint32_t>::max();
};

}  // namespace zep
