#include "glyphs/glyph_rasterizer.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

#include "font/freetype_face.h"
#include FT_BITMAP_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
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

// A composed bitmap grows by the border on each side; a glyph with nothing
// to draw stays empty.
void Grow(GlyphMetrics& metrics, const GlyphBorder& border) {
  if (metrics.width == 0 || metrics.height == 0) return;
  metrics.width += static_cast<std::uint32_t>(border.left + border.right);
  metrics.height += static_cast<std::uint32_t>(border.top + border.bottom);
  metrics.bearingX -= border.left;
  metrics.bearingY += border.top;
}

// A FreeType glyph object, released with the holder.
struct GlyphHolder {
  FT_Glyph glyph = nullptr;
  GlyphHolder() = default;
  GlyphHolder(const GlyphHolder&) = delete;
  GlyphHolder& operator=(const GlyphHolder&) = delete;
  ~GlyphHolder() {
    if (glyph != nullptr) FT_Done_Glyph(glyph);
  }
};

BitmapView ViewOf(const FT_Bitmap& rendered) {
  return {rendered.width, rendered.rows, rendered.pitch, FormatOf(rendered.pixel_mode), rendered.buffer};
}

// Where a layer's top left pixel lies in the glyph's pixel coordinates (y up).
struct LayerOrigin {
  std::int32_t left = 0;
  std::int32_t top = 0;
};

// Renders a stroked border, filled, straight into the layer: moved by whole
// pixels, so its coverage is what a bitmap of its own would hold.
bool RenderBorderInto(FT_Library library, FT_Outline& border, LayerOrigin origin, CoverageLayer& layer) {
  // The layer's bottom left corner becomes the outline's origin.
  FT_Outline_Translate(&border, -static_cast<FT_Pos>(origin.left) * 64,
                       (static_cast<FT_Pos>(layer.height) - origin.top) * 64);
  FT_Bitmap target;
  FT_Bitmap_Init(&target);
  target.rows = layer.height;
  target.width = layer.width;
  target.pitch = static_cast<int>(layer.width);
  target.buffer = layer.values.data();
  target.num_grays = 256;
  target.pixel_mode = FT_PIXEL_MODE_GRAY;
  return FT_Outline_Get_Bitmap(library, &border, &target) == 0;
}

// Monochrome: the outside border of the glyph's outline stroked by
// `stroker`, rendered by FreeType as a bitmap glyph of its own and placed
// into the layer. `stroked` is replaced by the border.
bool StrokeMonochromeOutline(GlyphHolder& stroked, FT_Stroker stroker, LayerOrigin origin, CoverageLayer& layer) {
  if (FT_Glyph_StrokeBorder(&stroked.glyph, stroker, false, true) != 0) return false;
  if (FT_Glyph_To_Bitmap(&stroked.glyph, FT_RENDER_MODE_MONO, nullptr, true) != 0) return false;
  const auto* rendered = reinterpret_cast<FT_BitmapGlyph>(stroked.glyph);
  PlaceCoverage(ViewOf(rendered->bitmap), rendered->left - origin.left, origin.top - rendered->top, layer);
  return true;
}

}  // namespace

// FreeType's stroker and the outline it last exported, whose arrays are
// kept for the next glyph's border.
struct GlyphRasterizer::StrokerHolder {
  FT_Library library = nullptr;
  FT_Stroker stroker = nullptr;
  FT_Outline border{};
  FT_UInt pointRoom = 0;
  FT_UInt contourRoom = 0;

  StrokerHolder() = default;
  StrokerHolder(const StrokerHolder&) = delete;
  StrokerHolder& operator=(const StrokerHolder&) = delete;
  ~StrokerHolder() {
    if (HasArrays()) FT_Outline_Done(library, &border);
    if (stroker != nullptr) FT_Stroker_Done(stroker);
  }

