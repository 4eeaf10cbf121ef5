#pragma once

#include <memory>
#include <vector>

#include "config/settings.h"
#include "font/font_face.h"
#include "glyphs/glyph_rasterizer.h"

namespace zep {

// How many threads the settings ask to work on: Threads, or one for each
// processor the process may use when it is 0.
unsigned WorkerCount(const ConvertSettings& settings);

// The faces one worker thread measures or renders with, each with its
// rasterizer: the main font's first, then the fallbacks' in their order.
struct WorkerFonts {
  std::vector<std::shared_ptr<const FontFace>> faces;
  std::vector<GlyphRasterizer> rasterizers;
};

// Worker 0 uses the converter's own faces, which nothing else uses while the
// workers run; every other worker opens faces of its own over the same font
// bytes, since a FreeType face serves one thread at a time.
std::shared_ptr<WorkerFonts> FontsForWorker(const FontFace& face, const std::vector<FontFace>& fallbacks,
                                            unsigned worker, const ConvertSettings& settings, PageLimit page = {});

}  // namespace zep
