/*
 * Gives each worker thread its own set of rasterizers, built by OpenFonts on the first call of
 * RasterizersOf for that worker and kept after that. The slots are sized once in the constructor,
 * so threads that each stay with their own number touch different slots.
 */
#include "glyphs/worker_fonts.h"

#include <algorithm>

#include "platform/environment.h"

namespace zep {

unsigned WorkerCount(std::int32_t threads) {
  return threads > 0 ? static_cast<unsigned>(threads) : platform::UsableProcessorCount();
}

WorkerFontPool::WorkerFontPool(const FontFace& face, const std::vector<FontFace>& fallbacks, unsigned workers,
                               std::int32_t pixelSize, const GlyphStyle& style, PageLimit page)
    : face_(face),
      fallbacks_(fallbacks),
      pixelSize_(pixelSize),
      style_(style),
      page_(page),
      workers_(std::max(workers, 1u)) {}

std::vector<GlyphRasterizer>& WorkerFontPool::RasterizersOf(unsigned worker) {
  std::unique_ptr<Fonts>& fonts = workers_.at(worker);
  if (fonts == nullptr) fonts = OpenFonts(worker);
  return fonts->rasterizers;
}

bool WorkerFontPool::FontsOpen(unsigned worker) const {
  const std::unique_ptr<Fonts>& fonts = workers_.at(worker);
  // True at once for an opened worker 0, whose list of opened faces is empty.
  return fonts != nullptr && std::all_of(fonts->opened.begin(), fonts->opened.end(),
                                         [](const std::unique_ptr<FontFace>& face) { return face->IsOpen(); });
}

std::unique_ptr<WorkerFontPool::Fonts> WorkerFontPool::OpenFonts(unsigned worker) const {
  auto fonts = std::make_unique<Fonts>();
  std::vector<const FontFace*> faces{&face_};
  for (const FontFace& fallback : fallbacks_) faces.push_back(&fallback);
  for (const FontFace* face : faces) {
    if (worker > 0) {
      fonts->opened.push_back(std::make_unique<FontFace>());
      // A face that did not open still gets a rasterizer, so positions stay those of the main font
      // and its fallbacks.
      fonts->opened.back()->Open(face->Bytes(), pixelSize_, face->FaceIndex());
      face = fonts->opened.back().get();
    }
    fonts->rasterizers.emplace_back(*face, style_, page_);
  }
  return fonts;
}

}  // namespace zep
