#include "texture/max_rects_packing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zep {
namespace {

// A page's pixels, marked by what covers them, for brute-force checks.
class PixelMap {
 public:
  PixelMap(std::uint32_t width, std::uint32_t height) : width_(width), height_(height), used_(width * height, false) {}

  bool Inside(const PageRect& rect) const {
    return std::uint64_t{rect.x} + rect.width <= width_ && std::uint64_t{rect.y} + rect.height <= height_;
  }
  bool AnyUsed(const PageRect& rect) const {
    for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y) {
      for (std::uint32_t x = rect.x; x < rect.x + rect.width; ++x) {
        if (used_[y * width_ + x]) return true;
      }
    }
    return false;
  }
  void Use(const PageRect& rect) {
    for (std::uint32_t y = rect.y; y < rect.y + rect.height; ++y) {
      for (std::uint32_t x = rect.x; x < rect.x + rect.width; ++x) used_[y * width_ + x] = true;
    }
  }
  // Whether a `width` x `height` rectangle fits anywhere, by trying every place.
  bool FitsSomewhere(std::uint32_t width, std::uint32_t height) const {
    for (std::uint32_t y = 0; y + height <= height_; ++y) {
      for (std::uint32_t x = 0; x + width <= width_; ++x) {
        if (!AnyUsed({x, y, width, height})) return true;
      }
    }
    return false;
  }
  bool Used(std::uint32_t x, std::uint32_t y) const { return used_[y * width_ + x]; }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<bool> used_;
};

bool Contains(const PageRect& outer, const PageRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The free list is exact: every free rectangle lies on free pixels inside the
// page, none holds another, and together they cover every free pixel.
void ExpectFreeListExact(const MaxRectsPage& page, const PixelMap& pixels, std::uint32_t width, std::uint32_t height) {
  const std::vector<PageRect>& free = page.FreeRects();
  for (std::size_t i = 0; i < free.size(); ++i) {
    ASSERT_TRUE(pixels.Inside(free[i]));
    EXPECT_FALSE(pixels.AnyUsed(free[i])) << "free rectangle " << i << " over a used pixel";
    for (std::size_t k = 0; k < free.size(); ++k) {
      if (k != i) {
        EXPECT_FALSE(Contains(free[k], free[i])) << "free rectangle " << i << " inside " << k;
      }
    }
  }
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      if (pixels.Used(x, y)) continue;
      const bool covered = std::any_of(free.begin(), free.end(), [x, y](const PageRect& rect) {
        return Contains(rect, PageRect{x, y, 1, 1});
      });
      ASSERT_TRUE(covered) << "free pixel " << x << "," << y << " in no free rectangle";
    }
  }
}

// Random rectangles into small pages: each is placed exactly when some place
// is free for it, never over another, and the free list stays exact.
TEST(MaxRectsPage, PlacesARectangleWheneverOneFitsAndNeverOverlaps) {
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t below) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % below;
  };
  for (int trial = 0; trial < 40; ++trial) {
    const std::uint32_t width = 8 + next(40);
    const std::uint32_t height = 8 + next(40);
    const auto rule = trial % 4 < 2 ? MaxRectsPage::FitRule::BestShortSide : MaxRectsPage::FitRule::BestLongSide;
    SCOPED_TRACE("page " + std::to_string(width) + "x" + std::to_string(height) + " rule " +
                 std::to_string(static_cast<int>(rule)));
    MaxRectsPage page(width, height, rule);
    PixelMap pixels(width, height);
    for (int k = 0; k < 60; ++k) {
      const std::uint32_t w = 1 + next(trial % 2 == 0 ? 12 : width);
      const std::uint32_t h = 1 + next(trial % 2 == 0 ? 12 : height);
      const bool fits = pixels.FitsSomewhere(w, h);
      PageRect placed;
      ASSERT_EQ(page.Insert(w, h, placed), fits) << w << "x" << h;
      if (!fits) continue;
      EXPECT_EQ(placed.width, w);
      EXPECT_EQ(placed.height, h);
      ASSERT_TRUE(pixels.Inside(placed));
      ASSERT_FALSE(pixels.AnyUsed(placed)) << "placed over another";
      pixels.Use(placed);
      ExpectFreeListExact(page, pixels, width, height);
    }
  }
}

