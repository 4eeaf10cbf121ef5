#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zep {

// How the pages of a bake are sized.
enum class PageSizing {
  Fixed,          // every page the fixed size
  FitSquare,      // the smallest square, in steps of 4 pixels, that holds every cell
  FitPowerOfTwo,  // the smallest power-of-two page, width = height or twice it, that holds every cell
};

// How cells are placed on a page.
enum class PackingMethod {
  Rows,      // row by row in the order given (PagePacker)
  Skyline,   // stb_rect_pack's skyline packer, pages filled one after another
  MaxRects,  // the maximal-rectangles packer (MaxRectsPage), pages filled one after another
};

struct CellSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The empty pixels between cells side by side (x) and one above the other
// (y), also kept between a cell and the page's right and bottom edges, and
// with `fromTopLeft` from its top and left edges too.
struct CellGap {
  std::uint32_t x = 1;
  std::uint32_t y = 1;
  bool fromTopLeft = false;
};

struct PageExtent {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Where one cell went.
struct PlacedCell {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t page = 0;
};

struct PageRequest {
  PageSizing sizing = PageSizing::Fixed;
  PackingMethod packing = PackingMethod::Rows;
  std::int32_t fixedWidth = 0;  // the Fixed pages; a side of 0 or below holds nothing
  std::int32_t fixedHeight = 0;
  std::uint32_t maxSide = 4096;  // the Fit modes' largest page side
  bool trimLastPage = false;     // Fixed only: the last page cut to the rows it uses
  bool onePageSize = false;      // with more than one page, the last keeps the others' size
  CellGap gap;
  // Above 1: cells sized up to and placed on multiples of it, at least that
  // far apart and from every page edge, pages sized to multiples of it, so
  // that a mipmap level of texels that wide never mixes two cells.
  std::uint32_t grid = 1;
};

// The pages of a bake and every cell's place on them.
struct PageLayout {
  bool fits = false;  // false: cell `overSizeCell` is not smaller than the largest page
  std::size_t overSizeCell = 0;
  std::vector<PlacedCell> cells;  // in the order of the cells given
  std::vector<PageExtent> pages;  // one per page, at least one
  bool lastPageKept = false;      // the last page keeps the others' size that it would not have had
};

// Every cell ends at least the gap inside its page and lies at least the gap
// from every other cell of the page; with the gap of 1, a page's right column
// and bottom row stay empty.
PageLayout LayOutCells(const std::vector<CellSize>& cells, const PageRequest& request);

// Places `cells` with `method` on pages of `page` one after another. With
// `onePageOnly`, stops as soon as a cell needs a second page and returns false.
// False also when a cell and the gap do not fit the page.
bool PackCells(const std::vector<CellSize>& cells, PageExtent page, PackingMethod method, bool onePageOnly,
               std::vector<PlacedCell>& placed, CellGap gap = {});

// Cell indices grouped by size, largest first (taller, then wider), each
// size's in the order given.
std::vector<std::vector<std::size_t>> CellsBySize(const std::vector<CellSize>& cells);

// The sizes the Fit modes try, smallest first; each holds the one before it.
std::vector<PageExtent> FitCandidates(PageSizing sizing, std::uint32_t maxSide);

}  // namespace zep
