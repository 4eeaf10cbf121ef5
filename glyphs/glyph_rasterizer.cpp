#include "glyphs/glyph_rasterizer.h"

#include <cstdlib>
#include <initializer_list>

#include "font/freetype_face.h"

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

FT_Render_Mode RenderModeOf(PixelMode mode) {
  return mode == PixelMode::Monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
}

// Sizes the preset for the render mode; the hinting stays the same.
FT_Int32 LoadFlagsOf(PixelMode mode) {
  return mode == PixelMode::Monochrome ? FT_LOAD_DEFAULT | FT_LOAD_MONOCHROME : FT_LOAD_DEFAULT;
}

BitmapFormat FormatOf(unsigned char pixelMode) {
  switch (pixelMode) {
    case FT_PIXEL_MODE_MONO:
      return BitmapFormat::Mono;
    case FT_PIXEL_MODE_GRAY2:
      return BitmapFormat::Gray2;
    case FT_PIXEL_MODE_GRAY4:
      return BitmapFormat::Gray4;
    case FT_PIXEL_MODE_GRAY:
      return BitmapFormat::Gray;
    default:
      return BitmapFormat::Other;
  }
}

}  // namespace

GlyphRasterizer::GlyphRasterizer(const FontFace& face, PixelMode mode) : face_(face), mode_(mode) {}

GlyphLoad GlyphRasterizer::Measure(std::uint32_t code, GlyphMetrics& metrics) {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  if (face == nullptr || FT_Get_Char_Index(face, code) == 0) return GlyphLoad::Undefined;
  if (FT_Load_Char(face, code, LoadFlagsOf(mode_)) != 0) return GlyphLoad::Failed;
  const FT_GlyphSlot slot = face->glyph;
  if (!SizeKnownWithoutRender(slot) && FT_Render_Glyph(slot, RenderModeOf(mode_)) != 0) return GlyphLoad::Failed;
  metrics.width = slot->bitmap.width;
  metrics.height = slot->bitmap.rows;
  metrics.advance = static_cast<std::uint32_t>(WholePixels(slot->metrics.horiAdvance));
  metrics.bearingX = WholePixels(slot->metrics.horiBearingX);
  metrics.bearingY = WholePixels(slot->metrics.horiBearingY);
  return GlyphLoad::Rendered;
}

bool GlyphRasterizer::Render(std::uint32_t code, BitmapView& bitmap) {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  if (face == nullptr || FT_Load_Char(face, code, LoadFlagsOf(mode_)) != 0) return false;
  if (FT_Render_Glyph(face->glyph, RenderModeOf(mode_)) != 0) return false;
  const FT_Bitmap& rendered = face->glyph->bitmap;
  bitmap = {rendered.width, rendered.rows, rendered.pitch, FormatOf(rendered.pixel_mode), rendered.buffer};
  return true;
}

}  // namespace zep
