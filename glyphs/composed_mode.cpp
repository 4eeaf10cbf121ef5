#include "glyphs/composed_mode.h"

#include <algorithm>
#include <utility>
#include <vector>

#include FT_BITMAP_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include "glyphs/effect_composition.h"
#include "glyphs/pixel_glyph.h"

namespace zep {
namespace {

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

// FreeType's stroker and the outline it last exported, whose arrays are
// kept for the next glyph's border.
struct StrokerHolder {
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

class ComposedMode : public GlyphMode {
 public:
  explicit ComposedMode(const GlyphStyle& style)
      : monochrome_(style.rendering == GlyphRendering::Monochrome),
        inChannels_(style.channels == PageChannels::GlyphAndOutline),
        border_(style.border),
        effects_(style.effects) {}

  FT_Int32 LoadFlags(Hinting hinting) const override {
    return HintingFlagsOf(hinting) | (monochrome_ ? FT_LOAD_MONOCHROME : 0);
  }

  bool Measure(FT_GlyphSlot slot, PageLimit page, GlyphMetrics& metrics) const override {
    if (!MeasurePixelGlyph(slot, RenderMode(), page, metrics)) return false;
    Grow(metrics, border_);
    return true;
  }

  bool Render(FT_GlyphSlot slot, BitmapView& bitmap) override;

 private:
  FT_Render_Mode RenderMode() const { return monochrome_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL; }
  // FreeType's stroker set to the outline width, made at the first use;
  // nullptr when it cannot be made.
  StrokerHolder* Stroker(FT_Library library);
  bool DrawOutline(FT_GlyphSlot slot, bool stroke, StrokerHolder* stroker, GlyphHolder& source, EffectLayers& layers);

  bool monochrome_;
  bool inChannels_;
  GlyphBorder border_;
  GlyphEffects effects_;
  std::unique_ptr<StrokerHolder> stroker_;  // made at the first outline
  std::vector<std::uint8_t> composed_;      // the last composed bitmap
};

StrokerHolder* ComposedMode::Stroker(FT_Library library) {
  if (stroker_ != nullptr) return stroker_.get();
  auto holder = std::make_unique<StrokerHolder>();
  holder->library = library;
  if (FT_Stroker_New(holder->library, &holder->stroker) != 0) return nullptr;
  // 26.6 fixed point: a quarter pixel is 16.
  FT_Stroker_Set(holder->stroker, effects_.outlineQuarters * 16, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND,
                 0);
  stroker_ = std::move(holder);
  return stroker_.get();
}

bool ComposedMode::Render(FT_GlyphSlot slot, BitmapView& bitmap) {
  const FT_Render_Mode mode = RenderMode();
  // The outline is stroked from the glyph's outline, which rendering
  // replaces: anti-aliased, the stroker's border is kept for after the
  // render; monochrome, a copy of the glyph is.
  GlyphHolder source;
  const bool stroke = effects_.outlineQuarters > 0 && slot->format == FT_GLYPH_FORMAT_OUTLINE;
  StrokerHolder* stroker = stroke ? Stroker(slot->library) : nullptr;
  if (stroke && monochrome_ && FT_Get_Glyph(slot, &source.glyph) != 0) return false;
  // A failed stroke matters only to a glyph that draws something.
  const bool stroked = stroker != nullptr && (monochrome_ || stroker->StrokeOutside(slot->outline));
  if (FT_Render_Glyph(slot, mode) != 0) return false;
  const BitmapView glyph = ViewOf(slot->bitmap);
  if (glyph.width == 0 || glyph.rows == 0) {
    bitmap = glyph;
    return true;
  }
  EffectLayers layers;
  layers.glyph = EmptyLayer(glyph.width + border_.left + border_.right, glyph.rows + border_.top + border_.bottom);
  PlaceCoverage(glyph, border_.left, border_.top, layers.glyph);
  if (effects_.outlineQuarters > 0 && !DrawOutline(slot, stroke, stroked ? stroker : nullptr, source, layers)) {
    return false;
  }
  if (effects_.shadow) {
    const CoverageLayer& silhouette = layers.outline.values.empty() ? layers.glyph : layers.outline;
    layers.shadow = ShiftedLayer(silhouette, effects_.shadowX, effects_.shadowY);
    BlurLayer(layers.shadow, effects_.shadowBlur);
    layers.shadowColor = effects_.shadowColor;
  }
  composed_ = inChannels_ ? ComposeChannels(layers) : ComposeColours(layers);
  bitmap = {layers.glyph.width, layers.glyph.height, static_cast<std::int32_t>(layers.glyph.width * 4),
            BitmapFormat::Rgba, composed_.data()};
  return true;
}

// The outline layer: the stroked border (null `stroker`: the stroke
// failed), or for a bitmap glyph, which has no outline to stroke, its
// pixels grown instead.
bool ComposedMode::DrawOutline(FT_GlyphSlot slot, bool stroke, StrokerHolder* stroker, GlyphHolder& source,
                               EffectLayers& layers) {
  layers.outlineColor = effects_.outlineColor;
  if (!stroke) {
    layers.outline = DilatedLayer(layers.glyph, OutlinePixels(effects_));
    return true;
  }
  if (stroker == nullptr) return false;
  layers.outline = EmptyLayer(layers.glyph.width, layers.glyph.height);
  const LayerOrigin origin{slot->bitmap_left - border_.left, slot->bitmap_top + border_.top};
  return monochrome_ ? StrokeMonochromeOutline(source, stroker->stroker, origin, layers.outline)
                     : RenderBorderInto(stroker->library, stroker->border, origin, layers.outline);
}

}  // namespace

std::unique_ptr<GlyphMode> MakeComposedMode(const GlyphStyle& style) { return std::make_unique<ComposedMode>(style); }

}  // namespace zep
