#include "texture/max_rects_packing.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <utility>

namespace zep {
namespace {

std::uint64_t RightOf(const PageRect& rect) { return std::uint64_t{rect.x} + rect.width; }
std::uint64_t BottomOf(const PageRect& rect) { return std::uint64_t{rect.y} + rect.height; }

bool Overlap(const PageRect& a, const PageRect& b) {
  return a.x < RightOf(b) && b.x < RightOf(a) && a.y < BottomOf(b) && b.y < BottomOf(a);
}

bool Contains(const PageRect& outer, const PageRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && RightOf(inner) <= RightOf(outer) &&
         BottomOf(inner) <= BottomOf(outer);
}

// What a free rectangle leaves around the placed one: less is better, the
// shorter side first.
std::pair<std::uint32_t, std::uint32_t> FitScore(const PageRect& free, std::uint32_t width, std::uint32_t height,
                                                 MaxRectsPage::FitRule rule) {
  const std::uint32_t acrossLeft = free.width - width;
  const std::uint32_t downLeft = free.height - height;
  const std::uint32_t shorter = std::min(acrossLeft, downLeft);
  const std::uint32_t longer = std::max(acrossLeft, downLeft);
  if (rule == MaxRectsPage::FitRule::BestLongSide) return {longer, shorter};
  return {shorter, longer};
}

}  // namespace

MaxRectsPage::MaxRectsPage(std::uint32_t width, std::uint32_t height, FitRule rule) : rule_(rule) {
  if (width > 0 && height > 0) free_.push_back({0, 0, width, height});
}

bool MaxRectsPage::Insert(std::uint32_t width, std::uint32_t height, PageRect& placed) {
  const PageRect* best = nullptr;
  std::pair<std::uint32_t, std::uint32_t> bestScore;
  for (const PageRect& free : free_) {
    if (free.width < width || free.height < height) continue;
    const auto score = FitScore(free, width, height, rule_);
    if (best == nullptr || score < bestScore) {
      best = &free;
      bestScore = score;
    }
  }
  if (best == nullptr) return false;
  placed = {best->x, best->y, width, height};
  // An empty rectangle takes no space.
  if (width > 0 && height > 0) SplitAround(placed);
  return true;
}

// Every free rectangle the used one overlaps gives way to the pieces of it
// left of, right of, above and below the used one.
void MaxRectsPage::SplitAround(const PageRect& used) {
  std::vector<PageRect> pieces;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < free_.size(); ++i) {
    if (Overlap(free_[i], used)) {
      AddPieces(free_[i], used, pieces);
    } else {
      free_[kept++] = free_[i];
    }
  }
  free_.resize(kept);
  KeepUncontained(pieces);
}

void MaxRectsPage::AddPieces(const PageRect& free, const PageRect& used, std::vector<PageRect>& pieces) const {
  if (used.x > free.x) pieces.push_back({free.x, free.y, used.x - free.x, free.height});
  if (RightOf(used) < RightOf(free)) {
    const auto right = static_cast<std::uint32_t>(RightOf(used));
    pieces.push_back({right, free.y, static_cast<std::uint32_t>(RightOf(free) - right), free.height});
  }
  if (used.y > free.y) pieces.push_back({free.x, free.y, free.width, used.y - free.y});
  if (BottomOf(used) < BottomOf(free)) {
    const auto bottom = static_cast<std::uint32_t>(BottomOf(used));
    pieces.push_back({free.x, bottom, free.width, static_cast<std::uint32_t>(BottomOf(free) - bottom)});
  }
}

// The free rectangles not split were pruned before; each piece lies inside a
// rectangle just split, so none of them can hold one of those. Only the
// pieces need checking: against the rest, and against each other.
void MaxRectsPage::KeepUncontained(std::vector<PageRect>& pieces) {
  const std::size_t untouched = free_.size();
  for (const PageRect& piece : pieces) {
    const auto holds = [&piece](const PageRect& other) { return Contains(other, piece); };
    if (std::any_of(free_.begin(), free_.end(), holds)) continue;
    // A piece kept earlier that this one holds goes.
    free_.erase(std::remove_if(free_.begin() + static_cast<std::ptrdiff_t>(untouched), free_.end(),
                               [&piece](const PageRect& other) { return Contains(piece, other); }),
                free_.end());
    free_.push_back(piece);
  }
}

namespace {

// A page that takes more cells than this by the first fill keeps it: the
// mix of sizes gains little where many cells share a page, and the free
// list, and with it each fill's work, grows with them.
constexpr std::size_t kMostCellsFilledThrice = 1024;

// Cell indices by size, largest first (taller, then wider), each size's in
// the order given.
std::vector<std::vector<std::size_t>> CellsBySize(const std::vector<CellSize>& cells) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::size_t>,
           std::greater<std::pair<std::uint32_t, std::uint32_t>>>
      bySize;
  for (std::size_t i = 0; i < cells.size(); ++i) bySize[{cells[i].height, cells[i].width}].push_back(i);
  std::vector<std::vector<std::size_t>> sizes;
  for (auto& entry : bySize) sizes.push_back(std::move(entry.second));
  return sizes;
}

