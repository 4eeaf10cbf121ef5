#include <algorithm>
#include <memory>

#include "app/font_converter.h"
#include "app/output_names.h"
#include "app/output_table.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/worker_fonts.h"
#include "messages/message_catalogue.h"
#include "messages/system_reason.h"
#include "platform/console.h"
#include "platform/file_reading.h"
#include "texture/page_drawing.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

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

// Why page `page` was not drawn and written: its file's failure, or an image
// too large to make. A glyph that rendered when measured and not when drawn
// has no line of its own.
void ReportDrawingFailure(const std::string& path, const platform::OutputFailure& failure, PageExtent page) {
  if (failure.path == path) {
    ReportPageFailure(path, failure.error);
    return;
  }
  PrintError(MessageId::SaveTextureFailed, {FormatArgument::String(path)});
  if (!TextureImage::PageImageFits(static_cast<std::int32_t>(page.width), static_cast<std::int32_t>(page.height))) {
    PrintErrorDetail(MessageId::PageImageTooLarge,
                     {FormatArgument::Unsigned(page.width), FormatArgument::Unsigned(page.height)});
  }
}

// Whether the run writes a file of `row`: every enabled row's but an empty
// preview's.
bool Written(const OutputRow& row, const OutputRun& run) {
  if (!row.enabled(run.request)) return false;
  for (const std::string& path : row.files(run.request, run.bake.PageCount())) {
    if (!run.outputs.PendingPathOf(path).empty()) return true;
  }
  return false;
}

}  // namespace

// Every name the bake will write is checked before a page is drawn, so that
// a place that cannot take its file costs no drawing and changes nothing.
bool FontConverter::CheckBeforeDrawing(const OutputRun& run) {
  const std::vector<OutputRow>& rows = OutputRows();
  for (const OutputRow& row : rows) {
    if (row.check != nullptr && row.enabled(run.request) && !row.check(run)) return false;
  }
  platform::OutputFailure failure;
  for (const OutputRow& row : rows) {
    if (!row.enabled(run.request)) continue;
    for (const std::string& path : row.files(run.request, run.bake.PageCount())) {
      if (row.checkPlace != nullptr) {
        if (!row.checkPlace(run, path)) return false;
      } else if (!platform::CheckOutputPlace(path, failure)) {
        return ReportOutputFailure(failure);
      }
    }
  }
  return true;
}

// Draws and writes the pages on the worker threads, showing the progress on
// a terminal.
bool FontConverter::DrawPageFiles(const std::vector<std::vector<CellToDraw>>& pages, const OutputRun& run) {
  const Bake& bake = run.bake;
  const std::uint32_t pageCount = bake.PageCount();
  const auto characters = static_cast<std::uint32_t>(bake.characters.size());
  const OutputRequest& request = run.request;
  const PagesDrawn drawn = DrawPages(
      pages, bake.pageStyle, workerFonts_->Workers(), RenderersOver(*workerFonts_, bake.fallbackOf),
      [&request](std::uint32_t page) { return PagePath(request, page); }, outputs_,
      [pageCount, characters](std::uint32_t done) {
        platform::ShowProgress(GetMessageText(MessageId::TextureProgress,
                                              {FormatArgument::Unsigned(done), FormatArgument::Unsigned(pageCount),
                                               FormatArgument::Unsigned(characters)}));
      });
  if (drawn.ok) return true;
  const PageExtent page = drawn.failedPage < bake.pageSizes.size()
                              ? bake.pageSizes[drawn.failedPage]
                              : PageExtent{static_cast<std::uint32_t>(std::max(0, settings_.palletWidth)),
                                           static_cast<std::uint32_t>(std::max(0, settings_.palletHeight))};
  ReportDrawingFailure(PagePath(request, drawn.failedPage), outputs_.Failure(), page);
  return false;
}

// The rows' files in table order, the pages drawn already; the first that
// fails ends the run.
bool FontConverter::WriteOutputs(const OutputRun& run) {
  for (const OutputRow& row : OutputRows()) {
    if (row.write != nullptr && row.enabled(run.request) && !row.write(run)) return false;
  }
  return true;
}

// Every output of the run appears together, with the pages of an earlier,
// larger bake and the files an earlier bake recorded that this one does not
// write removed, or none does. The files that describe the pages go in last.
bool FontConverter::PublishOutputs(const OutputRun& run) {
  const std::string& base = run.request.basePath;
  const std::uint32_t pageCount = run.bake.PageCount();
  platform::PublishPlan plan;
  plan.lockPath = LockFileName(base);
  plan.ownsName = [&base](const std::string& name) { return ABakeWritesName(base, name); };
  plan.obsoletePaths = [&base, pageCount](std::vector<std::string>& paths) {
    return EarlierPagesBeyond(base, pageCount, paths);
  };
  // The usual set needs no record: it is the set an earlier bake without one wrote.
  plan.keepRecord = false;
  for (const OutputRow& row : OutputRows()) {
    if (row.order == PublishOrder::AfterPages && row.enabled(run.request)) {
      const std::vector<std::string> files = row.files(run.request, pageCount);
      plan.lastPaths.insert(plan.lastPaths.end(), files.begin(), files.end());
    }
    if (row.usual == UsualSet::Member) {
      const std::vector<std::string> files = row.files(run.request, pageCount);
      plan.usualPaths.insert(plan.usualPaths.end(), files.begin(), files.end());
    }
    if (row.usual == UsualSet::NotCounted) continue;
    if (Written(row, run) != (row.usual == UsualSet::Member)) plan.keepRecord = true;
  }
  plan.recordPath = RecordFileName(base);
  plan.lastPaths.push_back(plan.recordPath);
  const bool published = outputs_.Publish(plan);
  if (!outputs_.EarlierRunUndone().empty()) {
    PrintWarning(MessageId::EarlierPublishingUndone, {FormatArgument::String(outputs_.EarlierRunUndone())});
  }
  if (published) return true;
  const platform::OutputFailure failure = outputs_.Failure();
  if (failure.looking) {
    PrintError(MessageId::EarlierFilesNotFound,
               {FormatArgument::String(failure.path), FormatArgument::String(SystemReasonText(failure.error))});
    return false;
  }
  if (failure.error != platform::kJournalRefused) return ReportOutputFailure(failure);
  PrintError(MessageId::JournalRefused, {FormatArgument::String(failure.path)});
  return false;
}

}  // namespace zep
