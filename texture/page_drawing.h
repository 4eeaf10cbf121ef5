#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/output_set.h"
#include "texture/bitmap_view.h"
#include "texture/page_layout.h"
#include "texture/texture_image.h"

namespace zep {

// One cell to draw: whose glyph, and where on its page.
struct CellToDraw {
  std::uint32_t code = 0;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;  // the cell's size, which a glyph drawn beside others (spreadRendering) never passes
  std::uint32_t height = 0;
};

// What every page looks like.
struct PageStyle {
  std::int32_t width = 0;
  std::int32_t height = 0;
  GlyphInk ink = GlyphInk::Coverage;
  Color background{0, 0, 0, 0};       // every pixel outside the glyphs' own boxes
  bool fastCompression = false;       // libpng's fast setting: the same pixels, larger files, quicker
  bool runLengthCompression = false;  // deflated by runs alone (WriteFieldPngFile), quicker than fast for fields
  bool premultiplied = false;         // colours multiplied by alpha once the page is drawn
  std::vector<PageExtent> pageSizes;  // page k's size, when given; else width x height
  // Each page's glyphs rendered on several threads at once, for glyphs that
  // cost much to render (colour strikes): the threads the pages leave idle
  // render a page's cells side by side, each glyph kept to its own cell; a
  // page compressed in bands takes the small bands of colour pixels.
  bool spreadRendering = false;
};

// Renders the glyph of a code point into `bitmap`, whose bytes stay valid
// until the next call; false when it cannot. One per worker: it need not be
// safe to call from two threads.
using RenderGlyph = std::function<bool(std::uint32_t code, BitmapView& bitmap)>;
// Makes the renderer of worker `index` (0 to workers - 1); called once per
// worker, on that worker's thread, before its first page.
using MakeRenderer = std::function<RenderGlyph(unsigned index)>;

// How the drawing of the pages went.
struct PagesDrawn {
  bool ok = false;
  std::uint32_t failedPage = 0;  // when not ok: the first page in page order that failed
};

// Draws each page's cells (pages[k] holds page k's) and writes it as
// `pageFile(k)` into `outputs`, on `workers` threads (1: all on the calling
// thread) through platform::RunInParallel, each with its own page image and
// renderer; with spreadRendering, the workers the pages leave idle render
// the cells of a page beside its own worker, each with a renderer of its
// own (worker indices below `workers`). `pageDone(n)` is
// called on the calling thread, in page order, as pages 0..n-1 are all done.
// Stops at the first page that fails, in page order, as a single thread
// would: pages after it are not kept.
PagesDrawn DrawPages(const std::vector<std::vector<CellToDraw>>& pages, const PageStyle& style, unsigned workers,
                     const MakeRenderer& makeRenderer, const std::function<std::string(std::uint32_t)>& pageFile,
                     platform::OutputSet& outputs, const std::function<void(std::uint32_t)>& pageDone);

}  // namespace zep
