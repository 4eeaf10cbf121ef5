#include <algorithm>
#include <optional>
#include <vector>

#include "app/font_converter.h"
#include "messages/message_catalogue.h"
#include "texture/page_layout.h"

namespace zep {
namespace {

PageRequest PageRequestOf(const ConvertSettings& settings) {
  PageRequest request;
  switch (settings.pageSize) {
    case PageSize::FitSquare:
      request.sizing = PageSizing::FitSquare;
      break;
    case PageSize::FitPowerOfTwo:
      request.sizing = PageSizing::FitPowerOfTwo;
      break;
    default:
      request.sizing = PageSizing::Fixed;
  }
  request.packing = settings.packing == Packing::Skyline ? PackingMethod::Skyline : PackingMethod::Rows;
  request.fixedWidth = settings.palletWidth;
  request.fixedHeight = settings.palletHeight;
  request.maxSide = static_cast<std::uint32_t>(std::max(settings.maxPageSize, 0));
  request.trimLastPage = settings.trimLastPage;
  request.gap = {static_cast<std::uint32_t>(settings.spacingX), static_cast<std::uint32_t>(settings.spacingY)};
  return request;
}

void ReportOverSize(const CharacterInfo& record) {
  PrintError(MessageId::CharacterOverPalletSize,
             {FormatArgument::Unsigned(record.code), FormatArgument::Unsigned(record.textureWidth),
              FormatArgument::Unsigned(record.textureHeight)});
}

}  // namespace

// Places every cell on its page, in packing order; empty after the
// over-size error for a cell no page can hold.
std::optional<PageLayout> FontConverter::PlaceCells(const CollectedCharacters& collected) const {
  std::vector<CellSize> cells;
  cells.reserve(collected.packingOrder.size());
  for (const std::uint32_t code : collected.packingOrder) {
    const CharacterInfo& record = collected.table.at(code);
    cells.push_back({record.textureWidth, record.textureHeight});
  }
  PageLayout layout = LayOutCells(cells, PageRequestOf(settings_));
  if (!layout.fits) {
    ReportOverSize(collected.table.at(collected.packingOrder[layout.overSizeCell]));
    return std::nullopt;
  }
  return layout;
}

// Pages whose mode asks for it (a distance field's) are white on every
// pixel, whatever PageBackground says.
PageStyle PageStyleOf(const ConvertSettings& settings, const GlyphModeFacts& facts,
                      const std::vector<PageExtent>& pageSizes) {
  PageStyle style;
  style.width = settings.palletWidth;
  style.height = settings.palletHeight;
  style.ink = facts.ink;
  const bool white = settings.pageBackground == PageBackground::White || facts.whitePages;
  style.background = facts.fixedBackground ? facts.background : (white ? kTransparentWhite : kTransparentBlack);
  style.fastCompression = settings.pngCompression == PngCompression::Fast;
  style.pageSizes = pageSizes;
  return style;
}

std::vector<std::vector<CellToDraw>> PagesToDraw(const std::vector<std::uint32_t>& packingOrder,
                                                 const PageLayout& layout) {
  std::vector<std::vector<CellToDraw>> pages(layout.pages.size());
  for (std::size_t i = 0; i < packingOrder.size(); ++i) {
    const PlacedCell& cell = layout.cells[i];
    pages[cell.page].push_back({packingOrder[i], cell.x, cell.y});
  }
  return pages;
}

}  // namespace zep