TEST(MaxRectsPage, TakesTheFreeRectangleWithTheLeastLeftOnItsShorterSide) {
  MaxRectsPage page(100, 100);
  PageRect first;
  ASSERT_TRUE(page.Insert(60, 100, first));  // leaves a 40 x 100 column
  PageRect wide;
  ASSERT_TRUE(page.Insert(40, 50, wide));
  EXPECT_EQ(wide.x, 60u);
  EXPECT_EQ(wide.y, 0u);
  PageRect exact;
  ASSERT_TRUE(page.Insert(40, 50, exact));  // the 40 x 50 left fits it exactly
  EXPECT_EQ(exact.x, 60u);
  EXPECT_EQ(exact.y, 50u);
  EXPECT_TRUE(page.FreeRects().empty());
  PageRect none;
  EXPECT_FALSE(page.Insert(1, 1, none));
}

TEST(MaxRectsPage, TheLongSideRuleTakesTheLeastLeftOnTheLongerSide) {
  // Free after the first: 30 x 100 right of it and 100 x 40 below it (overlapping).
  for (const auto rule : {MaxRectsPage::FitRule::BestShortSide, MaxRectsPage::FitRule::BestLongSide}) {
    MaxRectsPage page(100, 100, rule);
    PageRect first;
    ASSERT_TRUE(page.Insert(70, 60, first));
    // 29 x 10: right, 1 and 90 left over; below, 30 and 71.
    PageRect second;
    ASSERT_TRUE(page.Insert(29, 10, second));
    if (rule == MaxRectsPage::FitRule::BestShortSide) {
      EXPECT_EQ(second.x, 70u);
      EXPECT_EQ(second.y, 0u);
    } else {
      EXPECT_EQ(second.x, 0u);
      EXPECT_EQ(second.y, 60u);
    }
  }
}

// Cells with a gap, on pages one after another: inside their page with the
// gap before its right and bottom edges, the gap from each other, and the
// one-page request refused exactly when a second page would be needed.
TEST(PackMaxRects, CellsKeepTheGapAndPagesFillInTurn) {
  std::uint32_t seed = 777;
  std::vector<CellSize> cells;
  for (int i = 0; i < 500; ++i) {
    seed = seed * 1103515245u + 12345u;
    cells.push_back({1 + (seed >> 16) % 30, 1 + (seed >> 8) % 30});
  }
  for (const CellGap gap : {CellGap{0, 0}, CellGap{1, 1}, CellGap{3, 2}}) {
    SCOPED_TRACE(std::to_string(gap.x) + "," + std::to_string(gap.y));
    const PageExtent page{128, 100};
    std::vector<PlacedCell> placed;
    ASSERT_TRUE(PackMaxRects(cells, page, false, placed, gap));
    std::uint32_t pages = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      pages = std::max(pages, placed[i].page + 1);
      EXPECT_LE(placed[i].x + cells[i].width + gap.x, page.width);
      EXPECT_LE(placed[i].y + cells[i].height + gap.y, page.height);
      for (std::size_t k = 0; k < i; ++k) {
        if (placed[k].page != placed[i].page) continue;
        const bool apart = placed[i].x >= placed[k].x + cells[k].width + gap.x ||
                           placed[k].x >= placed[i].x + cells[i].width + gap.x ||
                           placed[i].y >= placed[k].y + cells[k].height + gap.y ||
                           placed[k].y >= placed[i].y + cells[i].height + gap.y;
        ASSERT_TRUE(apart) << "cells " << k << " and " << i;
      }
    }
    EXPECT_GT(pages, 1u);
    EXPECT_FALSE(PackMaxRects(cells, page, true, placed, gap));
    const std::vector<CellSize> few(cells.begin(), cells.begin() + 5);
    EXPECT_TRUE(PackMaxRects(few, page, true, placed, gap));
  }
}

