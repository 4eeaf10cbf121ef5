#include "texture/max_rects_packing.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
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

bool MaxRectsPage::Find(std::uint32_t width, std::uint32_t height, PageRect& where, Score& score) const {
  const PageRect* best = nullptr;
  for (const PageRect& free : free_) {
    if (free.width < width || free.height < height) continue;
    const auto fit = FitScore(free, width, height, rule_);
    if (best == nullptr || fit < score) {
      best = &free;
      score = fit;
    }
  }
  if (best == nullptr) return false;
  where = {best->x, best->y, width, height};
  return true;
}

void MaxRectsPage::Place(const PageRect& placed) {
  // An empty rectangle takes no space.
  if (placed.width > 0 && placed.height > 0) SplitAround(placed);
}

bool MaxRectsPage::Insert(std::uint32_t width, std::uint32_t height, PageRect& placed) {
  Score score;
  if (!Find(width, height, placed, score)) return false;
  Place(placed);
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
// columns, or the last page's lower fill, gain little where many cells
// share a page, and their work grows with the page's side.
constexpr std::size_t kMostCellsFilledTwice = 1024;

// Largest first.
std::vector<std::size_t> LargestFirst(const std::vector<std::vector<std::size_t>>& sizes) {
  std::vector<std::size_t> order;
  for (const std::vector<std::size_t>& cells : sizes) order.insert(order.end(), cells.begin(), cells.end());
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
                     CellGap gap, bool allOrNothing) {
  MaxRectsPage free(page.width, page.height);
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

// The choice of columns costs about its room times the sizes' counts, and
// holds a table of its room times the sizes (16 bytes each); a page so large
// or of so many sizes that it would cost more is not filled in columns.
constexpr std::uint64_t kMostColumnWork = std::uint64_t{1} << 24;
constexpr std::uint64_t kMostColumnTable = std::uint64_t{1} << 20;

bool ChoiceAffordable(const std::vector<std::uint32_t>& counts, std::uint32_t room) {
  std::uint64_t work = 0;
  for (const std::uint32_t count : counts) work += (std::uint64_t{count} + 1) * (std::uint64_t{room} + 1);
  return work <= kMostColumnWork && (counts.size() + 1) * (std::uint64_t{room} + 1) <= kMostColumnTable;
}

// How many of each size (`sizes`, at most `counts` of each) fill most of
// `room`; of equally full choices, the one of larger sizes (the greater sum
// of squares), so that the widest and tallest cells, the hardest to place
// later, go first.
std::vector<std::uint32_t> FullestChoice(const std::vector<std::uint32_t>& sizes,
                                         const std::vector<std::uint32_t>& counts, std::uint32_t room) {
  using Value = std::pair<std::uint64_t, std::uint64_t>;
  const auto with = [&sizes](const Value& rest, std::size_t j, std::uint64_t k) {
    const std::uint64_t size = sizes[j];
    return Value{rest.first + k * size, rest.second + k * size * size};
  };
  const std::size_t kinds = sizes.size();
  // best[j][c]: the best value of the first j sizes in a room of c.
  std::vector<std::vector<Value>> best(kinds + 1, std::vector<Value>(std::size_t{room} + 1, {0, 0}));
  for (std::size_t j = 0; j < kinds; ++j) {
    for (std::uint32_t c = 0; c <= room; ++c) {
      Value top = best[j][c];
      for (std::uint32_t k = 1; k <= counts[j] && std::uint64_t{k} * sizes[j] <= c; ++k) {
        top = std::max(top, with(best[j][c - k * sizes[j]], j, k));
      }
      best[j + 1][c] = top;
    }
  }
  std::vector<std::uint32_t> chosen(kinds, 0);
  std::uint32_t c = room;
  for (std::size_t j = kinds; j-- > 0;) {
    for (std::uint32_t k = 0; k <= counts[j] && std::uint64_t{k} * sizes[j] <= c; ++k) {
      if (with(best[j][c - k * sizes[j]], j, k) != best[j + 1][c]) continue;
      chosen[j] = k;
      c -= k * sizes[j];
      break;
    }
  }
  return chosen;
}

// The waiting cells by width and, within a width, by height (both with the
// gap, widest and then tallest first), each in the order they wait.
using CellsByHeight = std::map<std::uint32_t, std::deque<std::size_t>, std::greater<std::uint32_t>>;
using CellsByWidth = std::map<std::uint32_t, CellsByHeight, std::greater<std::uint32_t>>;

// Stacks a column `width` wide at `x` from the cells of that width whose
// heights fill most of the page's height; false when that choice costs too
// much.
bool StackColumn(std::uint32_t x, std::uint32_t width, CellsByHeight& byHeight, PageExtent page, MaxRectsPage& free,
                 std::vector<bool>& taken, const std::vector<std::size_t>& waiting, PageFill& fill) {
  std::vector<std::uint32_t> heights;
  std::vector<std::uint32_t> counts;
  for (const auto& [height, ks] : byHeight) {
    heights.push_back(height);
    counts.push_back(static_cast<std::uint32_t>(std::min<std::size_t>(ks.size(), page.height / height)));
  }
  if (!ChoiceAffordable(counts, page.height)) return false;
  const std::vector<std::uint32_t> stack = FullestChoice(heights, counts, page.height);
  std::uint32_t y = 0;
  std::size_t i = 0;
  for (auto& [height, ks] : byHeight) {
    for (std::uint32_t n = 0; n < stack[i]; ++n) {
      const PageRect rect{x, y, width, height};
      free.Place(rect);
      taken[ks.front()] = true;
      fill.taken.push_back({waiting[ks.front()], rect});
      fill.area += std::uint64_t{width} * height;
      ks.pop_front();
      y += height;
    }
    ++i;
  }
  for (auto it = byHeight.begin(); it != byHeight.end();) it = it->second.empty() ? byHeight.erase(it) : ++it;
  return true;
}

// Fills a page in columns, then the rest by the free rectangles: the
// columns' widths are those that fill most of the page's width (each width
// as often as its cells fill columns), each column holds the cells of its
// width whose heights fill most of it, and the cells left over are offered,
// largest first, to the space the columns leave. For cells of nearly one
// size this wastes far less than placing them one by one: on 256 pixels,
// seven columns of 33 leave 25 where four of 33 and four of 31 leave none.
// Empty when the page is too large for the choice to be cheap.
std::optional<PageFill> FillInColumns(const std::vector<CellSize>& cells, const std::vector<std::size_t>& waiting,
                                      PageExtent page, CellGap gap) {
  CellsByWidth byWidth;
  for (std::size_t k = 0; k < waiting.size(); ++k) {
    const CellSize& cell = cells[waiting[k]];
    // An empty cell has no column; the free rectangles take it.
    if (cell.width + gap.x == 0 || cell.height + gap.y == 0) continue;
    byWidth[cell.width + gap.x][cell.height + gap.y].push_back(k);
  }
  std::vector<std::uint32_t> widths;
  std::vector<std::uint32_t> columns;
  for (const auto& [width, byHeight] : byWidth) {
    std::uint64_t height = 0;
    for (const auto& [cellHeight, ks] : byHeight) height += std::uint64_t{cellHeight} * ks.size();
    widths.push_back(width);
    columns.push_back(static_cast<std::uint32_t>(
        std::min<std::uint64_t>((height + page.height - 1) / page.height, page.width / width)));
  }
  if (!ChoiceAffordable(columns, page.width)) return std::nullopt;
  const std::vector<std::uint32_t> chosen = FullestChoice(widths, columns, page.width);
  MaxRectsPage free(page.width, page.height);
  std::vector<bool> taken(waiting.size(), false);
  PageFill fill;
  std::uint32_t x = 0;
  std::size_t j = 0;
  for (auto& [width, byHeight] : byWidth) {
    for (std::uint32_t column = 0; column < chosen[j]; ++column, x += width) {
      if (!StackColumn(x, width, byHeight, page, free, taken, waiting, fill)) return std::nullopt;
    }
    ++j;
  }
  std::set<std::pair<std::uint32_t, std::uint32_t>> refused;
  for (std::size_t k = 0; k < waiting.size(); ++k) {
    if (taken[k]) continue;
    const std::pair<std::uint32_t, std::uint32_t> size{cells[waiting[k]].width + gap.x,
                                                       cells[waiting[k]].height + gap.y};
    PageRect rect;
    if (refused.count(size) == 0 && free.Insert(size.first, size.second, rect)) {
      fill.taken.push_back({waiting[k], rect});
      fill.area += std::uint64_t{size.first} * size.second;
      continue;
    }
    refused.insert(size);
    fill.left.push_back(waiting[k]);
  }
  return fill;
}

// The last page's cells packed as high up as they go: the least height
// of the page, found by halving, in which the largest-first fill still takes
// them all, so that a trimmed last page comes out short. `fill` took them
// all on the whole page.
PageFill FillLowest(const std::vector<CellSize>& cells, const std::vector<std::size_t>& waiting, PageExtent page,
                    CellGap gap, PageFill fill) {
  std::uint32_t failing = 0;
  std::uint32_t holding = page.height;
  while (holding - failing > 1) {
    const std::uint32_t middle = failing + (holding - failing) / 2;
    PageFill lower = FillInOrder(cells, waiting, {page.width, middle}, gap, true);
    if (lower.left.empty()) {
      holding = middle;
      fill = std::move(lower);
    } else {
      failing = middle;
    }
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
  // Each page is filled two ways from what is left, largest first and in
  // columns, and keeps the fill that covers more of it; the cells it refused
  // keep their order for the next.
  std::vector<bool> done(cells.size(), false);
  const auto isDone = [&done](std::size_t cell) { return done[cell]; };
  for (std::uint32_t index = 0; !largest.empty(); ++index) {
    PageFill fill = FillInOrder(cells, largest, page, gap, false);
    if (fill.taken.size() <= kMostCellsFilledTwice && !fill.left.empty()) {
      std::optional<PageFill> columns = FillInColumns(cells, largest, page, gap);
      if (columns && columns->area > fill.area) fill = std::move(*columns);
    } else if (fill.taken.size() <= kMostCellsFilledTwice) {
      fill = FillLowest(cells, largest, page, gap, std::move(fill));
    }
    for (const auto& [cell, rect] : fill.taken) {
      placed[cell] = {rect.x, rect.y, index};
      done[cell] = true;
    }
    largest.erase(std::remove_if(largest.begin(), largest.end(), isDone), largest.end());
  }
  return true;
}

}  // namespace zep
