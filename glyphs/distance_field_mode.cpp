#include "glyphs/distance_field_mode.h"

#include <optional>
#include <utility>
#include <vector>

#include "glyphs/distance_field_glyph.h"
#include "glyphs/effect_composition.h"
#include "glyphs/outline_field_mode.h"
#include "glyphs/pixel_glyph.h"

namespace zep {
namespace {

bool IsEmpty(const GlyphBorder& border) {
  return border.left == 0 && border.top == 0 && border.right == 0 && border.bottom == 0;
}

class DistanceFieldMode : public GlyphMode {
 public:
  DistanceFieldMode(std::int32_t spread, const GlyphBorder& padding, bool fromOutline)
      : spread_(spread), padding_(padding), fromOutline_(fromOutline) {}

  FT_Int32 LoadFlags(Hinting) const override { return kDistanceFieldLoadFlags; }

  // The field's size comes from the outline's box alone, so it is known
  // without rendering: a glyph too large for the page is never rendered.
  bool Measure(FT_GlyphSlot slot, PageLimit, GlyphMetrics& metrics) const override {
    metrics = MeasureFieldGlyph(slot, spread_);
    Grow(metrics, padding_);
    return true;
  }

  bool Render(FT_GlyphSlot slot, BitmapView& bitmap) override {
    GlyphMetrics metrics = MeasureFieldGlyph(slot, spread_);
    if (!Field(slot, metrics)) return false;
    const bool empty = field_.empty();
    if (!empty) Pad(metrics);
    bitmap = {empty ? 0 : metrics.width, empty ? 0 : metrics.height, static_cast<std::int32_t>(metrics.width),
              BitmapFormat::Gray, empty ? nullptr : field_.data()};
    return true;
  }

 private:
  // From the outline where the style asks it and the outline affords it;
  // from the coverage sampled finer for the rest (and for bitmap glyphs).
  bool Field(FT_GlyphSlot slot, const GlyphMetrics& metrics) {
    if (fromOutline_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      std::optional<OutlineField> field = AffordableOneChannelField(slot->outline, metrics, spread_);
      if (field) {
        field_ = std::move(field->values);
        return true;
      }
    }
    return RenderFieldGlyph(slot, spread_, field_);
  }

  // Padding around a field holds the field's farthest outside value, 0, so an
  // engine filtering across the cell's edge sees no ink there.
  void Pad(GlyphMetrics& metrics) {
    if (IsEmpty(padding_)) return;
    CoverageLayer padded =
        EmptyLayer(metrics.width + padding_.left + padding_.right, metrics.height + padding_.top + padding_.bottom);
    const BitmapView field{metrics.width, metrics.height, static_cast<std::int32_t>(metrics.width), BitmapFormat::Gray,
                           field_.data()};
    PlaceCoverage(field, padding_.left, padding_.top, padded);
    field_ = std::move(padded.values);
    Grow(metrics, padding_);
  }

  std::int32_t spread_;
  GlyphBorder padding_;
  bool fromOutline_;
  std::vector<std::uint8_t> field_;  // the last field rendered
};

}  // namespace

std::unique_ptr<GlyphMode> MakeDistanceFieldMode(const GlyphStyle& style) {
  return std::make_unique<DistanceFieldMode>(style.spread, style.effects.padding, style.fieldFromOutline);
}

}  // namespace zep
