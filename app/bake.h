#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "glyphs/character_info.h"
#include "glyphs/glyph_style.h"
#include "texture/page_drawing.h"
#include "texture/page_layout.h"

namespace zep {

// What the collection gathered: every character measured, by code, and the
// order they are packed in.
struct CollectedCharacters {
  CharacterTable table;                             // one record per character, not yet placed
  std::vector<std::uint32_t> packingOrder;          // the codes of `table`, as the packer takes them
  std::uint32_t maxHeight = 0;                      // the tallest glyph's height, pixels
  std::map<std::uint32_t, std::size_t> fallbackOf;  // a character a fallback gave: that fallback's index
  GlyphStyle glyphStyle;                            // how the glyphs were measured, and are drawn
};

// Where the placing put every cell: what each page draws, and each page's size.
struct PlacedPages {
  std::vector<std::vector<CellToDraw>> pages;  // page k's cells in pages[k], in packing order
  std::vector<PageExtent> pageSizes;           // one per page
};

// The finished bake every output is written from; writers take it as const.
// It carries the styles it was baked with, so that nothing after the
// collection reads them from the settings again.
struct Bake {
  GlyphStyle glyphStyle;      // how the glyphs are drawn: the mode, its facts (FactsOf) and the border
  PageStyle pageStyle;        // how the pages are drawn and written
  CharacterTable characters;  // every baked character, placed on its page
  std::map<std::uint32_t, std::size_t> fallbackOf;  // as collected
  std::uint32_t maxHeight = 0;
  std::vector<PageExtent> pageSizes;  // one per page
  // The kerning pairs among the baked characters, in output order; read
  // right after placing, and only when an output holds them.
  std::optional<std::vector<KerningPair>> kerning;

  std::uint32_t PageCount() const { return static_cast<std::uint32_t>(pageSizes.size()); }
};

// The font a baked character came from: 0 for FontPath, then the fallbacks from 1.
inline std::size_t FontOf(const std::map<std::uint32_t, std::size_t>& fallbackOf, std::uint32_t code) {
  const auto fallback = fallbackOf.find(code);
  return fallback == fallbackOf.end() ? 0 : fallback->second + 1;
}

}  // namespace zep