  // Strokes `outline` and keeps its outside border, the glyph grown by the
  // outline width (round joins keep it within that width everywhere), in
  // `border`: what FT_Glyph_StrokeBorder gives, without copying the glyph
  // twice and allocating a new outline each time.
  bool StrokeOutside(FT_Outline& outline) {
    const FT_StrokerBorder side = FT_Outline_GetOutsideBorder(&outline);
    if (FT_Stroker_ParseOutline(stroker, &outline, false) != 0) return false;
    FT_UInt points = 0;
    FT_UInt contours = 0;
    // A broken border counts nothing and exports nothing, as in FreeType's
    // own FT_Glyph_StrokeBorder.
    FT_Stroker_GetBorderCounts(stroker, side, &points, &contours);
    if (!MakeRoom(points, contours)) return false;
    border.n_points = 0;
    border.n_contours = 0;
    border.flags = FT_OUTLINE_OWNER;
    FT_Stroker_ExportBorder(stroker, side, &border);
    return true;
  }

 private:
  bool HasArrays() const { return border.points != nullptr || border.contours != nullptr; }
  bool MakeRoom(FT_UInt points, FT_UInt contours) {
    if (HasArrays() && points <= pointRoom && contours <= contourRoom) return true;
    // Never smaller than before, so that glyphs of alternating sizes do
    // not allocate each time.
    const FT_UInt pointsWanted = std::max(points, pointRoom);
    const FT_UInt contoursWanted = std::max(contours, contourRoom);
    if (HasArrays()) FT_Outline_Done(library, &border);
    border = FT_Outline{};
    pointRoom = contourRoom = 0;
    if (FT_Outline_New(library, pointsWanted, static_cast<FT_Int>(contoursWanted), &border) != 0) return false;
    pointRoom = pointsWanted;
    contourRoom = contoursWanted;
    return true;
  }
};

GlyphRasterizer::StrokerHolder* GlyphRasterizer::Stroker() {
  if (stroker_ != nullptr) return stroker_.get();
  auto holder = std::make_unique<StrokerHolder>();
  holder->library = FreeTypeAccess::FaceOf(face_)->glyph->library;
  if (FT_Stroker_New(holder->library, &holder->stroker) != 0) return nullptr;
  // 26.6 fixed point: a quarter pixel is 16.
  FT_Stroker_Set(holder->stroker, style_.effects.outlineQuarters * 16, FT_STROKER_LINECAP_ROUND,
                 FT_STROKER_LINEJOIN_ROUND, 0);
  stroker_ = std::move(holder);
  return stroker_.get();
}

GlyphRasterizer::GlyphRasterizer(const FontFace& face, const GlyphStyle& style, PageLimit page)
    : face_(face), style_(style), page_(page) {}

GlyphRasterizer::GlyphRasterizer(const FontFace& face, PixelMode mode, PageLimit page, Hinting hinting)
    : GlyphRasterizer(face, StyleOfPixelMode(mode, hinting), page) {}

GlyphRasterizer::~GlyphRasterizer() = default;
GlyphRasterizer::GlyphRasterizer(GlyphRasterizer&&) noexcept = default;

bool GlyphRasterizer::Maps(std::uint32_t code) const { return GlyphIndexOf(code) != 0; }

std::uint32_t GlyphRasterizer::GlyphIndexOf(std::uint32_t code) const {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  return face != nullptr ? FT_Get_Char_Index(face, code) : 0;
}

GlyphLoad GlyphRasterizer::Measure(std::uint32_t code, GlyphMetrics& metrics) {
  const std::uint32_t glyphIndex = GlyphIndexOf(code);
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
  if (IsComposed(style_)) Grow(result.metrics, style_.border);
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
  Grow(result.metrics, style_.effects.padding);
  return result;
}

// Padding around a field holds the field's farthest outside value, 0, so an
// engine filtering across the cell's edge sees no ink there.
void GlyphRasterizer::PadField(GlyphMetrics& metrics) {
  const GlyphBorder& padding = style_.effects.padding;
  if (padding.left == 0 && padding.top == 0 && padding.right == 0 && padding.bottom == 0) return;
  CoverageLayer padded =
      EmptyLayer(metrics.width + padding.left + padding.right, metrics.height + padding.top + padding.bottom);
  const BitmapView field{metrics.width, metrics.height, static_cast<std::int32_t>(metrics.width), BitmapFormat::Gray,
                         field_.data()};
  PlaceCoverage(field, padding.left, padding.top, padded);
  field_ = std::move(padded.values);
  Grow(metrics, padding);
}

