#include "glyphs/outline_field_mode.h"

#include <algorithm>
#include <vector>

#include "glyphs/distance_field_glyph.h"
#include "glyphs/freetype_shape.h"
#include "glyphs/outline_field.h"
#include "glyphs/pixel_glyph.h"
#include "glyphs/shape_fill.h"

namespace zep {
namespace {

// The most outline points a multi-channel field is computed from. Its work
// grows with the texels times the edges near them, so a glyph of tens of
// thousands of points (which no text font draws: CJK glyphs hold a few
// hundred) would cost seconds each, and a small font of composites that
// repeat it hours; such a glyph is left out with a warning.
constexpr int kMostFieldPoints = 4096;

// Nor from an outline whose segments meet and cross far more often than a
// text font's: the boundary spans' work grows with both. DejaVu Sans,
// IPAGothic and Noto Sans CJK JP have at most about ten pairs of meeting
// boxes a segment and few crossings; a zigzag of 4,094 points crossing
// itself at every turn cost 36 s a glyph before.
CrossingBudget CrossingBudgetOf(const Shape& shape) {
  std::size_t segments = 0;
  for (const ShapeContour& contour : shape.contours) segments += contour.segments.size();
  return {16 * segments + 1024, 4 * segments + 1024};
}

bool AffordsOutlineField(const FT_Outline& outline) {
  if (outline.n_points > kMostFieldPoints) return false;
  const Shape shape = WithoutDegenerateParts(ShapeOfOutline(outline));
  return CrossingsWithin(shape, CrossingBudgetOf(shape));
}

class OutlineFieldMode : public GlyphMode {
 public:
  OutlineFieldMode(std::int32_t spread, const GlyphBorder& padding, bool trueDistanceInAlpha)
      : spread_(spread), padding_(padding), trueDistanceInAlpha_(trueDistanceInAlpha) {}

  FT_Int32 LoadFlags(Hinting) const override { return kDistanceFieldLoadFlags; }

  // Known from the outline's box alone, so a glyph too large for the page is
  // never rendered.
  bool Measure(FT_GlyphSlot slot, PageLimit, GlyphMetrics& metrics) const override {
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && !AffordsOutlineField(slot->outline)) return false;
    metrics = FieldMetrics(slot);
    Grow(metrics, padding_);
    return true;
  }

  bool Render(FT_GlyphSlot slot, BitmapView& bitmap) override {
    GlyphMetrics metrics = FieldMetrics(slot);
    pixels_.clear();
    if (metrics.width == 0 || metrics.height == 0) {
      bitmap = {0, 0, 0, BitmapFormat::Rgba, nullptr};
      return true;
    }
    // Measured, the outline was found affordable.
    const OutlineField field =
        OutlineDistanceField(ShapeOfOutline(slot->outline),
                             trueDistanceInAlpha_ ? OutlineFieldKind::MultiAndTrue : OutlineFieldKind::MultiChannel,
                             FieldGridOf(metrics), spread_);
    Lay(field, metrics);
    bitmap = {metrics.width, metrics.height, static_cast<std::int32_t>(metrics.width * 4), BitmapFormat::Rgba,
              pixels_.data()};
    return true;
  }

 private:
  // The field's box: the outline's, grown by the spread. Only an outline
  // has distances to give.
  GlyphMetrics FieldMetrics(FT_GlyphSlot slot) const {
    GlyphMetrics metrics = MeasureFieldGlyph(slot, spread_);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE && metrics.width != 0) {
      metrics.width = 0;
      metrics.height = 0;
      metrics.bearingX += spread_;
      metrics.bearingY -= spread_;
    }
    return metrics;
  }

  // The field into RGBA pixels inside the padding, which holds the farthest
  // outside value in every channel (alpha 255 when alpha holds no distance).
  void Lay(const OutlineField& field, GlyphMetrics& metrics) {
    const std::uint32_t width = metrics.width + padding_.left + padding_.right;
    const std::uint32_t height = metrics.height + padding_.top + padding_.bottom;
    const std::uint8_t outsideAlpha = trueDistanceInAlpha_ ? 0 : 255;
    pixels_.assign(std::size_t{width} * height * 4, 0);
    for (std::size_t pixel = 0; pixel < pixels_.size(); pixel += 4) pixels_[pixel + 3] = outsideAlpha;
    for (std::uint32_t row = 0; row < field.height; ++row) {
      for (std::uint32_t column = 0; column < field.width; ++column) {
        const std::uint8_t* from = &field.values[(std::size_t{row} * field.width + column) * field.channels];
        std::uint8_t* to =
            &pixels_[((std::size_t{row} + padding_.top) * width + column + static_cast<std::uint32_t>(padding_.left)) *
                     4];
        std::copy(from, from + 3, to);
        to[3] = field.channels == 4 ? from[3] : 255;
      }
    }
    Grow(metrics, padding_);
  }

  std::int32_t spread_;
  GlyphBorder padding_;
  bool trueDistanceInAlpha_;
  std::vector<std::uint8_t> pixels_;  // the last field rendered, RGBA
};

}  // namespace

FieldGrid FieldGridOf(const GlyphMetrics& metrics) {
  return {static_cast<double>(metrics.bearingX), static_cast<double>(metrics.bearingY), metrics.width, metrics.height};
}

std::optional<OutlineField> AffordableOneChannelField(const FT_Outline& outline, const GlyphMetrics& metrics,
                                                      std::int32_t spread) {
  if (outline.n_points > kMostFieldPoints) return std::nullopt;
  const Shape shape = WithoutDegenerateParts(ShapeOfOutline(outline));
  return OutlineDistanceFieldWithin(shape, OutlineFieldKind::Single, FieldGridOf(metrics), spread,
                                    CrossingBudgetOf(shape));
}

std::unique_ptr<GlyphMode> MakeOutlineFieldMode(const GlyphStyle& style) {
  return std::make_unique<OutlineFieldMode>(style.spread, style.effects.padding,
                                            style.channels == PageChannels::MultiAndTrueDistance);
}

}  // namespace zep
