#pragma once

#include <cstdint>

namespace zep {

// Where one cell goes, as decided by PagePacker::Place.
struct CellPlacement {
  bool fits = false;          // false: the cell is not smaller than an empty page
  bool pageFinished = false;  // `finishedPage` must be saved before this cell is drawn
  std::uint32_t finishedPage = 0;
  std::uint32_t x = 0;     // cell's left column, pixels
  std::uint32_t y = 0;     // cell's top row, pixels
  std::uint32_t page = 0;  // page index from 0
};

// Lays cells out row by row on pages of a fixed size, a gap apart (one pixel
// unless told). A cell is only ever placed where the gap still fits between
// it and the page's right and bottom edges, so no cell reaches past an edge.
// Works on sizes alone; drawing is the caller's.
class PagePacker {
 public:
  // Page sizes in pixels; a size of 0 or below fits no cell. The gaps are
  // pixels between cells side by side (x) and row after row (y).
  PagePacker(std::int32_t pageWidth, std::int32_t pageHeight, std::uint32_t gapX = 1, std::uint32_t gapY = 1)
      : pageWidth_(pageWidth), pageHeight_(pageHeight), gapX_(gapX), gapY_(gapY) {}

  // Chooses the place of a cell of the given size. A new row or page it opens
  // stays opened even when the cell is then not drawn.
  CellPlacement Place(std::uint32_t cellWidth, std::uint32_t cellHeight);
  // Moves past the cell just placed, once it has been drawn.
  void Advance(std::uint32_t cellWidth, std::uint32_t cellHeight);
  // The page being filled, to be saved after the last cell.
  std::uint32_t CurrentPage() const { return page_; }

 private:
  bool FitsEmptyPage(std::uint32_t cellWidth, std::uint32_t cellHeight) const;
  bool FitsAt(std::uint64_t x, std::uint64_t y, std::uint32_t cellWidth, std::uint32_t cellHeight) const;
  void StartRow(std::uint32_t top);

  std::int32_t pageWidth_;
  std::int32_t pageHeight_;
  std::uint32_t gapX_;
  std::uint32_t gapY_;
  std::uint32_t x_ = 0;  // where the next cell of the row would start
  std::uint32_t y_ = 0;  // top of the current row
  std::uint32_t page_ = 0;
  std::uint32_t rowHeight_ = 0;  // tallest cell drawn in the current row
};

}  // namespace zep
