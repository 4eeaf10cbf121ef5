#include "texture/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "texture/page_packer.h"

namespace zep {
namespace {

// Cells like a bake's: mostly near the font size, some small, in the order
// the converter gives them (ascending height).
std::vector<CellSize> SampleCells(std::size_t count, std::uint32_t seed) {
  std::vector<CellSize> cells;
  for (std::size_t i = 0; i < count; ++i) {
    // Unsigned arithmetic wraps at 32 bits, so a given seed yields the same cells on every run and
    // machine.
    seed = seed * 1103515245u + 12345u;
    const std::uint32_t pick = (seed >> 16) % 100;
    // About one cell in ten is small, 2 to 11 wide and 4 to 10 high. The others measure 26, 28, 30
    // or 32 each way, so no sample cell is larger than 32 x 32.
    const std::uint32_t width = pick < 10 ? 2 + pick : 26 + (seed >> 8) % 4 * 2;
    const std::uint32_t height = pick < 10 ? 4 + pick % 7 : 26 + (seed >> 12) % 4 * 2;
    cells.push_back({width, height});
  }
  // A stable sort keeps cells of equal height in the order they were made, so the input doesn't
  // depend on the library's sorting method.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const CellSize& a, const CellSize& b) { return a.height < b.height; });
  return cells;
}

constexpr PackingMethod kPackings[] = {PackingMethod::Rows, PackingMethod::Skyline, PackingMethod::MaxRects};

// Page sizes are compared through this text, which makes a failure readable, as in "200x160".
std::string SizeText(PageExtent page) { return std::to_string(page.width) + "x" + std::to_string(page.height); }

// Every cell lies inside its page, which exists, and at least one pixel from
// every other cell of the page.
void ExpectApartAndInside(const std::vector<CellSize>& cells, const PageLayout& layout) {
  ASSERT_EQ(layout.cells.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const PlacedCell& a = layout.cells[i];
    // Stops here on a bad page number, because the next line uses it as an index.
    ASSERT_LT(a.page, layout.pages.size());
    const PageExtent page = layout.pages[a.page];
    EXPECT_LE(a.x + cells[i].width, page.width) << "cell " << i << " past the right edge of " << SizeText(page);
    EXPECT_LE(a.y + cells[i].height, page.height) << "cell " << i << " past the bottom of " << SizeText(page);
    // Looking just at earlier cells tests each pair once.
    for (std::size_t k = 0; k < i; ++k) {
      const PlacedCell& b = layout.cells[k];
      if (b.page != a.page) continue;
      // Being apart in one direction is enough. If `b` starts at x = 0 and is 5 wide, `a` may
      // start at x = 6, which leaves column 5 empty.
      const bool apart = a.x >= b.x + cells[k].width + 1 || b.x >= a.x + cells[i].width + 1 ||
                         a.y >= b.y + cells[k].height + 1 || b.y >= a.y + cells[i].height + 1;
      EXPECT_TRUE(apart) << "cells " << k << " and " << i << " closer than a pixel on page " << a.page;
    }
  }
}

// The gap stays at PageRequest's default; tests that need another one set `gap` on the result.
PageRequest Request(PageSizing sizing, PackingMethod packing, std::int32_t width, std::int32_t height,
                    std::uint32_t maxSide = 4096, bool trim = false) {
  PageRequest request;
  request.sizing = sizing;
  request.packing = packing;
  request.fixedWidth = width;
  request.fixedHeight = height;
  request.maxSide = maxSide;
  request.trimLastPage = trim;
  return request;
}

// The skyline's page counts are pinned: a page of these bakes refuses far
// more than 64 cells in all, spread between the cells it still takes, and
// only a run of 64 refusals in a row closes it (on 200 x 90, closing after 64
// refusals in all makes 39 pages).
TEST(PageLayout, SkylineAndMaxRectsKeepCellsApartAndInsideTheirPages) {
  const std::vector<CellSize> cells = SampleCells(700, 7);
  struct Case {
    int width;
    int height;
    std::size_t skylinePages;
  };
  for (const Case& size : {Case{128, 128, 41}, Case{256, 256, 10}, Case{200, 90, 38}, Case{64, 300, 33}}) {
    for (const PackingMethod packing : {PackingMethod::Skyline, PackingMethod::MaxRects}) {
      SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height) + " " +
                   std::to_string(static_cast<int>(packing)));
      const PageLayout layout = LayOutCells(cells, Request(PageSizing::Fixed, packing, size.width, size.height));
      ASSERT_TRUE(layout.fits);
      if (packing == PackingMethod::Skyline) {
        EXPECT_EQ(layout.pages.size(), size.skylinePages);
      }
      ExpectApartAndInside(cells, layout);
      for (const PlacedCell& cell : layout.cells) {
        // Strictly inside: the right column and bottom row stay empty, as with rows.
        EXPECT_LT(cell.x, static_cast<std::uint32_t>(size.width));
      }
      for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_LT(layout.cells[i].x + cells[i].width, static_cast<std::uint32_t>(size.width));
        EXPECT_LT(layout.cells[i].y + cells[i].height, static_cast<std::uint32_t>(size.height));
      }
    }
  }
}

