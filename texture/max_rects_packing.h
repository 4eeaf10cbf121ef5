#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "texture/page_layout.h"

namespace zep {

// A free or used rectangle of a page, in pixels.
struct PageRect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// One page filled by the maximal-rectangles method: it keeps every largest
// free rectangle (they overlap), places a rectangle in the free one it fits
// with the least left over on its shorter side (best short side fit, then
// long side; or the other way round), splits every free rectangle it
// overlaps into the largest pieces around it, and drops any free rectangle
// another one contains.
class MaxRectsPage {
 public:
  // Which free rectangle a rectangle goes to: the least left over on the
  // shorter side first, or on the longer side first.
  enum class FitRule { BestShortSide, BestLongSide };

  MaxRectsPage(std::uint32_t width, std::uint32_t height, FitRule rule = FitRule::BestShortSide);

  // Places a `width` x `height` rectangle; false, changing nothing, when no
  // free rectangle holds it.
  bool Insert(std::uint32_t width, std::uint32_t height, PageRect& placed);
  // What a free rectangle leaves around a placed one, by the rule; less is better.
  using Score = std::pair<std::uint32_t, std::uint32_t>;
  // Where Insert would put a `width` x `height` rectangle and its score,
  // without placing it; false when no free rectangle holds it.
  bool Find(std::uint32_t width, std::uint32_t height, PageRect& where, Score& score) const;
  // Takes `placed` (from Find) out of the free rectangles.
  void Place(const PageRect& placed);
  const std::vector<PageRect>& FreeRects() const { return free_; }

 private:
  void SplitAround(const PageRect& used);
  void AddPieces(const PageRect& free, const PageRect& used, std::vector<PageRect>& pieces) const;
  void KeepUncontained(std::vector<PageRect>& pieces);

  std::vector<PageRect> free_;
  FitRule rule_;
};

// Places `cells` on pages of `page` one after another with MaxRectsPage.
// Each page is filled two ways from the cells still waiting, largest first
// (by height and then width, with best short side fit) and in columns (the
// widths that fill most of the page's width, each column stacked with the
// heights that fill most of it, the rest offered largest first to the space
// left), and keeps the fill that covers more of it; cells it refused wait
// for the next. The last page's cells go as high up as the largest-first
// fill can put them. Pages that take more than 1,024 cells are filled
// largest first only. With `onePageOnly`, one fill, largest first, and false
// as soon as a cell is left for a second page; false also when a cell and
// the gap do not fit the page. Cells lie `gap` apart and the gap from the
// page's right and bottom edges.
bool PackMaxRects(const std::vector<CellSize>& cells, PageExtent page, bool onePageOnly,
                  std::vector<PlacedCell>& placed, CellGap gap = {});

}  // namespace zep
