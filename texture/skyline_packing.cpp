#include "texture/skyline_packing.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstdint>

namespace zep {
namespace {

// A page stops taking cells after this many refusals in a row: the skyline
// only rises, so by then the cells still waiting are unlikely to fit.
constexpr std::size_t kRefusalsThatCloseAPage = 64;

// The order the cells are offered in: one cell of each size in turn, tallest
// and widest sizes first, each size's cells in their given order. Cells of
// one size alone leave the same gap at the end of every row and column; in
// turn, sizes that add up to the page's edge meet there.
std::vector<std::size_t> SizesInTurn(const std::vector<CellSize>& cells) {
  std::vector<std::vector<std::size_t>> sizes = CellsBySize(cells);
  std::vector<std::size_t> order;
  order.reserve(cells.size());
  // A size whose cells are all taken leaves the turn, so the work stays
  // in proportion to the number of cells.
  for (std::size_t round = 0; !sizes.empty(); ++round) {
    for (const std::vector<std::size_t>& indices : sizes) order.push_back(indices[round]);
    sizes.erase(
        std::remove_if(sizes.begin(), sizes.end(),
                       [round](const std::vector<std::size_t>& indices) { return indices.size() <= round + 1; }),
        sizes.end());
  }
  return order;
}

// One page being filled.
class SkylinePage {
 public:
  SkylinePage(PageExtent page, std::size_t cellCount)
      // A placed rectangle adds at most one node to the skyline, so one node
      // per cell (and never more than one per column) is always enough.
      : nodes_(std::max<std::size_t>(1, std::min<std::size_t>(page.width, cellCount + 1))) {
    stbrp_init_target(&context_, static_cast<int>(page.width), static_cast<int>(page.height), nodes_.data(),
                      static_cast<int>(nodes_.size()));
    stbrp_setup_allow_out_of_mem(&context_, 1);  // keeps widths exact; the nodes never run out, see above
  }

  // Packs the rectangles in one call, which sorts them by height first.
  void Pack(std::vector<stbrp_rect>& rects) {
    stbrp_pack_rects(&context_, rects.data(), static_cast<int>(rects.size()));
  }

 private:
  stbrp_context context_{};
  std::vector<stbrp_node> nodes_;
};

// The rectangle carries the gap to the cell's right and below, so touching
// rectangles leave their cells the gap apart, and one that ends at the
// page's edge leaves the gap after its cell.
stbrp_rect RectOf(const CellSize& cell, std::size_t index, CellGap gap) {
  stbrp_rect rect{};
  rect.id = static_cast<int>(index);
  rect.w = static_cast<stbrp_coord>(cell.width + gap.x);
  rect.h = static_cast<stbrp_coord>(cell.height + gap.y);
  return rect;
}

std::uint64_t AreaOf(const stbrp_rect& rect) {
  return static_cast<std::uint64_t>(rect.w) * static_cast<std::uint64_t>(rect.h);
}

// One way of filling a page: which of the waiting cells it took, where, and
// how much of the page they cover.
struct PageFill {
  std::vector<stbrp_rect> rects;  // was_packed tells which were placed
  std::uint64_t area = 0;
};

// The cells offered one at a time in `waiting`'s order, so that sizes take
// turns; the page closes after a run of refusals.
PageFill FillInTurn(const std::vector<CellSize>& cells, const std::vector<std::size_t>& waiting, PageExtent extent,
                    CellGap gap) {
  SkylinePage skyline(extent, waiting.size());
  PageFill fill;
  std::size_t refusals = 0;
  for (std::size_t next = 0; next < waiting.size() && refusals < kRefusalsThatCloseAPage; ++next) {
    std::vector<stbrp_rect> one{RectOf(cells[waiting[next]], waiting[next], gap)};
    skyline.Pack(one);
    fill.rects.push_back(one.front());
    refusals = one.front().was_packed != 0 ? 0 : refusals + 1;
    if (one.front().was_packed != 0) fill.area += AreaOf(one.front());
  }
  return fill;
}

// The waiting cells in stb_rect_pack's own order, tallest first, in one call:
// better on large pages, where rows of equal height waste least. Offers no
// more cells than twice the page could hold, so a page of a large bake does
// not look at every cell.
PageFill FillTallestFirst(const std::vector<CellSize>& cells, const std::vector<std::size_t>& waiting,
                          PageExtent extent, CellGap gap, bool everyCell) {
  const std::uint64_t offered = 2 * static_cast<std::uint64_t>(extent.width) * extent.height;
  PageFill fill;
  std::uint64_t area = 0;
  for (std::size_t next = 0; next < waiting.size() && (everyCell || area < offered); ++next) {
    fill.rects.push_back(RectOf(cells[waiting[next]], waiting[next], gap));
    area += AreaOf(fill.rects.back());
  }
  SkylinePage skyline(extent, fill.rects.size());
  skyline.Pack(fill.rects);
  for (const stbrp_rect& rect : fill.rects) {
    if (rect.was_packed != 0) fill.area += AreaOf(rect);
  }
  return fill;
}

// Fills page `page` both ways and keeps the one that covers more of it;
// returns the cells left for the next page, in `waiting`'s order.
std::vector<std::size_t> FillPage(const std::vector<CellSize>& cells, const std::vector<std::size_t>& waiting,
                                  PageExtent extent, CellGap gap, std::uint32_t page, bool everyCell,
                                  std::vector<PlacedCell>& placed) {
  PageFill inTurn = FillInTurn(cells, waiting, extent, gap);
  const bool tookAll = std::all_of(inTurn.rects.begin(), inTurn.rects.end(),
                                   [](const stbrp_rect& rect) { return rect.was_packed != 0; }) &&
                       inTurn.rects.size() == waiting.size();
  // Taking every cell, the fill in turn cannot be beaten.
  PageFill tallestFirst = tookAll ? PageFill{} : FillTallestFirst(cells, waiting, extent, gap, everyCell);
  const PageFill& best = tallestFirst.area > inTurn.area ? tallestFirst : inTurn;
  std::vector<bool> taken(cells.size(), false);
  for (const stbrp_rect& rect : best.rects) {
    if (rect.was_packed == 0) continue;
    const auto index = static_cast<std::size_t>(rect.id);
    placed[index] = {static_cast<std::uint32_t>(rect.x), static_cast<std::uint32_t>(rect.y), page};
    taken[index] = true;
  }
  std::vector<std::size_t> left;
  for (const std::size_t index : waiting) {
    if (!taken[index]) left.push_back(index);
  }
  return left;
}

}  // namespace

bool PackSkyline(const std::vector<CellSize>& cells, PageExtent page, bool onePageOnly, std::vector<PlacedCell>& placed,
                 CellGap gap) {
  placed.assign(cells.size(), {});
  std::vector<std::size_t> waiting = SizesInTurn(cells);
  for (std::uint32_t index = 0; !waiting.empty(); ++index) {
    const std::size_t before = waiting.size();
    waiting = FillPage(cells, waiting, page, gap, index, onePageOnly, placed);
    // A page that takes no cell at all would be followed by endless others.
    if (waiting.size() == before || (onePageOnly && !waiting.empty())) return false;
  }
  return true;
}

}  // namespace zep