// Fixed rows place every cell where PagePacker, fed one cell at a time as the
// converter always did, places it.
TEST(PageLayout, FixedRowsAreTheRowPackersPlaces) {
  const std::vector<CellSize> cells = SampleCells(300, 3);
  const PageLayout layout = LayOutCells(cells, Request(PageSizing::Fixed, PackingMethod::Rows, 100, 80));
  ASSERT_TRUE(layout.fits);
  PagePacker packer(100, 80);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // The place has to be read before Advance, which moves the packer on past this cell.
    const CellPlacement expected = packer.Place(cells[i].width, cells[i].height);
    packer.Advance(cells[i].width, cells[i].height);
    EXPECT_EQ(layout.cells[i].x, expected.x);
    EXPECT_EQ(layout.cells[i].y, expected.y);
    EXPECT_EQ(layout.cells[i].page, expected.page);
  }
  // CurrentPage counts from zero, hence the 1 added.
  EXPECT_EQ(layout.pages.size(), packer.CurrentPage() + 1);
  for (const PageExtent& page : layout.pages) EXPECT_EQ(SizeText(page), "100x80");
}

// The chosen size holds every cell on one page; the candidate before it does
// not, packed here again rather than taken from the search.
TEST(PageLayout, FitIsTheFirstCandidateThatHoldsTheCells) {
  for (const PageSizing sizing : {PageSizing::FitSquare, PageSizing::FitPowerOfTwo}) {
    for (const PackingMethod packing : kPackings) {
      for (const std::size_t count : {std::size_t{1}, std::size_t{37}, std::size_t{400}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(sizing)) + " " + std::to_string(static_cast<int>(packing)) + " " +
                     std::to_string(count));
        const std::vector<CellSize> cells = SampleCells(count, 11);
        const PageLayout layout = LayOutCells(cells, Request(sizing, packing, 256, 256));
        ASSERT_TRUE(layout.fits);
        ASSERT_EQ(layout.pages.size(), 1u);
        ExpectApartAndInside(cells, layout);
        const std::vector<PageExtent> candidates = FitCandidates(sizing, 4096);
        std::size_t chosen = 0;
        while (chosen < candidates.size() && SizeText(candidates[chosen]) != SizeText(layout.pages[0])) ++chosen;
        ASSERT_LT(chosen, candidates.size()) << SizeText(layout.pages[0]) << " is no candidate";
        std::vector<PlacedCell> placed;
        EXPECT_TRUE(PackCells(cells, candidates[chosen], packing, true, placed));
        ASSERT_GT(chosen, 0u);
        EXPECT_FALSE(PackCells(cells, candidates[chosen - 1], packing, true, placed))
            << SizeText(candidates[chosen - 1]) << " holds them too";
      }
    }
  }
}

TEST(PageLayout, CandidatesHaveTheModesShapes) {
  const std::vector<PageExtent> squares = FitCandidates(PageSizing::FitSquare, 64);
  // Sides grow in steps of 4, so a limit of 64 gives 64 / 4 = 16 squares.
  ASSERT_EQ(squares.size(), 16u);
  for (std::size_t i = 0; i < squares.size(); ++i)
    EXPECT_EQ(SizeText(squares[i]),
              SizeText({static_cast<std::uint32_t>(4 * (i + 1)), static_cast<std::uint32_t>(4 * (i + 1))}));
  std::string powers;
  // The limit of 100 is no power of two: the list stops at 64x64, since the next width would be
  // 128.
  for (const PageExtent& page : FitCandidates(PageSizing::FitPowerOfTwo, 100)) powers += SizeText(page) + " ";
  EXPECT_EQ(powers, "1x1 2x1 2x2 4x2 4x4 8x4 8x8 16x8 16x16 32x16 32x32 64x32 64x64 ");
  // A bake of power-of-two pages: width a power of two, height equal or half.
  const std::vector<CellSize> cells = SampleCells(150, 5);
  for (const std::uint32_t maxSide : {4096u, 128u}) {
    const PageLayout layout =
        LayOutCells(cells, Request(PageSizing::FitPowerOfTwo, PackingMethod::Skyline, 0, 0, maxSide));
    ASSERT_TRUE(layout.fits);
    for (const PageExtent& page : layout.pages) {
      // A power of two shares no bit with the number below it: 64 & 63 is 0, while 96 & 95 is 64.
      EXPECT_EQ(page.width & (page.width - 1), 0u) << SizeText(page);
      EXPECT_TRUE(page.height == page.width || page.height * 2 == page.width) << SizeText(page);
    }
  }
}

