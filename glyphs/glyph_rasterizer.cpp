#include "glyphs/glyph_rasterizer.h"

#include <cstdlib>
#include <initializer_list>

namespace zep {
namespace {

// 26.6 fixed point to whole pixels, rounding toward minus infinity.
std::int32_t WholePixels(FT_Pos value) { return static_cast<std::int32_t>(value >> 6); }

// FreeType's rasterizers take bitmaps whose edges lie within 16-bit pixel
// coordinates. Well inside that range the size FreeType presets at load time
// is the size rendering gives; nearer the edge only a render tells.
constexpr long kPresetTrustedExtent = 0x4000;

bool PresetIsTrusted(const FT_GlyphSlot slot) {
  const long left = slot->bitmap_left;
  const long top = slot->bitmap_top;
  const long right = left + static_cast<long>(slot->bitmap.width);
  const long bottom = top - static_cast<long>(slot->bitmap.rows);
  for (const long edge : {left, top, right, bottom}) {
    if (std::labs(edge) > kPresetTrustedExtent) return false;
  }
  return true;
}

// The bitmap size a render would give, known after loading alone: an outline
// carries the size FreeType presets for the render mode in the load flags,
// and a bitmap glyph is already what rendering leaves it.
bool SizeKnownWithoutRender(const FT_GlyphSlot slot) {
  if (slot->format == FT_GLYPH_FORMAT_BITMAP) return true;
  return slot->format == FT_GLYPH_FORMAT_OUTLINE && PresetIsTrusted(slot);
}

}  // namespace

GlyphRasterizer::GlyphRasterizer(FT_Face face, FT_Render_Mode renderMode)
    : face_(face),
      renderMode_(renderMode),
      // Sizes the preset for the render mode; the hinting stays the same.
      loadFlags_(renderMode == FT_RENDER_MODE_MONO ? FT_LOAD_DEFAULT | FT_LOAD_MONOCHROME : FT_LOAD_DEFAULT) {}

GlyphLoad GlyphRasterizer::Measure(std::uint32_t code, GlyphMetrics& metrics) {
  if (FT_Get_Char_Index(face_, code) == 0) return GlyphLoad::Undefined;
  if (FT_Load_Char(face_, code, loadFlags_) != 0) return GlyphLoad::Failed;
  const FT_GlyphSlot slot = face_->glyph;
  if (!SizeKnownWithoutRender(slot) && FT_Render_Glyph(slot, renderMode_) != 0) return GlyphLoad::Failed;
  metrics.width = slot->bitmap.width;
  metrics.height = slot->bitmap.rows;
  metrics.advance = static_cast<std::uint32_t>(WholePixels(slot->metrics.horiAdvance));
  metrics.bearingX = WholePixels(slot->metrics.horiBearingX);
  metrics.bearingY = WholePixels(slot->metrics.horiBearingY);
  return GlyphLoad::Rendered;
}

const FT_Bitmap* GlyphRasterizer::Render(std::uint32_t code) {
  if (FT_Load_Char(face_, code, loadFlags_) != 0) return nullptr;
  if (FT_Render_Glyph(face_->glyph, renderMode_) != 0) return nullptr;
  return &face_->glyph->bitmap;
}

}  // namespace zep
