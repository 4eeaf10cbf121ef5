#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "glyphs/character_info.h"
#include "texture/page_layout.h"

namespace zep {

// What drawing a bake's pages holds in memory at once: every worker draws
// one page at a time into an image of its own, 4 bytes a pixel, beside the
// buffers of the glyph it renders.
struct DrawingMemory {
  std::uint64_t bytes = 0;  // all of it
  unsigned workers = 0;     // pages drawn at a time: no more workers than pages
  PageExtent largestPage;   // the largest page, by pixels
};

// Bytes a worker may hold for one glyph's rendering, per pixel of its cell:
// coverage, outline and shadow layers, the RGBA composition and a distance
// field's transform, taken together with room to spare.
inline constexpr std::uint64_t kGlyphBytesPerPixel = 32;

// The memory DrawPages needs for `pages` drawn on `workers` threads, the
// largest cell of `characters` rendered on each; with `spreadRendering`
// (PageStyle), glyphs are rendered on all `workers` threads even where
// fewer pages are drawn at a time.
DrawingMemory DrawingMemoryOf(const std::vector<PageExtent>& pages, unsigned workers, const CharacterTable& characters,
                              bool spreadRendering = false);

// False, after an error saying how much the bake needs and which keys make
// it smaller, when `needed` exceeds `limit` (the memory this process may
// use; nothing: not known, and every bake fits).
bool CheckDrawingMemory(const DrawingMemory& needed, std::optional<std::uint64_t> limit);

}  // namespace zep
