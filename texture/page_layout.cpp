#include "texture/page_layout.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

#include "texture/max_rects_packing.h"
#include "texture/page_packer.h"
#include "texture/skyline_packing.h"

namespace zep {
namespace {

// The skyline packer counts in int; a page this large could not be drawn
// anyway (TextureImage holds sides up to 1,000,000).
constexpr std::uint32_t kLargestSkylineSide = 1u << 24;

PageExtent FixedPage(const PageRequest& request) {
  return {static_cast<std::uint32_t>(std::max(request.fixedWidth, 0)),
          static_cast<std::uint32_t>(std::max(request.fixedHeight, 0))};
}

// The page every overflowing page gets: the Fixed size, or the Fit modes' largest candidate.
PageExtent LargestPage(const PageRequest& request) {
  PageExtent page = FixedPage(request);
  if (request.sizing != PageSizing::Fixed) {
    const std::vector<PageExtent> candidates = FitCandidates(request.sizing, request.maxSide);
    page = candidates.empty() ? PageExtent{} : candidates.back();
  }
  if (request.packing == PackingMethod::Skyline) {
    page.width = std::min(page.width, kLargestSkylineSide);
    page.height = std::min(page.height, kLargestSkylineSide);
  }
  return page;
}

// The gap stays free at the right and bottom edges: with the gap of 1 a
// cell ending exactly at the edge does not fit. An empty page holds nothing.
bool FitsEmptyPage(const CellSize& cell, PageExtent page, CellGap gap) {
  const std::uint64_t edges = gap.fromTopLeft ? 2 : 1;
  return page.width > 0 && page.height > 0 && std::uint64_t{cell.width} + edges * gap.x <= page.width &&
         std::uint64_t{cell.height} + edges * gap.y <= page.height;
}

// Packs inside the page less the gap at its top and left, then moves every
// cell past that gap.
bool PackInsideTopLeftGap(const std::vector<CellSize>& cells, PageExtent page, PackingMethod method, bool onePageOnly,
                          std::vector<PlacedCell>& placed, CellGap gap) {
  const PageExtent inner{page.width - std::min(page.width, gap.x), page.height - std::min(page.height, gap.y)};
  const bool packed = PackCells(cells, inner, method, onePageOnly, placed, {gap.x, gap.y, false});
  for (PlacedCell& cell : placed) {
    cell.x += gap.x;
    cell.y += gap.y;
  }
  return packed;
}

bool PackRows(const std::vector<CellSize>& cells, PageExtent page, bool onePageOnly, std::vector<PlacedCell>& placed,
              CellGap gap) {
  placed.assign(cells.size(), {});
  PagePacker packer(static_cast<std::int32_t>(std::min<std::uint32_t>(page.width, INT32_MAX)),
                    static_cast<std::int32_t>(std::min<std::uint32_t>(page.height, INT32_MAX)), gap.x, gap.y);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const CellPlacement cell = packer.Place(cells[i].width, cells[i].height);
    if (!cell.fits || (onePageOnly && cell.page > 0)) return false;
    placed[i] = {cell.x, cell.y, cell.page};
    packer.Advance(cells[i].width, cells[i].height);
  }
  return true;
}

std::uint32_t PageCountOf(const std::vector<PlacedCell>& placed) {
  std::uint32_t last = 0;
  for (const PlacedCell& cell : placed) last = std::max(last, cell.page);
  return last + 1;
}

// The index of the smallest candidate that holds every cell on one page,
// found by halving between a size known not to hold them and one known to
// (the largest). The candidate before the one returned was tried and failed,
// unless the first is returned.
std::size_t SmallestHolding(const std::vector<CellSize>& cells, const std::vector<PageExtent>& candidates,
                            PackingMethod method, CellGap gap) {
  std::ptrdiff_t failing = -1;
  auto holding = static_cast<std::ptrdiff_t>(candidates.size()) - 1;
  std::vector<PlacedCell> scratch;
  while (holding - failing > 1) {
    const std::ptrdiff_t middle = failing + (holding - failing) / 2;
    if (PackCells(cells, candidates[static_cast<std::size_t>(middle)], method, true, scratch, gap)) {
      holding = middle;
    } else {
      failing = middle;
    }
  }
  return static_cast<std::size_t>(holding);
}

// Packs `cells` on pages of `full`, then gives the last page the smallest
// candidate that holds its cells (all pages' cells when there is one page).
void LayOutFit(const std::vector<CellSize>& cells, const std::vector<PageExtent>& candidates, PackingMethod method,
               CellGap gap, PageLayout& layout) {
  const PageExtent full = candidates.back();
  PackCells(cells, full, method, false, layout.cells, gap);
  const std::uint32_t last = PageCountOf(layout.cells) - 1;
  layout.pages.assign(last + 1, full);
  std::vector<std::size_t> onLast;
  std::vector<CellSize> lastCells;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (layout.cells[i].page != last) continue;
    onLast.push_back(i);
    lastCells.push_back(cells[i]);
  }
  std::vector<PlacedCell> repacked;
  // The largest candidate held them as placed; packed again on their own
  // they may not fit it, and then they stay where they are.
  if (!PackCells(lastCells, full, method, true, repacked, gap)) return;
  const PageExtent smallest = candidates[SmallestHolding(lastCells, candidates, method, gap)];
  PackCells(lastCells, smallest, method, true, repacked, gap);
  for (std::size_t k = 0; k < onLast.size(); ++k) layout.cells[onLast[k]] = {repacked[k].x, repacked[k].y, last};
  layout.pages.back() = smallest;
}

