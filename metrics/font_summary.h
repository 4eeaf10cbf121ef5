#pragma once

#include <cstdint>
#include <string>

namespace zep {

// The face-wide values both metrics files carry besides the characters.
struct FontSummary {
  std::string familyName;       // UTF-8; empty when the face has none
  std::string styleName;        // UTF-8; empty when the face has none
  std::int32_t fontSize = 0;    // pixels
  std::uint32_t maxHeight = 0;  // tallest glyph bitmap, pixels
  std::uint32_t texturePageCount = 0;
  std::int32_t alignmentSize = 0;
};

}  // namespace zep