// A bake too large for one page of the largest size fills pages of that size
// and only the last one is sized down, to a size that holds its cells.
TEST(PageLayout, OverflowFillsLargestPagesAndSizesTheLast) {
  const std::vector<CellSize> cells = SampleCells(600, 9);
  for (const PageSizing sizing : {PageSizing::FitSquare, PageSizing::FitPowerOfTwo}) {
    for (const PackingMethod packing : kPackings) {
      SCOPED_TRACE(std::to_string(static_cast<int>(sizing)) + " " + std::to_string(static_cast<int>(packing)));
      const PageLayout layout = LayOutCells(cells, Request(sizing, packing, 0, 0, 128));
      ASSERT_TRUE(layout.fits);
      ASSERT_GT(layout.pages.size(), 2u);
      for (std::size_t page = 0; page + 1 < layout.pages.size(); ++page) {
        EXPECT_EQ(SizeText(layout.pages[page]), "128x128");
      }
      ExpectApartAndInside(cells, layout);
      // The last page is the first candidate that holds its cells, packed again here.
      std::vector<CellSize> lastCells;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (layout.cells[i].page + 1 == layout.pages.size()) lastCells.push_back(cells[i]);
      }
      const std::vector<PageExtent> candidates = FitCandidates(sizing, 128);
      std::size_t chosen = 0;
      while (chosen < candidates.size() && SizeText(candidates[chosen]) != SizeText(layout.pages.back())) ++chosen;
      ASSERT_LT(chosen, candidates.size());
      ASSERT_GT(chosen, 0u);
      std::vector<PlacedCell> placed;
      EXPECT_TRUE(PackCells(lastCells, candidates[chosen], packing, true, placed));
      EXPECT_FALSE(PackCells(lastCells, candidates[chosen - 1], packing, true, placed));
    }
  }
}

TEST(PageLayout, TrimmedLastPageEndsBelowItsLowestCell) {
  const std::vector<CellSize> cells = SampleCells(130, 13);
  for (const PackingMethod packing : kPackings) {
    SCOPED_TRACE(static_cast<int>(packing));
    const PageLayout full = LayOutCells(cells, Request(PageSizing::Fixed, packing, 200, 200));
    const PageLayout trimmed = LayOutCells(cells, Request(PageSizing::Fixed, packing, 200, 200, 4096, true));
    ASSERT_TRUE(trimmed.fits);
    ASSERT_EQ(trimmed.pages.size(), full.pages.size());
    ASSERT_GT(trimmed.pages.size(), 1u);
    std::uint32_t bottom = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(trimmed.cells[i].x, full.cells[i].x);
      EXPECT_EQ(trimmed.cells[i].y, full.cells[i].y);
      if (trimmed.cells[i].page + 1 == trimmed.pages.size()) {
        bottom = std::max(bottom, trimmed.cells[i].y + cells[i].height);
      }
    }
    for (std::size_t page = 0; page + 1 < trimmed.pages.size(); ++page) {
      EXPECT_EQ(SizeText(trimmed.pages[page]), "200x200");
    }
    EXPECT_EQ(trimmed.pages.back().width, 200u);
    EXPECT_EQ(trimmed.pages.back().height, (bottom + 3) / 4 * 4);
    EXPECT_LT(trimmed.pages.back().height, 200u);
    ExpectApartAndInside(cells, trimmed);
  }
  // No cells: one page of 4 rows.
  const PageLayout empty = LayOutCells({}, Request(PageSizing::Fixed, PackingMethod::Rows, 64, 64, 4096, true));
  ASSERT_EQ(empty.pages.size(), 1u);
  EXPECT_EQ(SizeText(empty.pages[0]), "64x4");
}

