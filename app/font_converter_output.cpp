#include <algorithm>
#include <memory>

#include "app/font_converter.h"
#include "app/worker_fonts.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/glyph_style.h"
#include "messages/message_catalogue.h"
#include "metrics/binary_metrics.h"
#include "metrics/json_metrics.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_reading.h"
#include "texture/page_drawing.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

Color BackgroundOf(const ConvertSettings& settings) {
  const bool white = settings.pageBackground == PageBackground::White || NeedsWhitePages(GlyphStyleOf(settings));
  return white ? kTransparentWhite : kTransparentBlack;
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
  summary.style = GlyphStyleOf(settings);
  return summary;
}

PageStyle PageStyleOf(const ConvertSettings& settings) {
  PageStyle style;
  style.width = settings.palletWidth;
  style.height = settings.palletHeight;
  style.ink = InkOf(GlyphStyleOf(settings));
  style.background = BackgroundOf(settings);
  style.fastCompression = settings.pngCompression == PngCompression::Fast;
  return style;
}

// Each character is rendered with the font that gave it: a fallback's when
// `fallbackOf` names one, else the main font's.
MakeRenderer RenderersOver(const FontFace& face, const std::vector<FontFace>& fallbacks,
                           const std::map<std::uint32_t, std::size_t>& fallbackOf, const ConvertSettings& settings) {
  return [&face, &fallbacks, &fallbackOf, &settings](unsigned worker) -> RenderGlyph {
    std::shared_ptr<WorkerFonts> fonts = FontsForWorker(face, fallbacks, worker, settings);
    return [fonts, &fallbackOf](std::uint32_t code, BitmapView& bitmap) {
      const auto fallback = fallbackOf.find(code);
      const std::size_t font = fallback == fallbackOf.end() ? 0 : fallback->second + 1;
      return fonts->rasterizers[font].Render(code, bitmap);
    };
  };
}

// The lock beside the outputs that runs on the same prefix publish under:
// ".<NamePrefix>.lock".
std::string LockFileName(const std::string& basePath) {
  const platform::PathParts parts = platform::SplitAtLastSlash(basePath);
  return parts.directory + "." + parts.name + ".lock";
}

}  // namespace

// Lays the cells out, then draws and writes the pages on the worker threads,
// showing the progress on a terminal.
bool FontConverter::GenerateTextures() {
  std::vector<std::vector<CellToDraw>> pages;
  // A bake the chosen BMFont form cannot hold stops before any page is drawn.
  if (!LayOutPages(pages) || !BMFontHolds(static_cast<std::uint32_t>(pages.size()))) return false;
  const auto pageCount = static_cast<std::uint32_t>(pages.size());
  const auto characters = static_cast<std::uint32_t>(sortedCharacters_.size());
  const std::string& base = settings_.outputBasePath;
  PageStyle style = PageStyleOf(settings_);
  style.pageSizes = pageSizes_;
  const PagesDrawn drawn = DrawPages(
      pages, style, WorkerCount(settings_), RenderersOver(face_, fallbacks_, fallbackOf_, settings_),
      [&base](std::uint32_t page) { return PageFileName(base, page); }, outputs_,
      [pageCount, characters](std::uint32_t done) {
        platform::ShowProgress(GetMessageText(MessageId::TextureProgress,
                                              {FormatArgument::Unsigned(done), FormatArgument::Unsigned(pageCount),
                                               FormatArgument::Unsigned(characters)}));
      });
  if (!drawn.ok) {
    PrintError(MessageId::SaveTextureFailed, {FormatArgument::String(PageFileName(base, drawn.failedPage))});
    return false;
  }
  texturePageCount_ = pageCount;
  return true;
}

// Failures print nothing here: the caller reports the failed conversion.
bool FontConverter::WriteJsonMetrics() {
  return WriteJsonMetricsFile(outputs_, JsonMetricsFileName(settings_.outputBasePath), characterTable_,
                              WithRequestedMetrics(SummaryOf(settings_, face_, maxHeight_, texturePageCount_)));
}

bool FontConverter::WriteBinaryMetrics() {
  return WriteBinaryMetricsFile(outputs_, BinaryMetricsFileName(settings_.outputBasePath), sortedCharacters_,
                                WithRequestedMetrics(SummaryOf(settings_, face_, maxHeight_, texturePageCount_)));
}

// Every output of the run appears together, with the pages of an earlier,
// larger bake removed, or none does.
bool FontConverter::PublishOutputs() {
  if (outputs_.Publish(LockFileName(settings_.outputBasePath),
                       PageFilesFrom(settings_.outputBasePath, texturePageCount_))) {
    return true;
  }
  const std::string& failed = outputs_.FailedPath();
  for (std::uint32_t page = 0; page < texturePageCount_; ++page) {
    if (failed == PageFileName(settings_.outputBasePath, page)) {
      PrintError(MessageId::SaveTextureFailed, {FormatArgument::String(failed)});
      break;
    }
  }
  return false;
}

}  // namespace zep
