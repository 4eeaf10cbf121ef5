#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace zep {

// One character's glyph metrics (pixels) and its cell on the texture pages.
struct CharacterInfo {
  std::uint32_t code = 0;     // Unicode code point
  std::uint32_t width = 0;    // rendered bitmap width
  std::uint32_t height = 0;   // rendered bitmap rows
  std::uint32_t advance = 0;  // horizontal advance, whole pixels
  std::int32_t bearingX = 0;  // whole pixels, rounded toward minus infinity
  std::int32_t bearingY = 0;
  std::uint32_t useCount = 0;       // occurrences in the user's text files
  std::uint32_t textureX = 0;       // cell's left column on its page
  std::uint32_t textureY = 0;       // cell's top row on its page
  std::uint32_t textureWidth = 0;   // cell width: width padded by the alignment rule
  std::uint32_t textureHeight = 0;  // cell height: height padded by the alignment rule
  std::uint32_t texturePage = 0;    // page index from 0
  bool colour = false;              // drawn in its own colours, straight alpha; text glyphs are white
};

// One record per code point, iterated in ascending code order.
using CharacterTable = std::map<std::uint32_t, CharacterInfo>;

// The pages that hold a colour glyph, ascending; empty when none does.
inline std::vector<std::uint32_t> ColourPagesOf(const CharacterTable& characters) {
  std::set<std::uint32_t> pages;
  for (const auto& entry : characters) {
    if (entry.second.colour) pages.insert(entry.second.texturePage);
  }
  return {pages.begin(), pages.end()};
}

// How far the pen moves back (negative) or on (positive) after `first` when
// `second` follows it, in whole pixels at the baked size.
struct KerningPair {
  std::uint32_t first = 0;   // code point of the left character
  std::uint32_t second = 0;  // code point of the right character
  std::int32_t amount = 0;
};

// The order of kerning pairs in every output: by first, then second character.
inline bool ComesBefore(const KerningPair& a, const KerningPair& b) {
  return a.first != b.first ? a.first < b.first : a.second < b.second;
}

}  // namespace zep
