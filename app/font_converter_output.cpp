#include <algorithm>

#include "app/font_converter.h"
#include "glyphs/glyph_rasterizer.h"
#include "messages/message_catalogue.h"
#include "metrics/binary_metrics.h"
#include "metrics/json_metrics.h"
#include "texture/page_packer.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

void ReportOverSize(const CharacterInfo& record) {
  PrintError(MessageId::CharacterOverPalletSize,
             {FormatArgument::Unsigned(record.code), FormatArgument::Unsigned(record.textureWidth),
              FormatArgument::Unsigned(record.textureHeight)});
}

Color BackgroundOf(PageBackground background) {
  return background == PageBackground::White ? kTransparentWhite : kTransparentBlack;
}

void RecordPlacement(const CellPlacement& cell, CharacterInfo& record, CharacterTable& table) {
  record.textureX = cell.x;
  record.textureY = cell.y;
  record.texturePage = cell.page;
  const auto entry = table.find(record.code);
  if (entry == table.end()) return;
  entry->second.textureX = cell.x;
  entry->second.textureY = cell.y;
  entry->second.texturePage = cell.page;
}

// Some font formats have no names; the metrics then carry empty ones.
FontSummary SummaryOf(const ConvertSettings& settings, const FontFace& face, std::uint32_t maxHeight,
                      std::uint32_t texturePageCount) {
  FontSummary summary;
  summary.familyName = face.FamilyName();
  summary.styleName = face.StyleName();
  summary.fontSize = settings.fontSize;
  summary.maxHeight = maxHeight;
  summary.texturePageCount = texturePageCount;
  summary.alignmentSize = settings.alignmentSize;
  return summary;
}

}  // namespace

// Places every cell, draws its glyph and saves each page as it fills up. A
// glyph that cannot be rendered again keeps the placement 0, 0, 0.
bool FontConverter::GenerateTextures() {
  const Color background = BackgroundOf(settings_.pageBackground);
  textureImage_.Fill(settings_.palletWidth, settings_.palletHeight, background);
  PagePacker packer(settings_.palletWidth, settings_.palletHeight);
  GlyphRasterizer rasterizer(face_, settings_.pixelMode);
  const GlyphInk ink = settings_.pixelMode == PixelMode::Monochrome ? GlyphInk::Mono : GlyphInk::Coverage;
  for (CharacterInfo& record : sortedCharacters_) {
    const CellPlacement cell = packer.Place(record.textureWidth, record.textureHeight);
    if (!cell.fits) {
      ReportOverSize(record);
      return false;
    }
    if (cell.pageFinished) {
      if (!SaveTexture(cell.finishedPage)) return false;
      textureImage_.Fill(settings_.palletWidth, settings_.palletHeight, background);
    }
    BitmapView bitmap;
    if (!rasterizer.Render(record.code, bitmap)) continue;
    textureImage_.DrawGlyph(bitmap, static_cast<std::int32_t>(cell.x), static_cast<std::int32_t>(cell.y), ink,
                            background);
    RecordPlacement(cell, record, characterTable_);
    packer.Advance(record.textureWidth, record.textureHeight);
  }
  return SaveTexture(packer.CurrentPage());
}

bool FontConverter::SaveTexture(std::uint32_t page) {
  const std::string path = PageFileName(settings_.outputBasePath, page);
  if (!WritePngFile(textureImage_, path)) {
    PrintError(MessageId::SaveTextureFailed, {FormatArgument::String(path)});
    return false;
  }
  texturePageCount_ = std::max(texturePageCount_, page + 1);
  return true;
}

// Failures print nothing here: the caller reports the failed conversion.
bool FontConverter::WriteJsonMetrics() {
  return WriteJsonMetricsFile(JsonMetricsFileName(settings_.outputBasePath), characterTable_,
                              SummaryOf(settings_, face_, maxHeight_, texturePageCount_));
}

bool FontConverter::WriteBinaryMetrics() {
  return WriteBinaryMetricsFile(BinaryMetricsFileName(settings_.outputBasePath), sortedCharacters_,
                                SummaryOf(settings_, face_, maxHeight_, texturePageCount_));
}

}  // namespace zep
