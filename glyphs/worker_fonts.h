#pragma once

#include <memory>
#include <vector>

#include "font/font_face.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/glyph_style.h"

namespace zep {

// How many threads to work on for a Threads value of `threads`: that many,
// or one for each processor the process may use when it is 0.
unsigned WorkerCount(std::int32_t threads);

// The fonts every worker thread of a run measures and renders with, kept for
// the whole run so that measuring ahead and drawing share them: each worker's
// faces are opened once, by the worker itself, on its first use.
class WorkerFontPool {
 public:
  // Worker 0 uses `face` and `fallbacks` themselves, which nothing else uses
  // while the workers run; every other worker opens faces of its own over the
  // same font bytes, since a FreeType face serves one thread at a time. The
  // pool refers to the faces, which must outlive it.
  WorkerFontPool(const FontFace& face, const std::vector<FontFace>& fallbacks, unsigned workers, std::int32_t pixelSize,
                 const GlyphStyle& style, PageLimit page);

  unsigned Workers() const { return static_cast<unsigned>(workers_.size()); }
  // Worker `worker`'s rasterizers (worker below Workers()): the main font's
  // first, then the fallbacks' in their order. Only the thread working as
  // `worker` may call it while the workers run.
  std::vector<GlyphRasterizer>& RasterizersOf(unsigned worker);
  // Whether `worker` has asked for its rasterizers yet.
  bool Opened(unsigned worker) const { return workers_.at(worker) != nullptr; }
  // Whether every face of `worker` opened (worker 0's are the run's own):
  // a face that could not open maps no character.
  bool FontsOpen(unsigned worker) const;

 private:
  struct Fonts {
    std::vector<std::unique_ptr<FontFace>> opened;  // none for worker 0
    std::vector<GlyphRasterizer> rasterizers;
  };
  std::unique_ptr<Fonts> OpenFonts(unsigned worker) const;

  const FontFace& face_;
  const std::vector<FontFace>& fallbacks_;
  std::int32_t pixelSize_;
  GlyphStyle style_;
  PageLimit page_;
  std::vector<std::unique_ptr<Fonts>> workers_;  // each made on its worker's first use
};

}  // namespace zep
