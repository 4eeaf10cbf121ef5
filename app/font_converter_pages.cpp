#include <algorithm>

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

void RecordPlacement(const PlacedCell& cell, CharacterInfo& record, CharacterTable& table) {
  record.textureX = cell.x;
  record.textureY = cell.y;
  record.texturePage = cell.page;
  const auto entry = table.find(record.code);
  if (entry == table.end()) return;
  entry->second.textureX = cell.x;
  entry->second.textureY = cell.y;
  entry->second.texturePage = cell.page;
}

// Pages of other sizes than PalletWidth x PalletHeight come only from the
// newer keys, and so does the list of sizes in the JSON metrics.
bool ListsPageSizes(const ConvertSettings& settings) {
  return settings.pageSize != PageSize::Fixed || settings.trimLastPage || settings.extendedMetrics;
}

}  // namespace

// Places every cell on its page, in packing order, and records where; false
// after the over-size error for a cell no page can hold.
bool FontConverter::LayOutPages(std::vector<std::vector<CellToDraw>>& pages) {
  std::vector<CellSize> cells;
  cells.reserve(sortedCharacters_.size());
  for (const CharacterInfo& record : sortedCharacters_) cells.push_back({record.textureWidth, record.textureHeight});
  const PageLayout layout = LayOutCells(cells, PageRequestOf(settings_));
  if (!layout.fits) {
    ReportOverSize(sortedCharacters_[layout.overSizeCell]);
    return false;
  }
  pages.assign(layout.pages.size(), {});
  for (std::size_t i = 0; i < sortedCharacters_.size(); ++i) {
    CharacterInfo& record = sortedCharacters_[i];
    const PlacedCell& cell = layout.cells[i];
    pages[cell.page].push_back({record.code, cell.x, cell.y});
    RecordPlacement(cell, record, characterTable_);
  }
  pageSizes_ = layout.pages;
  return true;
}

// The page sizes and the extended metrics, when the settings ask for them.
FontSummary FontConverter::WithRequestedMetrics(FontSummary summary) {
  if (ListsPageSizes(settings_)) {
    summary.pageSizes.emplace();
    for (const PageExtent& page : pageSizes_) summary.pageSizes->push_back({page.width, page.height});
  }
  if (settings_.extendedMetrics) {
    const LineMetrics lines = face_.Lines();
    summary.extended = ExtendedFontMetrics{lines.height, lines.ascender, lines.descender, Kerning()};
  }
  return summary;
}

}  // namespace zep
