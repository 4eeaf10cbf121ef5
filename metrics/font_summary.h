#pragma once

#include <cstdint>
#include <string>

#include "glyphs/glyph_style.h"

namespace zep {

// The face-wide values both metrics files carry besides the characters.
struct FontSummary {
  std::string familyName;       // UTF-8; empty when the face has none
  std::string styleName;        // UTF-8; empty when the face has none
  std::int32_t fontSize = 0;    // pixels
  std::uint32_t maxHeight = 0;  // tallest glyph bitmap, pixels
  std::uint32_t texturePageCount = 0;
  std::int32_t alignmentSize = 0;
  GlyphStyle style;  // a distance field's spread is written beside the face values
};

}  // namespace zep
