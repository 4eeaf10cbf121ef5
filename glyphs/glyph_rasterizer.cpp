#include "glyphs/glyph_rasterizer.h"

namespace zep {
namespace {

// 26.6 fixed point to whole pixels, rounding toward minus infinity.
std::int32_t WholePixels(FT_Pos value) { return static_cast<std::int32_t>(value >> 6); }

}  // namespace

GlyphLoad GlyphRasterizer::Measure(std::uint32_t code, GlyphMetrics& metrics) {
  if (FT_Get_Char_Index(face_, code) == 0) return GlyphLoad::Undefined;
  if (Render(code) == nullptr) return GlyphLoad::Failed;
  const FT_GlyphSlot slot = face_->glyph;
  metrics.width = slot->bitmap.width;
  metrics.height = slot->bitmap.rows;
  metrics.advance = static_cast<std::uint32_t>(WholePixels(slot->metrics.horiAdvance));
  metrics.bearingX = WholePixels(slot->metrics.horiBearingX);
  metrics.bearingY = WholePixels(slot->metrics.horiBearingY);
  return GlyphLoad::Rendered;
}

const FT_Bitmap* GlyphRasterizer::Render(std::uint32_t code) {
  if (FT_Load_Char(face_, code, FT_LOAD_DEFAULT) != 0) return nullptr;
  if (FT_Render_Glyph(face_->glyph, renderMode_) != 0) return nullptr;
  return &face_->glyph->bitmap;
}

}  // namespace zep