// Every cell with its gap lies inside its page and on pixels no other cell
// of the page covers, checked pixel by pixel.
void ExpectCellsApartOnTheirPages(const std::vector<CellSize>& cells, const std::vector<PlacedCell>& placed,
                                  PageExtent page, CellGap gap) {
  std::vector<PixelMap> pages;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    while (pages.size() <= placed[i].page) pages.emplace_back(page.width, page.height);
    const PageRect grown{placed[i].x, placed[i].y, cells[i].width + gap.x, cells[i].height + gap.y};
    ASSERT_TRUE(pages[placed[i].page].Inside(grown)) << "cell " << i;
    ASSERT_FALSE(pages[placed[i].page].AnyUsed(grown)) << "cell " << i;
    pages[placed[i].page].Use(grown);
  }
}

std::vector<CellSize> CellsOfSizes(const std::vector<std::pair<CellSize, int>>& sizes) {
  std::vector<CellSize> cells;
  for (const auto& [size, count] : sizes) cells.insert(cells.end(), static_cast<std::size_t>(count), size);
  return cells;
}

// Cells of nearly one size, as the kanji of one font are: with the gap of 1,
// 33 and 31 pixels across and down. Sixteen of each of four sizes tile a
// 256 x 256 page exactly (four columns of each width, each of four cells of
// each height), which cells placed one by one miss; the rest are the
// proportions of IPAGothic's cells at 32 px, a tenth of them, on no fewer
// than 16 pages: their area fills 14.8, but a row of pixels holds at most
// seven cells 33 wide, or four of them and four 31 wide, and the rows the
// cells cross fill 15.5 pages at best (by linear programming over every
// way of filling a row).
TEST(PackMaxRects, CellsOfNearlyOneSizeFillPagesInColumns) {
  const std::vector<CellSize> tiling = CellsOfSizes({{{32, 32}, 16}, {{30, 30}, 16}, {{32, 30}, 16}, {{30, 32}, 16}});
  const std::vector<CellSize> kanji = CellsOfSizes({{{32, 30}, 370},
                                                    {{32, 32}, 297},
                                                    {{30, 30}, 137},
                                                    {{30, 32}, 53},
                                                    {{32, 28}, 34},
                                                    {{30, 28}, 34},
                                                    {{28, 28}, 12},
                                                    {{16, 24}, 8},
                                                    {{34, 32}, 2}});
  struct Case {
    const char* name;
    const std::vector<CellSize>& cells;
    std::uint32_t pages;
  };
  const PageExtent page{256, 256};
  const CellGap gap{1, 1};
  for (const Case& test : {Case{"tiling", tiling, 1}, Case{"kanji", kanji, 16}}) {
    SCOPED_TRACE(test.name);
    std::vector<PlacedCell> placed;
    ASSERT_TRUE(PackMaxRects(test.cells, page, false, placed, gap));
    std::uint32_t pages = 0;
    for (const PlacedCell& cell : placed) pages = std::max(pages, cell.page + 1);
    EXPECT_EQ(pages, test.pages);
    ExpectCellsApartOnTheirPages(test.cells, placed, page, gap);
  }
}

TEST(PackMaxRects, RefusesACellThatNoPageHolds) {
  std::vector<PlacedCell> placed;
  EXPECT_FALSE(PackMaxRects({{10, 10}, {50, 10}}, {50, 50}, false, placed, CellGap{1, 1}));
  EXPECT_TRUE(PackMaxRects({{10, 10}, {50, 10}}, {50, 50}, false, placed, CellGap{0, 0}));
  EXPECT_FALSE(PackMaxRects({{1, 1}}, {0, 50}, false, placed, CellGap{0, 0}));
  EXPECT_TRUE(PackMaxRects({}, {0, 0}, false, placed));
}

}  // namespace
}  // namespace zep