bool GlyphRasterizer::RenderField(BitmapView& bitmap) {
  const FT_GlyphSlot slot = FreeTypeAccess::FaceOf(face_)->glyph;
  GlyphMetrics metrics = zep::MeasureFieldGlyph(slot, style_.spread);
  if (!RenderFieldGlyph(slot, style_.spread, field_)) return false;
  const bool empty = field_.empty();
  if (!empty) PadField(metrics);
  bitmap = {empty ? 0 : metrics.width, empty ? 0 : metrics.height, static_cast<std::int32_t>(metrics.width),
            BitmapFormat::Gray, empty ? nullptr : field_.data()};
  return true;
}

bool GlyphRasterizer::Render(std::uint32_t code, BitmapView& bitmap) {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  const std::uint32_t glyphIndex = GlyphIndexOf(code);
  bool mended = false;
  if (face == nullptr || !LoadGlyph(glyphIndex, mended)) return false;
  if (style_.rendering == GlyphRendering::DistanceField) return RenderField(bitmap);
  if (IsComposed(style_)) return Compose(bitmap);
  if (FT_Render_Glyph(face->glyph, RenderModeOf(style_)) != 0) return false;
  bitmap = ViewOf(face->glyph->bitmap);
  return true;
}

bool GlyphRasterizer::Compose(BitmapView& bitmap) {
  const FT_GlyphSlot slot = FreeTypeAccess::FaceOf(face_)->glyph;
  const FT_Render_Mode mode = RenderModeOf(style_);
  // The outline is stroked from the glyph's outline, which rendering
  // replaces: anti-aliased, the stroker's border is kept for after the
  // render; monochrome, a copy of the glyph is.
  GlyphHolder source;
  const bool stroke = style_.effects.outlineQuarters > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE;
  StrokerHolder* stroker = stroke ? Stroker() : nullptr;
  if (stroke && mode == FT_RENDER_MODE_MONO && FT_Get_Glyph(slot, &source.glyph) != 0) return false;
  // A failed stroke matters only to a glyph that draws something.
  const bool stroked = stroker != nullptr && (mode == FT_RENDER_MODE_MONO || stroker->StrokeOutside(slot->outline));
  if (FT_Render_Glyph(slot, mode) != 0) return false;
  const BitmapView glyph = ViewOf(slot->bitmap);
  if (glyph.width == 0 || glyph.rows == 0) {
    bitmap = glyph;
    return true;
  }
  const GlyphBorder& border = style_.border;
  const GlyphEffects& effects = style_.effects;
  EffectLayers layers;
  layers.glyph = EmptyLayer(glyph.width + border.left + border.right, glyph.rows + border.top + border.bottom);
  PlaceCoverage(glyph, border.left, border.top, layers.glyph);
  if (effects.outlineQuarters > 0) {
    if (stroke) {
      if (!stroked) return false;
      layers.outline = EmptyLayer(layers.glyph.width, layers.glyph.height);
      const LayerOrigin origin{slot->bitmap_left - border.left, slot->bitmap_top + border.top};
      const bool drawn = mode == FT_RENDER_MODE_MONO
                             ? StrokeMonochromeOutline(source, stroker->stroker, origin, layers.outline)
                             : RenderBorderInto(stroker->library, stroker->border, origin, layers.outline);
      if (!drawn) return false;
    } else {
      // A bitmap glyph has no outline to stroke: its pixels are grown instead.
      layers.outline = DilatedLayer(layers.glyph, OutlinePixels(effects));
    }
    layers.outlineColor = effects.outlineColor;
  }
  if (effects.shadow) {
    const CoverageLayer& silhouette = layers.outline.values.empty() ? layers.glyph : layers.outline;
    layers.shadow = ShiftedLayer(silhouette, effects.shadowX, effects.shadowY);
    BlurLayer(layers.shadow, effects.shadowBlur);
    layers.shadowColor = effects.shadowColor;
  }
  composed_ = style_.channels == PageChannels::GlyphAndOutline ? ComposeChannels(layers) : ComposeColours(layers);
  bitmap = {layers.glyph.width, layers.glyph.height, static_cast<std::int32_t>(layers.glyph.width * 4),
            BitmapFormat::Rgba, composed_.data()};
  return true;
}

}  // namespace zep