TEST(PageLayout, FirstCellNoPageHoldsIsNamed) {
  const std::vector<CellSize> cells = {{5, 5}, {20, 30}, {40, 40}, {2, 2}};
  struct Case {
    PageRequest request;
    bool fits;
    std::size_t overSize;
  };
  const Case cases[] = {
      {Request(PageSizing::Fixed, PackingMethod::Rows, 30, 30), false, 1},
      {Request(PageSizing::Fixed, PackingMethod::Skyline, 41, 40), false, 2},
      {Request(PageSizing::Fixed, PackingMethod::Skyline, 41, 41), true, 0},
      {Request(PageSizing::FitSquare, PackingMethod::Rows, 0, 0, 40), false, 2},
      {Request(PageSizing::FitPowerOfTwo, PackingMethod::Skyline, 0, 0, 63), false, 2},  // pages of 32 x 32
      {Request(PageSizing::FitPowerOfTwo, PackingMethod::Rows, 0, 0, 31), false, 1},
      {Request(PageSizing::FitPowerOfTwo, PackingMethod::Skyline, 0, 0, 64), true, 0},
      {Request(PageSizing::Fixed, PackingMethod::MaxRects, 41, 40), false, 2},
      {Request(PageSizing::Fixed, PackingMethod::MaxRects, 41, 41), true, 0},
      {Request(PageSizing::FitSquare, PackingMethod::MaxRects, 0, 0, 40), false, 2},
      {Request(PageSizing::FitPowerOfTwo, PackingMethod::MaxRects, 0, 0, 64), true, 0},
  };
  for (const Case& test : cases) {
    const PageLayout layout = LayOutCells(cells, test.request);
    EXPECT_EQ(layout.fits, test.fits);
    if (!test.fits) {
      EXPECT_EQ(layout.overSizeCell, test.overSize);
    }
  }
}

// Every cell ends the gap inside its page and lies the gap from every other
// cell of its page; a trimmed last page keeps the rounding it has with the
// gap of 1, so its bottom gap may be one pixel less.
void ExpectGapKept(const std::vector<CellSize>& cells, const PageLayout& layout, CellGap gap, bool trimmed) {
  ASSERT_EQ(layout.cells.size(), cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const PlacedCell& a = layout.cells[i];
    ASSERT_LT(a.page, layout.pages.size());
    const PageExtent page = layout.pages[a.page];
    const bool lastTrimmed = trimmed && a.page + 1 == layout.pages.size();
    const std::uint32_t bottomGap = lastTrimmed && gap.y > 0 ? gap.y - 1 : gap.y;
    EXPECT_LE(a.x + cells[i].width + gap.x, page.width) << "cell " << i << " on " << SizeText(page);
    EXPECT_LE(a.y + cells[i].height + bottomGap, page.height) << "cell " << i << " on " << SizeText(page);
    if (gap.fromTopLeft) {
      EXPECT_GE(a.x, gap.x) << "cell " << i << " within the gap of the left edge";
      EXPECT_GE(a.y, gap.y) << "cell " << i << " within the gap of the top edge";
    }
    for (std::size_t k = 0; k < i; ++k) {
      const PlacedCell& b = layout.cells[k];
      if (b.page != a.page) continue;
      const bool apart = a.x >= b.x + cells[k].width + gap.x || b.x >= a.x + cells[i].width + gap.x ||
                         a.y >= b.y + cells[k].height + gap.y || b.y >= a.y + cells[i].height + gap.y;
      ASSERT_TRUE(apart) << "cells " << k << " and " << i << " closer than the gap on page " << a.page;
    }
  }
}

TEST(PageLayout, CellGapIsKeptBetweenCellsAndFromTheRightAndBottomEdges) {
  const std::vector<CellSize> cells = SampleCells(300, 11);
  const CellGap gaps[] = {{0, 0},   {1, 1},       {2, 3},       {5, 0},       {0, 4},
                          {64, 64}, {1, 1, true}, {2, 3, true}, {5, 0, true}, {0, 4, true}};
  for (const CellGap gap : gaps) {
    for (const PackingMethod packing : kPackings) {
      for (const bool trim : {false, true}) {
        SCOPED_TRACE(std::to_string(gap.x) + "," + std::to_string(gap.y) + (gap.fromTopLeft ? " from top left" : "") +
                     (trim ? " trimmed" : "") + " packing " + std::to_string(static_cast<int>(packing)));
        PageRequest request = Request(PageSizing::Fixed, packing, 200, 160, 4096, trim);
        request.gap = gap;
        const PageLayout layout = LayOutCells(cells, request);
        ASSERT_TRUE(layout.fits);
        ExpectGapKept(cells, layout, gap, trim);
      }
      for (const PageSizing sizing : {PageSizing::FitSquare, PageSizing::FitPowerOfTwo}) {
        PageRequest request = Request(sizing, packing, 0, 0, 512);
        request.gap = gap;
        const PageLayout layout = LayOutCells(cells, request);
        ASSERT_TRUE(layout.fits);
        ExpectGapKept(cells, layout, gap, false);
      }
    }
  }
}

