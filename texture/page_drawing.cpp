#include "texture/page_drawing.h"

#include <algorithm>

#include "platform/parallel.h"
#include "texture/png_bands.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

// Makes `image` the size of page `page`, when the pages' sizes are given and
// it is not already.
void SizeImageFor(const PageStyle& style, std::uint32_t page, TextureImage& image) {
  if (page >= style.pageSizes.size()) return;
  const auto width = static_cast<std::int32_t>(style.pageSizes[page].width);
  const auto height = static_cast<std::int32_t>(style.pageSizes[page].height);
  if (image.allocated && image.width == width && image.height == height) return;
  image = TextureImage();
  image.Create(width, height);
}

PageExtent ExtentOf(const PageStyle& style, std::uint32_t page) {
  if (page < style.pageSizes.size()) return style.pageSizes[page];
  return {static_cast<std::uint32_t>(std::max(style.width, 0)), static_cast<std::uint32_t>(std::max(style.height, 0))};
}

std::uint64_t PixelsOf(PageExtent extent) { return std::uint64_t{extent.width} * extent.height; }

// On how many threads each page is compressed in bands: 0, written whole as
// one worker's item, but for a page large enough to hold up the run alone
// the workers' share of the threads (all of them for the one page of a
// fitted bake). Pages' sizes decide which, and the bands do not depend on
// the thread count, so neither do the files.
std::vector<unsigned> CompressionThreads(std::size_t pageCount, const PageStyle& style, unsigned threads) {
  std::uint64_t runPixels = 0;
  for (std::size_t page = 0; page < pageCount; ++page) {
    runPixels += PixelsOf(ExtentOf(style, static_cast<std::uint32_t>(page)));
  }
  std::vector<unsigned> threadsOf(pageCount, 0);
  // Each of the workers drawing pages side by side takes its share.
  const unsigned workers = static_cast<unsigned>(std::clamp<std::size_t>(pageCount, 1, std::max(threads, 1u)));
  const unsigned share = (std::max(threads, 1u) + workers - 1) / workers;
  for (std::size_t page = 0; page < pageCount; ++page) {
    const std::uint64_t pixels = PixelsOf(ExtentOf(style, static_cast<std::uint32_t>(page)));
    if (IsEncodedInBands(pixels, runPixels)) threadsOf[page] = share;
  }
  return threadsOf;
}

// The renderers a page's worker draws with: its own, and with
// spreadRendering those of the workers the pages leave idle (worker w of
// `pageWorkers` takes w, w + pageWorkers, w + 2 * pageWorkers, ... below
// `workers`), made on first use on the thread that uses them.
struct PageRenderers {
  const MakeRenderer& make;
  std::vector<RenderGlyph>& renderers;  // one per worker index
  unsigned pageWorker = 0;
  unsigned pageWorkers = 1;
  bool spread = false;

  unsigned Count() const {
    if (!spread) return 1;
    const auto total = static_cast<unsigned>(renderers.size());
    return (total - pageWorker + pageWorkers - 1) / pageWorkers;
  }
  RenderGlyph& At(unsigned helper) {
    const unsigned index = pageWorker + helper * pageWorkers;
    if (!renderers[index]) renderers[index] = make(index);
    return renderers[index];
  }
};

bool DrawCell(const CellToDraw& cell, const RenderGlyph& render, const PageStyle& style, bool keepToCell,
              TextureImage& image) {
  BitmapView bitmap;
  if (!render(cell.code, bitmap)) return false;
  // Glyphs drawn side by side never write the same pixels.
  if (keepToCell) {
    bitmap.width = std::min(bitmap.width, cell.width);
    bitmap.rows = std::min(bitmap.rows, cell.height);
  }
  image.DrawGlyph(bitmap, static_cast<std::int32_t>(cell.x), static_cast<std::int32_t>(cell.y), style.ink,
                  style.background);
  return true;
}

// The page's cells, in order on one thread, or side by side on the page's
// renderers: cells never overlap, so the page is the same either way.
bool DrawCells(const std::vector<CellToDraw>& cells, const PageStyle& style, PageRenderers& renderers,
               TextureImage& image) {
  const unsigned helpers = renderers.Count();
  if (helpers <= 1 || cells.size() <= 1) {
    for (const CellToDraw& cell : cells) {
      if (!DrawCell(cell, renderers.At(0), style, false, image)) return false;
    }
    return true;
  }
  return platform::RunInParallel(
             cells.size(), helpers,
             [&](std::size_t item, unsigned helper) {
               return DrawCell(cells[item], renderers.At(helper), style, true, image);
             },
             [](std::size_t) {})
      .ok;
}

// Draws page `page` into `image` and writes it, compressed in bands on
// `bandThreads` threads when more than 0; false when a glyph cannot be
// rendered or the file cannot be written.
bool DrawPage(std::uint32_t page, const std::vector<CellToDraw>& cells, const PageStyle& style,
              PageRenderers& renderers, const std::string& file, TextureImage& image, platform::OutputSet& outputs,
              unsigned bandThreads) {
  SizeImageFor(style, page, image);
  image.Fill(image.allocated ? image.width : style.width, image.allocated ? image.height : style.height,
             style.background);
  if (!DrawCells(cells, style, renderers, image)) return false;
  if (style.premultiplied) PremultiplyAlpha(image);
  if (style.runLengthCompression) return WriteFieldPngFile(outputs, image, file, bandThreads);
  if (bandThreads > 0) {
    if (style.spreadRendering)
      return WriteColourPngFileInBands(outputs, image, file, style.fastCompression, bandThreads);
    return WritePngFileInBands(outputs, image, file, style.fastCompression, bandThreads);
  }
  return WritePngFile(outputs, image, file, style.fastCompression);
}

}  // namespace

PagesDrawn DrawPages(const std::vector<std::vector<CellToDraw>>& pages, const PageStyle& style, unsigned workers,
                     const MakeRenderer& makeRenderer, const std::function<std::string(std::uint32_t)>& pageFile,
                     platform::OutputSet& outputs, const std::function<void(std::uint32_t)>& pageDone) {
  const std::vector<unsigned> compressionThreads = CompressionThreads(pages.size(), style, workers);
  const unsigned allWorkers = std::max(workers, 1u);
  workers = static_cast<unsigned>(std::clamp<std::size_t>(workers, 1, std::max<std::size_t>(pages.size(), 1)));
  // Each worker's own renderer and page image, made on its first use.
  std::vector<RenderGlyph> renderers(style.spreadRendering ? allWorkers : workers);
  std::vector<TextureImage> images(workers);
  auto draw = [&](std::size_t item, unsigned worker) {
    const auto page = static_cast<std::uint32_t>(item);
    PageRenderers pageRenderers{makeRenderer, renderers, worker, workers, style.spreadRendering};
    TextureImage& image = images[worker];
    // With the pages' sizes given, each page sizes the image itself.
    if (!image.allocated && style.pageSizes.empty()) image.Create(style.width, style.height);
    return DrawPage(page, pages[page], style, pageRenderers, pageFile(page), image, outputs, compressionThreads[page]);
  };
  const platform::ParallelOutcome outcome = platform::RunInParallel(
      pages.size(), workers, draw, [&pageDone](std::size_t item) { pageDone(static_cast<std::uint32_t>(item + 1)); });
  return {outcome.ok, static_cast<std::uint32_t>(outcome.failedItem)};
}

}  // namespace zep