// Cuts the last page to the rows its cells use and the gap below them (a gap
// of 1 may fall on the rounding, unless it is kept from every edge), rounded
// up to 4 pixels.
void TrimLastPage(const std::vector<CellSize>& cells, CellGap gap, PageLayout& layout) {
  const auto last = static_cast<std::uint32_t>(layout.pages.size() - 1);
  std::uint64_t bottom = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (layout.cells[i].page == last) bottom = std::max<std::uint64_t>(bottom, layout.cells[i].y + cells[i].height);
  }
  // A gap kept from every edge is kept from the cut too.
  bottom += gap.fromTopLeft ? gap.y : std::max<std::uint32_t>(gap.y, 1) - 1;
  const std::uint64_t rounded = std::max<std::uint64_t>((bottom + 3) / 4 * 4, 4);
  PageExtent& page = layout.pages.back();
  page.height = static_cast<std::uint32_t>(std::min<std::uint64_t>(page.height, rounded));
}

// The last page, smaller than the others, takes their size: its cells lie
// inside the smaller page, and so inside the larger.
void KeepOnePageSize(PageLayout& layout) {
  const PageExtent first = layout.pages.front();
  PageExtent& last = layout.pages.back();
  if (layout.pages.size() < 2 || (last.width == first.width && last.height == first.height)) return;
  last = first;
  layout.lastPageKept = true;
}

}  // namespace

bool PackCells(const std::vector<CellSize>& cells, PageExtent page, PackingMethod method, bool onePageOnly,
               std::vector<PlacedCell>& placed, CellGap gap) {
  if (gap.fromTopLeft) return PackInsideTopLeftGap(cells, page, method, onePageOnly, placed, gap);
  if (method == PackingMethod::Skyline) return PackSkyline(cells, page, onePageOnly, placed, gap);
  if (method == PackingMethod::MaxRects) return PackMaxRects(cells, page, onePageOnly, placed, gap);
  return PackRows(cells, page, onePageOnly, placed, gap);
}

std::vector<PageExtent> FitCandidates(PageSizing sizing, std::uint32_t maxSide) {
  std::vector<PageExtent> candidates;
  if (sizing == PageSizing::FitSquare) {
    for (std::uint32_t side = 4; side <= maxSide; side += 4) candidates.push_back({side, side});
  } else if (sizing == PageSizing::FitPowerOfTwo) {
    for (std::uint32_t side = 1; side <= maxSide; side *= 2) {
      if (side > 1) candidates.push_back({side, side / 2});
      candidates.push_back({side, side});
    }
  }
  return candidates;
}

namespace {

std::uint32_t UnitsOf(std::uint32_t pixels, std::uint32_t grid) { return (pixels + grid - 1) / grid; }

// Lays the cells out in units of the grid, at least one unit apart and from
// every edge, then scales the places and pages back to pixels.
PageLayout LayOutOnGrid(const std::vector<CellSize>& cells, const PageRequest& request) {
  const std::uint32_t grid = request.grid;
  std::vector<CellSize> units;
  units.reserve(cells.size());
  for (const CellSize& cell : cells) units.push_back({UnitsOf(cell.width, grid), UnitsOf(cell.height, grid)});
  PageRequest scaled = request;
  scaled.grid = 1;
  scaled.fixedWidth = request.fixedWidth / static_cast<std::int32_t>(grid);
  scaled.fixedHeight = request.fixedHeight / static_cast<std::int32_t>(grid);
  scaled.maxSide = request.maxSide / grid;
  scaled.gap = {std::max(1u, UnitsOf(request.gap.x, grid)), std::max(1u, UnitsOf(request.gap.y, grid)), true};
  PageLayout layout = LayOutCells(units, scaled);
  for (PlacedCell& cell : layout.cells) {
    cell.x *= grid;
    cell.y *= grid;
  }
  for (PageExtent& page : layout.pages) {
    page.width *= grid;
    page.height *= grid;
  }
  return layout;
}

}  // namespace

PageLayout LayOutCells(const std::vector<CellSize>& cells, const PageRequest& request) {
  if (request.grid > 1) return LayOutOnGrid(cells, request);
  PageLayout layout;
  const PageExtent largest = LargestPage(request);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (FitsEmptyPage(cells[i], largest, request.gap)) continue;
    layout.overSizeCell = i;
    return layout;
  }
  layout.fits = true;
  if (request.sizing != PageSizing::Fixed) {
    LayOutFit(cells, FitCandidates(request.sizing, request.maxSide), request.packing, request.gap, layout);
  } else {
    PackCells(cells, largest, request.packing, false, layout.cells, request.gap);
    layout.pages.assign(PageCountOf(layout.cells), FixedPage(request));
    if (request.trimLastPage) TrimLastPage(cells, request.gap, layout);
  }
  if (request.onePageSize) KeepOnePageSize(layout);
  return layout;
}

std::vector<std::vector<std::size_t>> CellsBySize(const std::vector<CellSize>& cells) {
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::size_t>,
           std::greater<std::pair<std::uint32_t, std::uint32_t>>>
      bySize;
  for (std::size_t i = 0; i < cells.size(); ++i) bySize[{cells[i].height, cells[i].width}].push_back(i);
  std::vector<std::vector<std::size_t>> sizes;
  for (auto& entry : bySize) sizes.push_back(std::move(entry.second));
  return sizes;
}

}  // namespace zep
