#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "glyphs/character_info.h"
#include "glyphs/glyph_style.h"

namespace zep {

// One page's size in pixels.
struct PageDimensions {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The line values and kerning of the extended metrics, as in the BMFont file.
struct ExtendedFontMetrics {
  std::int32_t lineHeight = 0;       // pixels from one baseline to the next
  std::int32_t ascender = 0;         // pixels from the top of a line to its baseline
  std::int32_t descender = 0;        // from the baseline down, usually negative
  std::vector<KerningPair> kerning;  // by first, then second character
};

// The face-wide values both metrics files carry besides the characters.
struct FontSummary {
  std::string familyName;       // UTF-8; empty when the face has none
  std::string styleName;        // UTF-8; empty when the face has none
  std::int32_t fontSize = 0;    // pixels
  std::uint32_t maxHeight = 0;  // tallest glyph bitmap, pixels
  std::uint32_t texturePageCount = 0;
  std::int32_t alignmentSize = 0;
  // Written only when set: the JSON file then lists each page's size.
  std::optional<std::vector<PageDimensions>> pageSizes;
  // Written only when set: the JSON file's line values and kerning array,
  // the binary file's trailer.
  std::optional<ExtendedFontMetrics> extended;
  GlyphStyle style;  // a distance field's spread is written beside the face values
  // The pages holding colour glyphs (ColourPagesOf). Only when there are
  // some do the files say which glyphs and pages are colour.
  std::vector<std::uint32_t> colourPages;
};

}  // namespace zep
