#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/font_converter.h"
#include "messages/message_catalogue.h"
#include "texture/page_layout.h"

namespace zep {
namespace {

PackingMethod PackingMethodOf(Packing packing) {
  switch (packing) {
    case Packing::Skyline:
      return PackingMethod::Skyline;
    case Packing::MaxRects:
      return PackingMethod::MaxRects;
    default:
      return PackingMethod::Rows;
  }
}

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
  request.packing = PackingMethodOf(settings.packing);
  request.fixedWidth = settings.palletWidth;
  request.fixedHeight = settings.palletHeight;
  request.maxSide = static_cast<std::uint32_t>(std::max(settings.maxPageSize, 0));
  request.trimLastPage = settings.trimLastPage;
  // A BMFont file states one page size for all its pages.
  request.onePageSize = settings.bmfontFormat != BMFontFormat::None;
  request.grid = 1u << std::clamp(settings.mipmapLevels, 0, 8);
  request.gap = {static_cast<std::uint32_t>(settings.spacingX), static_cast<std::uint32_t>(settings.spacingY),
                 settings.spacingFromTopLeft};
  return request;
}

void ReportOverSize(const CharacterInfo& record) {
  PrintError(MessageId::CharacterOverPalletSize,
             {FormatArgument::Unsigned(record.code), FormatArgument::Unsigned(record.textureWidth),
              FormatArgument::Unsigned(record.textureHeight)});
}

// The cells of the codes at `indices` of the packing order, laid out on
// pages of their own.
PageLayout LayOutSome(const CollectedCharacters& collected, const std::vector<std::size_t>& indices,
                      const PageRequest& request, std::size_t& overSizeIndex) {
  std::vector<CellSize> cells;
  cells.reserve(indices.size());
  for (const std::size_t index : indices) {
    const CharacterInfo& record = collected.table.at(collected.packingOrder[index]);
    cells.push_back({record.textureWidth, record.textureHeight});
  }
  PageLayout layout = LayOutCells(cells, request);
  if (!layout.fits) overSizeIndex = indices[layout.overSizeCell];
  return layout;
}

// The packing order's indices, split into text glyphs and colour glyphs
// (ColorGlyphPages = Separate); each part keeps the packing order.
void SplitByColour(const CollectedCharacters& collected, std::vector<std::size_t>& text,
                   std::vector<std::size_t>& colour) {
  for (std::size_t i = 0; i < collected.packingOrder.size(); ++i) {
    (collected.table.at(collected.packingOrder[i]).colour ? colour : text).push_back(i);
  }
}

// A BMFont file states one page size for all its pages: the text pages and
// the colour pages, each laid out alone, all take the largest width and
// height among them, which holds every page's cells.
void KeepOnePageSizeAcross(PageLayout& layout) {
  PageExtent largest{0, 0};
  for (const PageExtent& page : layout.pages) {
    largest.width = std::max(largest.width, page.width);
    largest.height = std::max(largest.height, page.height);
  }
  for (PageExtent& page : layout.pages) {
    if (page.width == largest.width && page.height == largest.height) continue;
    page = largest;
    layout.lastPageKept = true;
  }
}

}  // namespace

// Places every cell on its page, in packing order; empty after the
// over-size error for a cell no page can hold. With ColorGlyphPages =
// Separate, the colour glyphs go on pages of their own after the text pages.
std::optional<PageLayout> FontConverter::PlaceCells(const CollectedCharacters& collected) const {
  std::vector<std::size_t> text;
  std::vector<std::size_t> colour;
  if (settings_.colorGlyphPages == ColorGlyphPages::Separate) SplitByColour(collected, text, colour);
  if (text.empty() || colour.empty()) {
    text.resize(collected.packingOrder.size());
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = i;
    colour.clear();
  }
  const PageRequest request = PageRequestOf(settings_);
  std::size_t overSizeIndex = 0;
  PageLayout layout = LayOutSome(collected, text, request, overSizeIndex);
  if (layout.fits && !colour.empty()) {
    const PageLayout colourLayout = LayOutSome(collected, colour, request, overSizeIndex);
    PageLayout merged{colourLayout.fits, 0, std::vector<PlacedCell>(collected.packingOrder.size()), layout.pages};
    for (std::size_t i = 0; i < text.size(); ++i) merged.cells[text[i]] = layout.cells[i];
    const auto firstColourPage = static_cast<std::uint32_t>(layout.pages.size());
    for (std::size_t i = 0; i < colour.size() && colourLayout.fits; ++i) {
      merged.cells[colour[i]] = colourLayout.cells[i];
      merged.cells[colour[i]].page += firstColourPage;
    }
    merged.pages.insert(merged.pages.end(), colourLayout.pages.begin(), colourLayout.pages.end());
    merged.lastPageKept = layout.lastPageKept || colourLayout.lastPageKept;
    if (request.onePageSize) KeepOnePageSizeAcross(merged);
    layout = std::move(merged);
  }
  if (!layout.fits) {
    ReportOverSize(collected.table.at(collected.packingOrder[overSizeIndex]));
    return std::nullopt;
  }
  if (layout.lastPageKept) {
    PrintWarning(
        MessageId::BMFontOnePageSize,
        {FormatArgument::String(settings_.trimLastPage ? "TrimLastPage" : "PageSize"),
         FormatArgument::Unsigned(layout.pages.front().width), FormatArgument::Unsigned(layout.pages.front().height)});
  }
  return layout;
}

// Pages whose mode asks for it (a distance field's) are white on every
// pixel, whatever PageBackground says.
PageStyle PageStyleOf(const ConvertSettings& settings, const GlyphStyle& glyphStyle,
                      const std::vector<PageExtent>& pageSizes) {
  const GlyphModeFacts facts = FactsOf(glyphStyle);
  PageStyle style;
  style.width = settings.palletWidth;
  style.height = settings.palletHeight;
  style.ink = facts.ink;
  style.premultiplied = glyphStyle.premultiplied;
  const bool white = settings.pageBackground == PageBackground::White || facts.whitePages;
  style.background = facts.fixedBackground ? facts.background : (white ? kTransparentWhite : kTransparentBlack);
  style.fastCompression = settings.pngCompression == PngCompression::Fast;
  style.runLengthCompression = facts.runLengthPages;
  style.pageSizes = pageSizes;
  return style;
}

std::vector<std::vector<CellToDraw>> PagesToDraw(const std::vector<std::uint32_t>& packingOrder,
                                                 const PageLayout& layout, const CharacterTable& table) {
  std::vector<std::vector<CellToDraw>> pages(layout.pages.size());
  for (std::size_t i = 0; i < packingOrder.size(); ++i) {
    const PlacedCell& cell = layout.cells[i];
    const CharacterInfo& record = table.at(packingOrder[i]);
    pages[cell.page].push_back({packingOrder[i], cell.x, cell.y, record.textureWidth, record.textureHeight});
  }
  return pages;
}

}  // namespace zep
