#include "texture/skyline_packing.h"

#include <stb_rect_pack.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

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
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::size_t>,
           std::greater<std::pair<std::uint32_t, std::uint32_t>>>
      bySize;
  for (std::size_t i = 0; i < cells.size(); ++i) bySize[{cells[i].height, cells[i].width}].push_back(i);
  std::vector<std::vector<std::size_t>> sizes;
  for (auto& entry : bySize) sizes.push_back(std::move(entry.second));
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

// One page being filled. Each cell is packed on its own, so the order above
// holds (stb_rect_pack sorts the rectangles of one call by height).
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

  // The rectangle carries the one-pixel gap to the cell's right and below, so
  // touching rectangles leave their cells one pixel apart, and one that ends
  // at the page's edge leaves its cell strictly inside.
  bool Place(const CellSize& cell, std::uint32_t& x, std::uint32_t& y) {
    stbrp_rect rect{};
    rect.w = static_cast<stbrp_coord>(cell.width + 1);
    rect.h = static_cast<stbrp_coord>(cell.height + 1);
    stbrp_pack_rects(&context_, &rect, 1);
    x = static_cast<std::uint32_t>(rect.x);
    y = static_cast<std::uint32_t>(rect.y);
    return rect.was_packed != 0;
  }

 private:
  stbrp_context context_{};
  std::vector<stbrp_node> nodes_;
};

// Fills page `page` from `waiting`, in its order; returns the cells left for
// the next page, in the same order.
std::vector<std::size_t> FillPage(const std::vector<CellSize>& cells, const std::vector<std::size_t>& waiting,
                                  PageExtent extent, std::uint32_t page, std::vector<PlacedCell>& placed) {
  SkylinePage skyline(extent, waiting.size());
  std::vector<std::size_t> left;
  std::size_t refusals = 0;
  std::size_t next = 0;
  for (; next < waiting.size() && refusals < kRefusalsThatCloseAPage; ++next) {
    PlacedCell& cell = placed[waiting[next]];
    if (skyline.Place(cells[waiting[next]], cell.x, cell.y)) {
      cell.page = page;
      refusals = 0;
    } else {
      left.push_back(waiting[next]);
      ++refusals;
    }
  }
  left.insert(left.end(), waiting.begin() + static_cast<std::ptrdiff_t>(next), waiting.end());
  return left;
}

}  // namespace

bool PackSkyline(const std::vector<CellSize>& cells, PageExtent page, bool onePageOnly,
                 std::vector<PlacedCell>& placed) {
  placed.assign(cells.size(), {});
  std::vector<std::size_t> waiting = SizesInTurn(cells);
  for (std::uint32_t index = 0; !waiting.empty(); ++index) {
    const std::size_t before = waiting.size();
    waiting = FillPage(cells, waiting, page, index, placed);
    // A page that takes no cell at all would be followed by endless others.
    if (waiting.size() == before || (onePageOnly && !waiting.empty())) return false;
  }
  return true;
}

}  // namespace zep
