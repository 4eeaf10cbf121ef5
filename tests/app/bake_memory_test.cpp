/*
 * Checks the memory estimate for drawing pages in parallel and the refusal that follows from it.
 * The first test feeds page sizes, a worker count and a small character table to DrawingMemoryOf
 * and compares bytes and worker count with sums worked out by hand. The second fills in a
 * DrawingMemory itself, so CheckDrawingMemory is tested apart from the estimate, down to the exact
 * text on the error stream.
 */
#include "app/bake_memory.h"

#include <gtest/gtest.h>

#include "platform/console.h"

namespace zep {
namespace {

CharacterTable CellsOf(const std::vector<PageExtent>& cells) {
  CharacterTable table;
  // Codes count up from here so that each cell gets its own key; under a shared key, emplace on a
  // map would keep just the first cell.
  std::uint32_t code = 0x41;
  for (const PageExtent& cell : cells) {
    CharacterInfo info;
    info.code = code;
    info.textureWidth = cell.width;
    info.textureHeight = cell.height;
    table.emplace(code++, info);
  }
  return table;
}

// Each worker holds the largest page (by pixels, 4 bytes each) and the
// largest cell's glyph buffers; there are never more workers than pages.
TEST(BakeMemory, TheLargestPageAndCellOnEachWorker) {
  constexpr std::uint64_t kGlyph = kGlyphBytesPerPixel;
  struct Case {
    const char* name;
    std::vector<PageExtent> pages;
    unsigned workers;
    std::vector<PageExtent> cells;
    std::uint64_t bytes;
    // Expected number of pages drawn at once: the smaller of pages and workers, but 1 when there
    // is no page.
    unsigned drawing;
    bool spread = false;  // glyphs rendered on every worker (a bake of colour glyphs)
  };
  // Largest means area, not the longest side: 300 by 300 is 90000 pixels and beats 1024 by 64 with
  // 65536. With `spread`, glyph buffers count for all 15 workers while page memory counts for the
  // 2 that draw.
  const Case cases[] = {
      {"one page, one worker", {{256, 256}}, 1, {{10, 20}}, 256 * 256 * 4 + 200 * kGlyph, 1},
      {"one page, many workers", {{256, 256}}, 16, {{10, 20}}, 256 * 256 * 4 + 200 * kGlyph, 1},
      {"more pages than workers",
       {{512, 512}, {512, 512}, {512, 512}},
       2,
       {{30, 30}, {20, 40}},
       2 * (512 * 512 * 4 + 900 * kGlyph),
       2},
      {"pages of several sizes",
       {{1024, 64}, {300, 300}, {64, 1024}},
       3,
       {{8, 8}},
       3 * (300 * 300 * 4 + 64 * kGlyph),
       3},
      {"the largest page 1 GiB", {{16384, 16384}, {16384, 16384}}, 8, {}, 2ull * 16384 * 16384 * 4, 2},
      {"no page", {}, 4, {}, 0, 1},
      {"colour glyphs rendered on every worker, two pages drawn",
       {{1024, 1024}, {1024, 1024}},
       15,
       {{40, 38}},
       2 * 1024 * 1024 * 4 + 15 * 40 * 38 * kGlyph,
       2,
       true},
      {"colour glyphs, more pages than workers",
       {{256, 256}, {256, 256}, {256, 256}},
       2,
       {{40, 38}},
       2 * (256 * 256 * 4 + 40 * 38 * kGlyph),
       2,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DrawingMemory memory = DrawingMemoryOf(c.pages, c.workers, CellsOf(c.cells), c.spread);
    EXPECT_EQ(memory.bytes, c.bytes);
    EXPECT_EQ(memory.workers, c.drawing);
  }
}

TEST(BakeMemory, ABakeBeyondTheLimitIsRefusedWithWhatItNeeds) {
  DrawingMemory needed;
  // One byte over 3072 MiB, so rounding up must give 3073.
  needed.bytes = (3ull << 30) + 1;
  needed.workers = 3;
  needed.largestPage = {16384, 16384};
  struct Case {
    std::optional<std::uint64_t> limit;
    bool fits;
  };
  // The limit is inclusive: a need equal to it fits, one byte less is refused, and no limit
  // accepts the bake.
  for (const Case& c : {Case{std::nullopt, true}, Case{needed.bytes, true}, Case{needed.bytes - 1, false},
                        Case{(2ull << 30) + 12345, false}}) {
    platform::ScopedConsoleCapture console;
    EXPECT_EQ(CheckDrawingMemory(needed, c.limit), c.fits);
    if (c.fits) {
      EXPECT_EQ(console.Error(), "");
      // Leaving here also keeps the empty limit from being dereferenced below.
      continue;
    }
    // Rounded up, never shown as less than it is; the limit rounded down.
    const std::string limit = std::to_string(*c.limit >> 20);
    EXPECT_EQ(console.Error(), "Error: Drawing the pages would need about 3073 MiB of memory, more than the " + limit +
                                   " MiB this process may use: pages of up to 16384 by 16384 pixels at 4 bytes a "
                                   "pixel, 3 drawn at a time, with the largest glyph's buffers. Make it smaller with "
                                   "Threads (fewer pages at a time), MaxPageSize or PalletWidth and PalletHeight "
                                   "(smaller pages), or FontSize.\n");
  }
}

}  // namespace
}  // namespace zep
