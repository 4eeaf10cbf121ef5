#include "texture/page_packer.h"

#include <algorithm>

namespace zep {

CellPlacement PagePacker::Place(std::uint32_t cellWidth, std::uint32_t cellHeight) {
  CellPlacement placement;
  if (!FitsEmptyPage(cellWidth, cellHeight)) return placement;
  placement.fits = true;
  if (!FitsAt(x_, y_, cellWidth, cellHeight)) {
    // The row is full, or the cell is taller than what is left below it.
    const std::uint64_t nextRow = static_cast<std::uint64_t>(y_) + rowHeight_ + gapY_;
    if (FitsAt(0, nextRow, cellWidth, cellHeight)) {
      StartRow(static_cast<std::uint32_t>(nextRow));
    } else {
      placement.pageFinished = true;
      placement.finishedPage = page_;
      ++page_;
      StartRow(0);
    }
  }
  placement.x = x_;
  placement.y = y_;
  placement.page = page_;
  return placement;
}

void PagePacker::Advance(std::uint32_t cellWidth, std::uint32_t cellHeight) {
  x_ += cellWidth + gapX_;
  rowHeight_ = std::max(rowHeight_, cellHeight);
}

bool PagePacker::FitsEmptyPage(std::uint32_t cellWidth, std::uint32_t cellHeight) const {
  return FitsAt(0, 0, cellWidth, cellHeight);
}

// The gap must fit after the cell: with the gap of 1 a cell ending exactly
// at the edge does not fit. A page size of 0 or below holds nothing.
bool PagePacker::FitsAt(std::uint64_t x, std::uint64_t y, std::uint32_t cellWidth, std::uint32_t cellHeight) const {
  return pageWidth_ > 0 && pageHeight_ > 0 && x + cellWidth + gapX_ <= static_cast<std::uint64_t>(pageWidth_) &&
         y + cellHeight + gapY_ <= static_cast<std::uint64_t>(pageHeight_);
}

void PagePacker::StartRow(std::uint32_t top) {
  x_ = 0;
  y_ = top;
  rowHeight_ = 0;
}

}  // namespace zep
