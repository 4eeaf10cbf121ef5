#include "glyphs/glyph_rasterizer.h"

#include <cstdlib>
#include <initializer_list>

#include "font/freetype_face.h"
#include "glyphs/distance_field_glyph.h"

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

// The preset comes from the outline's box. Rendering gives that same size or
// fails, so a preset that already fills the page settles that the glyph cannot
// be placed, without a render that could take seconds and hundreds of
// megabytes.
bool PresetExceedsPage(const FT_GlyphSlot slot, PageLimit page) {
  return slot->format == FT_GLYPH_FORMAT_OUTLINE &&
         (slot->bitmap.width >= page.width || slot->bitmap.rows >= page.height);
}

FT_Render_Mode RenderModeOf(const GlyphStyle& style) {
  return style.rendering == GlyphRendering::Monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
}

// Sizes the preset for the render mode; the hinting stays the same, except
// for distance fields, which are made from the unhinted outline.
FT_Int32 LoadFlagsOf(const GlyphStyle& style) {
  switch (style.rendering) {
    case GlyphRendering::Monochrome:
      return FT_LOAD_DEFAULT | FT_LOAD_MONOCHROME;
    case GlyphRendering::DistanceField:
      return kDistanceFieldLoadFlags;
    default:
      return FT_LOAD_DEFAULT;
  }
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

GlyphRasterizer::GlyphRasterizer(const FontFace& face, const GlyphStyle& style, PageLimit page)
    : face_(face), style_(style), page_(page) {}

GlyphRasterizer::GlyphRasterizer(const FontFace& face, PixelMode mode, PageLimit page)
    : GlyphRasterizer(face, StyleOfPixelMode(mode), page) {}

GlyphLoad GlyphRasterizer::Measure(std::uint32_t code, GlyphMetrics& metrics) {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  const FT_UInt glyphIndex = face != nullptr ? FT_Get_Char_Index(face, code) : 0;
  if (glyphIndex == 0) return GlyphLoad::Undefined;
  auto known = measured_.find(glyphIndex);
  if (known == measured_.end()) known = measured_.emplace(glyphIndex, MeasureGlyph(glyphIndex)).first;
  if (known->second.load == GlyphLoad::Rendered) metrics = known->second.metrics;
  return known->second.load;
}

void GlyphRasterizer::TakeMeasurements(GlyphRasterizer&& other) { measured_.merge(other.measured_); }

GlyphRasterizer::Measured GlyphRasterizer::MeasureGlyph(std::uint32_t glyphIndex) const {
  if (style_.rendering == GlyphRendering::DistanceField) return MeasureFieldGlyph(glyphIndex);
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  Measured result;
  if (FT_Load_Glyph(face, glyphIndex, LoadFlagsOf(style_)) != 0) return result;
  const FT_GlyphSlot slot = face->glyph;
  if (!SizeKnownWithoutRender(slot) && !PresetExceedsPage(slot, page_) &&
      FT_Render_Glyph(slot, RenderModeOf(style_)) != 0) {
    return result;
  }
  result.load = GlyphLoad::Rendered;
  result.metrics.width = slot->bitmap.width;
  result.metrics.height = slot->bitmap.rows;
  result.metrics.advance = static_cast<std::uint32_t>(WholePixels(slot->metrics.horiAdvance));
  result.metrics.bearingX = WholePixels(slot->metrics.horiBearingX);
  result.metrics.bearingY = WholePixels(slot->metrics.horiBearingY);
  return result;
}

// The field's size comes from the outline's box alone, so it is known
// without rendering: a glyph too large for the page is never rendered.
GlyphRasterizer::Measured GlyphRasterizer::MeasureFieldGlyph(std::uint32_t glyphIndex) const {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  Measured result;
  if (FT_Load_Glyph(face, glyphIndex, LoadFlagsOf(style_)) != 0) return result;
  result.load = GlyphLoad::Rendered;
  result.metrics = zep::MeasureFieldGlyph(face->glyph, style_.spread);
  return result;
}

bool GlyphRasterizer::RenderField(BitmapView& bitmap) {
  const FT_GlyphSlot slot = FreeTypeAccess::FaceOf(face_)->glyph;
  const GlyphMetrics metrics = zep::MeasureFieldGlyph(slot, style_.spread);
  if (!RenderFieldGlyph(slot, style_.spread, field_)) return false;
  const bool empty = field_.empty();
  bitmap = {empty ? 0 : metrics.width, empty ? 0 : metrics.height, static_cast<std::int32_t>(metrics.width),
            BitmapFormat::Gray, empty ? nullptr : field_.data()};
  return true;
}

bool GlyphRasterizer::Render(std::uint32_t code, BitmapView& bitmap) {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  if (face == nullptr || FT_Load_Char(face, code, LoadFlagsOf(style_)) != 0) return false;
  if (style_.rendering == GlyphRendering::DistanceField) return RenderField(bitmap);
  if (FT_Render_Glyph(face->glyph, RenderModeOf(style_)) != 0) return false;
  const FT_Bitmap& rendered = face->glyph->bitmap;
  bitmap = {rendered.width, rendered.rows, rendered.pitch, FormatOf(rendered.pixel_mode), rendered.buffer};
  return true;
}

}  // namespace zep
