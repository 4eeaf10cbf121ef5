/*
 * Gives each worker thread its own set of faces and rasterizers, borrowing the caller's faces for
 * worker 0 and opening new ones for the rest.
 */
#include "app/worker_fonts.h"

#include "platform/environment.h"

namespace zep {
namespace {

std::shared_ptr<const FontFace> FaceForWorker(const FontFace& face, unsigned worker, std::int32_t pixelSize) {
  // The empty deleter makes this a borrowed pointer: the caller's face must outlive the
  // WorkerFonts that holds it.
  if (worker == 0) return std::shared_ptr<const FontFace>(&face, [](const FontFace*) {});
  auto opened = std::make_shared<FontFace>();
  opened->Open(face.Bytes(), pixelSize);
  return opened;
}

}  // namespace

unsigned WorkerCount(const ConvertSettings& settings) {
  return settings.threads > 0 ? static_cast<unsigned>(settings.threads) : platform::UsableProcessorCount();
}

std::shared_ptr<WorkerFonts> FontsForWorker(const FontFace& face, const std::vector<FontFace>& fallbacks,
                                            unsigned worker, const ConvertSettings& settings, PageLimit page) {
  auto fonts = std::make_shared<WorkerFonts>();
  fonts->faces.push_back(FaceForWorker(face, worker, settings.fontSize));
  for (const FontFace& fallback : fallbacks) fonts->faces.push_back(FaceForWorker(fallback, worker, settings.fontSize));
  // Runs once the face list is complete and in its order, so rasterizers[i] is built on faces[i].
  for (const auto& opened : fonts->faces) fonts->rasterizers.emplace_back(*opened, GlyphStyleOf(settings), page);
  return fonts;
}

}  // namespace zep
