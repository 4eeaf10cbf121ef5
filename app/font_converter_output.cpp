#include <algorithm>
#include <memory>

#include "app/font_converter.h"
#include "app/output_table.h"
#include "app/worker_fonts.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/glyph_style.h"
#include "messages/message_catalogue.h"
#include "platform/console.h"
#include "platform/file_reading.h"
#include "texture/page_drawing.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

Color BackgroundOf(const ConvertSettings& settings) {
  const bool white = settings.pageBackground == PageBackground::White || NeedsWhitePages(GlyphStyleOf(settings));
  return white ? kTransparentWhite : kTransparentBlack;
}

PageStyle PageStyleOf(const ConvertSettings& settings, const std::vector<PageExtent>& pageSizes) {
  PageStyle style;
  style.width = settings.palletWidth;
  style.height = settings.palletHeight;
  style.ink = InkOf(GlyphStyleOf(settings));
  style.premultiplied = GlyphStyleOf(settings).premultiplied;
  style.background = BackgroundOf(settings);
  style.fastCompression = settings.pngCompression == PngCompression::Fast;
  style.pageSizes = pageSizes;
  return style;
}

// Each character is rendered with the font that gave it: a fallback's when
// `fallbackOf` names one, else the main font's.
MakeRenderer RenderersOver(WorkerFontPool& pool, const std::map<std::uint32_t, std::size_t>& fallbackOf) {
  return [&pool, &fallbackOf](unsigned worker) -> RenderGlyph {
    std::vector<GlyphRasterizer>& rasterizers = pool.RasterizersOf(worker);
    return [&rasterizers, &fallbackOf](std::uint32_t code, BitmapView& bitmap) {
      return rasterizers[FontOf(fallbackOf, code)].Render(code, bitmap);
    };
  };
}

// Whether the run writes the file of `row`: every enabled row's file but an
// empty preview's.
bool Written(const OutputRow& row, const ConvertSettings& settings, const platform::OutputSet& outputs) {
  return row.enabled(settings) && !outputs.PendingPathOf(row.path(settings)).empty();
}

}  // namespace

// Every name the bake will write is checked before a page is drawn, so that
// a place that cannot take its file costs no drawing and changes nothing.
bool FontConverter::CheckBeforeDrawing(const OutputRun& run) {
  const std::vector<OutputRow>& rows = OutputRows();
  for (const OutputRow& row : rows) {
    if (row.check != nullptr && row.enabled(settings_) && !row.check(run)) return false;
  }
  platform::OutputFailure failure;
  for (std::uint32_t page = 0; page < run.bake.PageCount(); ++page) {
    const std::string path = PageFileName(settings_.outputBasePath, page);
    if (!platform::CheckOutputPlace(path, failure)) {
      PrintError(MessageId::SaveTextureFailed, {FormatArgument::String(path)});
      return false;
    }
  }
  for (const OutputRow& row : rows) {
    if (!row.enabled(settings_)) continue;
    const std::string path = row.path(settings_);
    if (row.checkPlace != nullptr) {
      if (!row.checkPlace(run, path)) return false;
    } else if (!platform::CheckOutputPlace(path, failure)) {
      return ReportOutputFailure(failure);
    }
  }
  return true;
}

// Draws and writes the pages on the worker threads, showing the progress on
// a terminal.
bool FontConverter::DrawPageFiles(const std::vector<std::vector<CellToDraw>>& pages, const Bake& bake) {
  const std::uint32_t pageCount = bake.PageCount();
  const auto characters = static_cast<std::uint32_t>(bake.characters.size());
  const std::string& base = settings_.outputBasePath;
  const PagesDrawn drawn = DrawPages(
      pages, PageStyleOf(settings_, bake.pageSizes), workerFonts_->Workers(),
      RenderersOver(*workerFonts_, bake.fallbackOf), [&base](std::uint32_t page) { return PageFileName(base, page); },
      outputs_,
      [pageCount, characters](std::uint32_t done) {
        platform::ShowProgress(GetMessageText(MessageId::TextureProgress,
                                              {FormatArgument::Unsigned(done), FormatArgument::Unsigned(pageCount),
                                               FormatArgument::Unsigned(characters)}));
      });
  if (drawn.ok) return true;
  PrintError(MessageId::SaveTextureFailed, {FormatArgument::String(PageFileName(base, drawn.failedPage))});
  return false;
}

// The rows' files in table order; the first that fails ends the run.
bool FontConverter::WriteOutputs(const OutputRun& run) {
  for (const OutputRow& row : OutputRows()) {
    if (row.enabled(settings_) && !row.write(run)) return false;
  }
  return true;
}

// Every output of the run appears together, with the pages of an earlier,
// larger bake and the files an earlier bake recorded that this one does not
// write removed, or none does. The files that describe the pages go in last.
bool FontConverter::PublishOutputs(std::uint32_t pageCount) {
  const std::string& base = settings_.outputBasePath;
  platform::PublishPlan plan;
  plan.lockPath = LockFileName(base);
  plan.obsoletePaths = [&base, pageCount] { return PageFilesFrom(base, pageCount); };
  // The usual set needs no record: it is the set an earlier bake without one wrote.
  plan.keepRecord = false;
  for (const OutputRow& row : OutputRows()) {
    if (row.describesPages && row.enabled(settings_)) plan.lastPaths.push_back(row.path(settings_));
    if (row.usual == UsualSet::NotCounted) continue;
    if (Written(row, settings_, outputs_) != (row.usual == UsualSet::Member)) plan.keepRecord = true;
  }
  plan.recordPath = RecordFileName(base);
  plan.lastPaths.push_back(plan.recordPath);
  const bool published = outputs_.Publish(plan);
  if (!outputs_.EarlierRunUndone().empty()) {
    PrintWarning(MessageId::EarlierPublishingUndone, {FormatArgument::String(outputs_.EarlierRunUndone())});
  }
  return published || ReportOutputFailure(outputs_.Failure());
}

}  // namespace zep