// With no gap, a cell as large as the page fits it; with a gap it does not.
TEST(PageLayout, CellAsLargeAsThePageFitsOnlyWithoutAGap) {
  const std::vector<CellSize> cells = {{40, 30}};
  for (const PackingMethod packing : kPackings) {
    PageRequest request = Request(PageSizing::Fixed, packing, 40, 30);
    request.gap = {0, 0};
    EXPECT_TRUE(LayOutCells(cells, request).fits);
    request.gap = {0, 1};
    EXPECT_FALSE(LayOutCells(cells, request).fits);
    request.gap = {1, 0};
    EXPECT_FALSE(LayOutCells(cells, request).fits);
  }
}

}  // namespace
}  // namespace zep

namespace zep {
namespace {

// One page size for all: a last page that trimming or fitting would make
// smaller keeps the others' size, its cells where they were; a single page
// is still sized.
TEST(PageLayout, OnePageSizeKeepsTheLastPageAsLargeAsTheOthers) {
  const std::vector<CellSize> cells = SampleCells(400, 3);
  for (PageRequest request : {Request(PageSizing::Fixed, PackingMethod::Rows, 128, 128, 4096, true),
                              Request(PageSizing::FitSquare, PackingMethod::MaxRects, 0, 0, 128)}) {
    const PageLayout sized = LayOutCells(cells, request);
    request.onePageSize = true;
    const PageLayout kept = LayOutCells(cells, request);
    ASSERT_GT(kept.pages.size(), 1u);
    EXPECT_TRUE(kept.lastPageKept);
    EXPECT_FALSE(sized.lastPageKept);
    EXPECT_LT(sized.pages.back().height, 128u);
    for (const PageExtent page : kept.pages) EXPECT_EQ(SizeText(page), "128x128");
    ExpectApartAndInside(cells, kept);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      EXPECT_EQ(kept.cells[i].x, sized.cells[i].x);
      EXPECT_EQ(kept.cells[i].y, sized.cells[i].y);
      EXPECT_EQ(kept.cells[i].page, sized.cells[i].page);
    }
    const std::vector<CellSize> few(cells.begin(), cells.begin() + 3);
    const PageLayout one = LayOutCells(few, request);
    ASSERT_EQ(one.pages.size(), 1u);
    EXPECT_FALSE(one.lastPageKept);
    EXPECT_LT(one.pages[0].height, 128u);
  }
}

}  // namespace
}  // namespace zep

namespace zep {
namespace {

// With a grid of 2^N, each cell's box rounded up to the grid, a grid apart
// from every other and from every page edge, on pages of whole grid units:
// no texel of mipmap levels 1..N holds pixels of two cells, or of a cell and
// the page's edge.
TEST(PageLayout, MipmapGridKeepsEveryLevelsTexelsToOneCell) {
  const std::vector<CellSize> cells = SampleCells(300, 5);
  for (const std::uint32_t grid : {2u, 4u, 16u}) {
    for (const PackingMethod packing : kPackings) {
      for (PageRequest request : {Request(PageSizing::Fixed, packing, 512, 256, 4096, true),
                                  Request(PageSizing::FitSquare, packing, 0, 0, 1024),
                                  Request(PageSizing::FitPowerOfTwo, packing, 0, 0, 2048)}) {
        SCOPED_TRACE(std::to_string(grid) + " packing " + std::to_string(static_cast<int>(packing)) + " sizing " +
                     std::to_string(static_cast<int>(request.sizing)));
        request.grid = grid;
        const PageLayout layout = LayOutCells(cells, request);
        ASSERT_TRUE(layout.fits);
        for (const PageExtent page : layout.pages) {
          EXPECT_EQ(page.width % grid, 0u) << SizeText(page);
          EXPECT_EQ(page.height % grid, 0u) << SizeText(page);
        }
        std::vector<CellSize> rounded;
        for (const CellSize& cell : cells) {
          rounded.push_back({(cell.width + grid - 1) / grid * grid, (cell.height + grid - 1) / grid * grid});
        }
        for (const PlacedCell& cell : layout.cells) {
          EXPECT_EQ(cell.x % grid, 0u);
          EXPECT_EQ(cell.y % grid, 0u);
        }
        ExpectGapKept(rounded, layout, {grid, grid, true}, false);
      }
    }
  }
}

}  // namespace
}  // namespace zep
