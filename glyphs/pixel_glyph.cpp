#include "glyphs/pixel_glyph.h"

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

// The preset comes from the outline's box. Rendering gives that same size or
// fails, so a preset that already fills the page settles that the glyph cannot
// be placed, without a render that could take seconds and hundreds of
// megabytes.
bool PresetExceedsPage(const FT_GlyphSlot slot, PageLimit page) {
  return slot->format == FT_GLYPH_FORMAT_OUTLINE &&
         (slot->bitmap.width >= page.width || slot->bitmap.rows >= page.height);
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
void TakeBearings(const FT_GlyphSlot slot, FT_Render_Mode mode, bool drawn, GlyphMetrics& metrics) {
  if (mode == FT_RENDER_MODE_MONO && drawn && HasPixels(slot)) {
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

bool MeasurePixelGlyph(FT_GlyphSlot slot, FT_Render_Mode mode, PageLimit page, GlyphMetrics& metrics) {
  const bool drawn = IsDrawn(slot);
  if (!SizeKnownWithoutRender(slot) && !PresetExceedsPage(slot, page) && FT_Render_Glyph(slot, mode) != 0) {
    return false;
  }
  metrics.width = slot->bitmap.width;
  metrics.height = slot->bitmap.rows;
  metrics.advance = static_cast<std::uint32_t>(WholePixels(slot->metrics.horiAdvance));
  TakeBearings(slot, mode, drawn, metrics);
  return true;
}

BitmapView ViewOf(const FT_Bitmap& rendered) {
  return {rendered.width, rendered.rows, rendered.pitch, FormatOf(rendered.pixel_mode), rendered.buffer};
}

void Grow(GlyphMetrics& metrics, const GlyphBorder& border) {
  if (metrics.width == 0 || metrics.height == 0) return;
  metrics.width += static_cast<std::uint32_t>(border.left + border.right);
  metrics.height += static_cast<std::uint32_t>(border.top + border.bottom);
  metrics.bearingX -= border.left;
  metrics.bearingY += border.top;
}

}  // namespace zep
