/*
 * Checks that PagePacker sets cells out in rows, left to right and top to bottom, and opens a new
 * page when a cell no longer fits below the last row. Place answers where a cell goes, and
 * Advance, called afterwards with the same size, takes up that room. A table of worked layouts
 * pins exact positions, including cells that are placed but not advanced. The last test feeds
 * pseudo-random widths and checks only the rules that hold for any layout.
 */
#include "texture/page_packer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zep {
namespace {

// What Place must answer for one cell. finishedPage is compared only when pageFinished is set, and
// x, y and page only when fits is set.
struct Expected {
  bool fits;
  bool pageFinished;
  std::uint32_t finishedPage;
  std::uint32_t x, y, page;
};

Expected At(std::uint32_t x, std::uint32_t y, std::uint32_t page) { return {true, false, 0, x, y, page}; }
// A cell that opens a page lands in its top left corner, so only the two page numbers vary.
Expected AfterSaving(std::uint32_t finished, std::uint32_t page) { return {true, true, finished, 0, 0, page}; }
Expected OverSize() { return {false, false, 0, 0, 0, 0}; }

struct Cell {
  std::uint32_t width, height;
  Expected expected;
  bool drawn = true;  // false: the glyph's second render failed, nothing is advanced
};

struct PackCase {
  std::string name;
  std::int32_t pageWidth, pageHeight;
  std::vector<Cell> cells;
};

// The positions follow from two rules: cells lie one empty pixel apart, and a cell must end before
// the page's last pixel. On a page 17 wide, cells of 5 start at 0 and 6; a third would start at 12
// and end at 12 + 5 = 17, which is not below 17, so it opens the row at y = 6. The width
// 0xFFFFFFFF checks that adding to a cell's size does not wrap round in 32 bits and make it seem
// to fit.
const PackCase kPackCases[] = {
    {"2x2 cells of 5 on 17x17, the fifth starts page 1",
     17,
     17,
     {{5, 5, At(0, 0, 0)},
      {5, 5, At(6, 0, 0)},
      {5, 5, At(0, 6, 0)},
      {5, 5, At(6, 6, 0)},
      {5, 5, AfterSaving(0, 1)},
      {5, 5, At(6, 0, 1)}}},
    {"first cell larger than the page", 16, 16, {{20, 20, OverSize()}}},
    {"cell as large as the page does not fit", 16, 16, {{16, 16, OverSize()}}},
    {"cell one pixel smaller than the page fits", 16, 16, {{15, 15, At(0, 0, 0)}, {1, 1, AfterSaving(0, 1)}}},
    {"first cell as wide as the page", 10, 10, {{10, 3, OverSize()}}},
    {"first cell as tall as the page", 10, 10, {{3, 10, OverSize()}}},
    {"over-size cell after others keeps the pages so far", 10, 10, {{3, 3, At(0, 0, 0)}, {4, 12, OverSize()}}},
    {"taller cell at the end of the last row starts a new page",
     20,
     20,
     {{5, 5, At(0, 0, 0)},
      {5, 5, At(6, 0, 0)},
      {5, 5, At(12, 0, 0)},
      {5, 5, At(0, 6, 0)},
      {5, 5, At(6, 6, 0)},
      {5, 5, At(12, 6, 0)},
      {5, 5, At(0, 12, 0)},
      {5, 8, AfterSaving(0, 1)},
      {5, 8, At(6, 0, 1)}}},
    {"new row starts below the tallest cell of the row",
     30,
     30,
     {{5, 3, At(0, 0, 0)}, {5, 7, At(6, 0, 0)}, {25, 2, At(0, 8, 0)}}},
    {"a shorter cell after a taller one keeps the row as tall as the taller",
     30,
     30,
     {{5, 7, At(0, 0, 0)}, {5, 3, At(6, 0, 0)}, {25, 2, At(0, 8, 0)}}},
    {"row ends where the next cell would reach the right edge",
     12,
     30,
     {{5, 2, At(0, 0, 0)}, {5, 2, At(6, 0, 0)}, {1, 2, At(0, 3, 0)}}},
    {"empty cells one pixel apart",
     3,
     3,
     {{0, 0, At(0, 0, 0)}, {0, 0, At(1, 0, 0)}, {0, 0, At(2, 0, 0)}, {0, 0, At(0, 1, 0)}}},
    {"zero page size", 0, 0, {{0, 0, OverSize()}}},
    {"zero page width", 0, 16, {{1, 1, OverSize()}}},
    {"negative page height", 16, -5, {{1, 1, OverSize()}}},
    {"enormous cell on an enormous page",
     2147483647,
     2147483647,
     {{0xFFFFFFFFu, 1, OverSize()}, {2147483646u, 1, At(0, 0, 0)}}},
    {"undrawn cell leaves its row open and its column free",
     17,
     17,
     {{5, 5, At(0, 0, 0)}, {5, 5, At(6, 0, 0)}, {5, 5, At(0, 6, 0), false}, {5, 5, At(0, 6, 0)}, {5, 5, At(6, 6, 0)}}},
    {"undrawn cell leaves its page open",
     8,
     8,
     {{5, 5, At(0, 0, 0)}, {5, 5, AfterSaving(0, 1), false}, {5, 5, At(0, 0, 1)}, {5, 5, AfterSaving(1, 2)}}},
    {"undrawn first cell of a row adds no height to it",
     20,
     20,
     {{9, 9, At(0, 0, 0)},
      {9, 9, At(10, 0, 0)},
      {9, 9, At(0, 10, 0), false},
      {9, 2, At(0, 10, 0)},
      {9, 2, At(10, 10, 0)},
      {9, 2, At(0, 13, 0)}}},
};

TEST(PagePacker, PlacesCellsRowByRow) {
  for (const PackCase& test : kPackCases) {
    SCOPED_TRACE(test.name);
    PagePacker packer(test.pageWidth, test.pageHeight);
    for (std::size_t i = 0; i < test.cells.size(); ++i) {
      SCOPED_TRACE("cell " + std::to_string(i));
      const Cell& cell = test.cells[i];
      // Place can itself move on to a new page. When the cell that opened page 1 is left undrawn,
      // the next Place answers (0, 0) on page 1 with pageFinished false, so a finished page is
      // reported once.
      const CellPlacement placement = packer.Place(cell.width, cell.height);
      EXPECT_EQ(placement.fits, cell.expected.fits);
      EXPECT_EQ(placement.pageFinished, cell.expected.pageFinished);
      if (cell.expected.pageFinished) {
        EXPECT_EQ(placement.finishedPage, cell.expected.finishedPage);
      }
      // An over-size cell has no position to compare and must not be advanced, or it would take up
      // room on the page.
      if (!cell.expected.fits) continue;
      EXPECT_EQ(placement.x, cell.expected.x);
      EXPECT_EQ(placement.y, cell.expected.y);
      EXPECT_EQ(placement.page, cell.expected.page);
      if (cell.drawn) packer.Advance(cell.width, cell.height);
    }
  }
}

TEST(PagePacker, LastPageIsTheOneBeingFilled) {
  PagePacker packer(17, 17);
  EXPECT_EQ(packer.CurrentPage(), 0u);  // with no cell at all, page 0 is still saved
  // Four cells of 5 x 5 fill a 17 x 17 page, at 0 and 6 in each direction, so the fifth opens page
  // 1.
  for (int i = 0; i < 5; ++i) {
    packer.Place(5, 5);
    packer.Advance(5, 5);
  }
  EXPECT_EQ(packer.CurrentPage(), 1u);
}

// Cells of growing height, as the converter feeds them, on pages of several
// shapes: every cell lies strictly inside its page, at least one pixel away
// from every other cell of the same page.
TEST(PagePacker, NoCellPassesAPageEdgeOrTouchesAnother) {
  struct Box {
    std::uint32_t x, y, width, height, page;
  };
  const std::int32_t sizes[][2] = {{17, 17}, {32, 20}, {20, 64}, {64, 64}, {100, 37}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    PagePacker packer(size[0], size[1]);
    std::vector<Box> boxes;
    // A fixed seed gives the same widths on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (std::uint32_t height = 0; height < 18; ++height) {
      for (int repeat = 0; repeat < 6; ++repeat) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of such a generator repeat after short
        // periods. Widths run from 0 to 18, so of these pages only the 17 x 17 one has to refuse
        // cells.
        const std::uint32_t width = (seed >> 16) % 19;
        const CellPlacement placement = packer.Place(width, height);
        if (!placement.fits) {
          // A refusal is right only for a cell that could not fit even on an empty page.
          EXPECT_TRUE(width >= static_cast<std::uint32_t>(size[0]) || height >= static_cast<std::uint32_t>(size[1]));
          continue;
        }
        EXPECT_LT(placement.x + width, static_cast<std::uint32_t>(size[0]));
        EXPECT_LT(placement.y + height, static_cast<std::uint32_t>(size[1]));
        for (const Box& other : boxes) {
          if (other.page != placement.page) continue;
          // The comparisons are strict to demand the empty pixel: a cell at 0 of width 5 covers
          // columns 0 to 4, so a neighbour at 6 passes (6 > 5) and one at 5 does not. One free
          // column or row between the two is enough.
          const bool apart = placement.x > other.x + other.width || other.x > placement.x + width ||
                             placement.y > other.y + other.height || other.y > placement.y + height;
          EXPECT_TRUE(apart) << "(" << placement.x << "," << placement.y << ") meets (" << other.x << "," << other.y
                             << ") on page " << placement.page;
        }
        boxes.push_back({placement.x, placement.y, width, height, placement.page});
        packer.Advance(width, height);
      }
    }
  }
}

}  // namespace
}  // namespace zep