// Largest first.
std::vector<std::size_t> LargestFirst(const std::vector<std::vector<std::size_t>>& sizes) {
  std::vector<std::size_t> order;
  for (const std::vector<std::size_t>& cells : sizes) order.insert(order.end(), cells.begin(), cells.end());
  return order;
}

// Each size's cells spread evenly over the whole order, so that every page
// is offered the sizes in the proportions of the bake, and sizes that add
// up to the page's side meet on it.
std::vector<std::size_t> SizesMixed(const std::vector<std::vector<std::size_t>>& sizes) {
  std::vector<std::pair<double, std::size_t>> keyed;
  for (const std::vector<std::size_t>& cells : sizes) {
    for (std::size_t k = 0; k < cells.size(); ++k) {
      keyed.push_back({(static_cast<double>(k) + 0.5) / static_cast<double>(cells.size()), cells[k]});
    }
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::size_t> order;
  order.reserve(keyed.size());
  for (const auto& entry : keyed) order.push_back(entry.second);
  return order;
}

// One way of filling a page: where each cell it took went, the cells it
// refused in order, and the area it covers.
struct PageFill {
  std::vector<std::pair<std::size_t, PageRect>> taken;
  std::vector<std::size_t> left;
  std::uint64_t area = 0;
};

// Offers the waiting cells in order; with `allOrNothing`, stops at the first
// refusal. Free space only shrinks, so a size refused once is refused again
// without a search.
PageFill FillInOrder(const std::vector<CellSize>& cells, const std::vector<std::size_t>& waiting, PageExtent page,
                     CellGap gap, bool allOrNothing,
                     MaxRectsPage::FitRule rule = MaxRectsPage::FitRule::BestShortSide) {
  MaxRectsPage free(page.width, page.height, rule);
  std::set<std::pair<std::uint32_t, std::uint32_t>> refused;
  PageFill fill;
  for (const std::size_t cell : waiting) {
    // The rectangle carries the gap to the cell's right and below it.
    const std::pair<std::uint32_t, std::uint32_t> size{cells[cell].width + gap.x, cells[cell].height + gap.y};
    PageRect rect;
    if (refused.count(size) == 0 && free.Insert(size.first, size.second, rect)) {
      fill.taken.push_back({cell, rect});
      fill.area += std::uint64_t{size.first} * size.second;
      continue;
    }
    refused.insert(size);
    fill.left.push_back(cell);
    if (allOrNothing) break;
  }
  return fill;
}

}  // namespace

bool PackMaxRects(const std::vector<CellSize>& cells, PageExtent page, bool onePageOnly,
                  std::vector<PlacedCell>& placed, CellGap gap) {
  placed.assign(cells.size(), {});
  if (page.width == 0 || page.height == 0) return cells.empty();
  for (const CellSize& cell : cells) {
    if (std::uint64_t{cell.width} + gap.x > page.width || std::uint64_t{cell.height} + gap.y > page.height) {
      return false;
    }
  }
  const std::vector<std::vector<std::size_t>> sizes = CellsBySize(cells);
  std::vector<std::size_t> largest = LargestFirst(sizes);
  if (onePageOnly) {
    // A page too small for the cells' area is refused without a search;
    // this spares most of the Fit sizes' search its packing.
    std::uint64_t area = 0;
    for (const CellSize& cell : cells)
      area += (std::uint64_t{cell.width} + gap.x) * (std::uint64_t{cell.height} + gap.y);
    if (area > std::uint64_t{page.width} * page.height) return false;
    // A page that must hold every cell gains nothing from a mix of sizes.
    const PageFill fill = FillInOrder(cells, largest, page, gap, true);
    if (!fill.left.empty()) return false;
    for (const auto& [cell, rect] : fill.taken) placed[cell] = {rect.x, rect.y, 0};
    return true;
  }
  // Each page is filled from what is left three ways, largest first, and
  // with the sizes mixed by either rule, and keeps the fill that covers most
  // of it; the cells it refused keep their order for the next.
  std::vector<std::size_t> mixed = SizesMixed(sizes);
  std::vector<bool> done(cells.size(), false);
  const auto isDone = [&done](std::size_t cell) { return done[cell]; };
  for (std::uint32_t index = 0; !largest.empty(); ++index) {
    PageFill fill = FillInOrder(cells, largest, page, gap, false);
    for (const auto rule : {MaxRectsPage::FitRule::BestShortSide, MaxRectsPage::FitRule::BestLongSide}) {
      if (fill.left.empty() || fill.taken.size() > kMostCellsFilledThrice) break;
      PageFill other = FillInOrder(cells, mixed, page, gap, false, rule);
      if (other.area > fill.area) fill = std::move(other);
    }
    for (const auto& [cell, rect] : fill.taken) {
      placed[cell] = {rect.x, rect.y, index};
      done[cell] = true;
    }
    largest.erase(std::remove_if(largest.begin(), largest.end(), isDone), largest.end());
    mixed.erase(std::remove_if(mixed.begin(), mixed.end(), isDone), mixed.end());
  }
  return true;
}

}  // namespace zep
