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

// Draws page `page` into `image` and writes it, compressed in bands on
// `bandThreads` threads when more than 0; false when a glyph cannot be
// rendered or the file cannot be written.
bool DrawPage(std::uint32_t page, const std::vector<CellToDraw>& cells, const PageStyle& style,
              const RenderGlyph& render, const std::string& file, TextureImage& image, platform::OutputSet& outputs,
              unsigned bandThreads) {
  SizeImageFor(style, page, image);
  image.Fill(image.allocated ? image.width : style.width, image.allocated ? image.height : style.height,
             style.background);
  for (const CellToDraw& cell : cells) {
    BitmapView bitmap;
    if (!render(cell.code, bitmap)) return false;
    image.DrawGlyph(bitmap, static_cast<std::int32_t>(cell.x), static_cast<std::int32_t>(cell.y), style.ink,
                    style.background);
  }
  if (style.premultiplied) PremultiplyAlpha(image);
  if (bandThreads > 0) return WritePngFileInBands(outputs, image, file, style.fastCompression, bandThreads);
  return WritePngFile(outputs, image, file, style.fastCompression);
}

}  // namespace

PagesDrawn DrawPages(const std::vector<std::vector<CellToDraw>>& pages, const PageStyle& style, unsigned workers,
                     const MakeRenderer& makeRenderer, const std::function<std::string(std::uint32_t)>& pageFile,
                     platform::OutputSet& outputs, const std::function<void(std::uint32_t)>& pageDone) {
  const std::vector<unsigned> compressionThreads = CompressionThreads(pages.size(), style, workers);
  workers = static_cast<unsigned>(std::clamp<std::size_t>(workers, 1, std::max<std::size_t>(pages.size(), 1)));
  // Each worker's own renderer and page image, made on its first page.
  std::vector<RenderGlyph> renderers(workers);
  std::vector<TextureImage> images(workers);
  auto draw = [&](std::size_t item, unsigned worker) {
    const auto page = static_cast<std::uint32_t>(item);
    if (!renderers[worker]) renderers[worker] = makeRenderer(worker);
    TextureImage& image = images[worker];
    // With the pages' sizes given, each page sizes the image itself.
    if (!image.allocated && style.pageSizes.empty()) image.Create(style.width, style.height);
    return DrawPage(page, pages[page], style, renderers[worker], pageFile(page), image, outputs,
                    compressionThreads[page]);
  };
  const platform::ParallelOutcome outcome = platform::RunInParallel(
      pages.size(), workers, draw, [&pageDone](std::size_t item) { pageDone(static_cast<std::uint32_t>(item + 1)); });
  return {outcome.ok, static_cast<std::uint32_t>(outcome.failedItem)};
}

}  // namespace zep
