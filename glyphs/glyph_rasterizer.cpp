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

FT_Int32 HintingFlagsOf(Hinting hinting) {
  switch (hinting) {
    case Hinting::Light:
      return FT_LOAD_TARGET_LIGHT;
    case Hinting::None:
      return FT_LOAD_NO_HINTING;
    case Hinting::Auto:
      return FT_LOAD_FORCE_AUTOHINT;
    case Hinting::Normal:
      break;
  }
  return FT_LOAD_DEFAULT;
}

// Sizes the preset for the render mode; the hinting is the style's, except
// for distance fields, which are made from the unhinted outline.
FT_Int32 LoadFlagsOf(const GlyphStyle& style) {
  switch (style.rendering) {
    case GlyphRendering::Monochrome:
      return HintingFlagsOf(style.hinting) | FT_LOAD_MONOCHROME;
    case GlyphRendering::DistanceField:
      return kDistanceFieldLoadFlags;
    default:
      return HintingFlagsOf(style.hinting);
  }
}

// The same style with light hinting, for a glyph its own hinting erased.
GlyphStyle WithLightHinting(GlyphStyle style) {
  style.hinting = Hinting::Light;
  return style;
}

// Hinting can snap a thin stroke (an underscore, an overline) to no height
// at some sizes: the outline has contours but its bitmap has no rows or no
// columns, and the character would draw as nothing. Light hinting moves
// outlines less and keeps them. Unhinted loads have nothing to mend.
bool HintingMadeItVanish(const FT_GlyphSlot slot, Hinting hinting) {
  if (hinting == Hinting::Light || hinting == Hinting::None) return false;
  return slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0 &&
         (slot->bitmap.width == 0 || slot->bitmap.rows == 0);
}

bool HasPixels(const FT_GlyphSlot slot) { return slot->bitmap.width > 0 && slot->bitmap.rows > 0; }

// Whether the loaded glyph draws anything: an outline without contours (a
// space) has no pixels to place, whatever box FreeType gives its empty
// bitmap. Asked before a render turns the outline into a bitmap.
bool IsDrawn(const FT_GlyphSlot slot) {
  return slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours > 0;
}

// Monochrome bitmaps are placed by FreeType at bitmap_left and bitmap_top,
// which for many glyphs lie a pixel away from the rounded-down outline
// bearings; the bearings follow the pixels. Grayscale bitmaps sit at the
// outline bearings already.
void TakeBearings(const FT_GlyphSlot slot, GlyphRendering rendering, bool drawn, GlyphMetrics& metrics) {
  if (rendering == GlyphRendering::Monochrome && drawn && HasPixels(slot)) {
    metrics.bearingX = slot->bitmap_left;
    metrics.bearingY = slot->bitmap_top;
    return;
  }
  metrics.bearingX = WholePixels(slot->metrics.horiBearingX);
  metrics.bearingY = WholePixels(slot->metrics.horiBearingY);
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

GlyphRasterizer::GlyphRasterizer(const FontFace& face, PixelMode mode, PageLimit page, Hinting hinting)
    : GlyphRasterizer(face, StyleOfPixelMode(mode, hinting), page) {}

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

// The preset bitmap size after a load is the size a render gives (see
// SizeKnownWithoutRender), so a vanishing glyph shows before any render.
bool GlyphRasterizer::LoadGlyph(std::uint32_t glyphIndex, bool& mended) const {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  mended = false;
  if (FT_Load_Glyph(face, glyphIndex, LoadFlagsOf(style_)) != 0) return false;
  if (!HintingMadeItVanish(face->glyph, style_.hinting)) return true;
  if (FT_Load_Glyph(face, glyphIndex, LoadFlagsOf(WithLightHinting(style_))) == 0 && HasPixels(face->glyph)) {
    mended = true;
    return true;
  }
  // Light hinting keeps nothing either: the glyph stays as hinted.
  return FT_Load_Glyph(face, glyphIndex, LoadFlagsOf(style_)) == 0;
}

GlyphRasterizer::Measured GlyphRasterizer::MeasureGlyph(std::uint32_t glyphIndex) const {
  if (style_.rendering == GlyphRendering::DistanceField) return MeasureFieldGlyph(glyphIndex);
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  Measured result;
  bool mended = false;
  if (!LoadGlyph(glyphIndex, mended)) return result;
  const FT_GlyphSlot slot = face->glyph;
  const bool drawn = IsDrawn(slot);
  if (!SizeKnownWithoutRender(slot) && !PresetExceedsPage(slot, page_) &&
      FT_Render_Glyph(slot, RenderModeOf(style_)) != 0) {
    return result;
  }
  result.load = GlyphLoad::Rendered;
  result.metrics.width = slot->bitmap.width;
  result.metrics.height = slot->bitmap.rows;
  result.metrics.advance = static_cast<std::uint32_t>(WholePixels(slot->metrics.horiAdvance));
  TakeBearings(slot, style_.rendering, drawn, result.metrics);
  result.metrics.hintingMended = mended;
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
  const FT_UInt glyphIndex = face != nullptr ? FT_Get_Char_Index(face, code) : 0;
  bool mended = false;
  if (face == nullptr || !LoadGlyph(glyphIndex, mended)) return false;
  if (style_.rendering == GlyphRendering::DistanceField) return RenderField(bitmap);
  if (FT_Render_Glyph(face->glyph, RenderModeOf(style_)) != 0) return false;
  const FT_Bitmap& rendered = face->glyph->bitmap;
  bitmap = {rendered.width, rendered.rows, rendered.pitch, FormatOf(rendered.pixel_mode), rendered.buffer};
  return true;
}

}  // namespace zep
