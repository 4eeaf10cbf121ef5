#include <algorithm>
#include <memory>

#include "app/dependency_file.h"
#include "app/font_converter.h"
#include "app/worker_fonts.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/glyph_style.h"
#include "messages/message_catalogue.h"
#include "messages/system_reason.h"
#include "metrics/binary_metrics.h"
#include "metrics/json_metrics.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_reading.h"
#include "preview/preview_image.h"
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
MakeRenderer RenderersOver(WorkerFontPool& pool, const std::map<std::uint32_t, std::size_t>& fallbackOf) {
  return [&pool, &fallbackOf](unsigned worker) -> RenderGlyph {
    std::vector<GlyphRasterizer>& rasterizers = pool.RasterizersOf(worker);
    return [&rasterizers, &fallbackOf](std::uint32_t code, BitmapView& bitmap) {
      const auto fallback = fallbackOf.find(code);
      const std::size_t font = fallback == fallbackOf.end() ? 0 : fallback->second + 1;
      return rasterizers[font].Render(code, bitmap);
    };
  };
}

// The lock beside the outputs that runs on the same prefix publish under:
// ".<NamePrefix>.lock".
std::string LockFileName(const std::string& basePath) {
  const platform::PathParts parts = platform::SplitAtLastSlash(basePath);
  return parts.directory + "." + parts.name + ".lock";
}

// The record of what the last bake with this prefix put beside it:
// ".<NamePrefix>.outputs".
std::string RecordFileName(const std::string& basePath) {
  const platform::PathParts parts = platform::SplitAtLastSlash(basePath);
  return parts.directory + "." + parts.name + ".outputs";
}

// The files that describe the pages, in the order they are written and
// moved into place, after the pages.
std::vector<std::string> DescriptorPaths(const ConvertSettings& settings) {
  std::vector<std::string> paths;
  const std::string& base = settings.outputBasePath;
  if (settings.outputJSONMetrics) paths.push_back(JsonMetricsFileName(base));
  if (settings.outputBinaryMetrics) paths.push_back(BinaryMetricsFileName(base));
  if (settings.bmfontFormat != BMFontFormat::None) paths.push_back(BMFontFileName(base));
  return paths;
}

}  // namespace

bool ReportOutputFailure(const platform::OutputFailure& failure) {
  if (failure.path.empty()) return false;
  PrintError(failure.removing ? MessageId::ObsoleteNotRemoved : MessageId::OutputFailed,
             {FormatArgument::String(failure.path), FormatArgument::String(SystemReasonText(failure.error))});
  return false;
}

// Every name the bake will write is checked before a page is drawn, so that
// a place that cannot take its file costs no drawing and changes nothing.
bool FontConverter::CheckOutputPlaces(std::uint32_t pageCount) {
  platform::OutputFailure failure;
  for (std::uint32_t page = 0; page < pageCount; ++page) {
    const std::string path = PageFileName(settings_.outputBasePath, page);
    if (!platform::CheckOutputPlace(path, failure)) {
      PrintError(MessageId::SaveTextureFailed, {FormatArgument::String(path)});
      return false;
    }
  }
  std::vector<std::string> others = DescriptorPaths(settings_);
  if (!settings_.previewText.empty()) others.push_back(PreviewFileName(settings_.outputBasePath));
  const std::string dependencyFile = DependencyFilePath(settings_);
  for (const std::string& path : others) {
    if (!platform::CheckOutputPlace(path, failure)) return ReportOutputFailure(failure);
  }
  if (dependencyFile.empty()) return true;
  std::vector<std::string> runFiles = others;
  for (std::uint32_t page = 0; page < pageCount; ++page) {
    runFiles.push_back(PageFileName(settings_.outputBasePath, page));
  }
  runFiles.push_back(settings_.configurationPath);
  runFiles.push_back(LockFileName(settings_.outputBasePath));
  runFiles.push_back(RecordFileName(settings_.outputBasePath));
  runFiles.insert(runFiles.end(), filesRead_.begin(), filesRead_.end());
  if (!settings_.previewText.empty()) runFiles.push_back(settings_.previewText);
  if (!CheckDependencyFilePath(dependencyFile, runFiles)) return false;
  return platform::CheckOutputPlace(dependencyFile, failure) || ReportOutputFailure(failure);
}

// Lays the cells out, then draws and writes the pages on the worker threads,
// showing the progress on a terminal.
bool FontConverter::GenerateTextures() {
  std::vector<std::vector<CellToDraw>> pages;
  // A bake the chosen BMFont form cannot hold stops before any page is drawn.
  if (!LayOutPages(pages) || !BMFontHolds(static_cast<std::uint32_t>(pages.size()))) return false;
  const auto pageCount = static_cast<std::uint32_t>(pages.size());
  if (!CheckOutputPlaces(pageCount)) return false;
  const auto characters = static_cast<std::uint32_t>(sortedCharacters_.size());
  const std::string& base = settings_.outputBasePath;
  PageStyle style = PageStyleOf(settings_);
  style.pageSizes = pageSizes_;
  const PagesDrawn drawn = DrawPages(
      pages, style, workerFonts_->Workers(), RenderersOver(*workerFonts_, fallbackOf_),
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
// larger bake and the files an earlier bake recorded that this one does not
// write removed, or none does. The descriptors go in last.
bool FontConverter::PublishOutputs() {
  const std::string& base = settings_.outputBasePath;
  platform::PublishPlan plan;
  plan.lockPath = LockFileName(base);
  plan.obsoletePaths = [&base, this] { return PageFilesFrom(base, texturePageCount_); };
  plan.lastPaths = DescriptorPaths(settings_);
  const std::string dependencyFile = DependencyFilePath(settings_);
  if (!dependencyFile.empty()) plan.lastPaths.push_back(dependencyFile);
  plan.recordPath = RecordFileName(base);
  plan.lastPaths.push_back(plan.recordPath);
  // The usual set needs no record: it is the set an earlier bake without one wrote.
  plan.keepRecord = !settings_.outputJSONMetrics || !settings_.outputBinaryMetrics ||
                    settings_.bmfontFormat != BMFontFormat::None ||
                    !outputs_.PendingPathOf(PreviewFileName(base)).empty();
  const bool published = outputs_.Publish(plan);
  if (!outputs_.EarlierRunUndone().empty()) {
    PrintWarning(MessageId::EarlierPublishingUndone, {FormatArgument::String(outputs_.EarlierRunUndone())});
  }
  return published || ReportOutputFailure(outputs_.Failure());
}

}  // namespace zep
