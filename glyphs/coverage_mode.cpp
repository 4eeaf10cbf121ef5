/*
 * Measuring and rendering share FreeType's normal mode, and the mode itself keeps no pixels.
 */
#include "glyphs/coverage_mode.h"

#include "glyphs/pixel_glyph.h"

namespace zep {
namespace {

class CoverageMode : public GlyphMode {
 public:
  FT_Int32 LoadFlags(Hinting hinting) const override { return HintingFlagsOf(hinting); }
  bool Measure(FT_GlyphSlot slot, PageLimit page, GlyphMetrics& metrics) const override {
    return MeasurePixelGlyph(slot, FT_RENDER_MODE_NORMAL, page, metrics);
  }
  bool Render(FT_GlyphSlot slot, BitmapView& bitmap) override {
    // A slot already holding a bitmap succeeds unchanged.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    // Borrows the slot's pixels, so use them before another glyph loads there.
    bitmap = ViewOf(slot->bitmap);
    return true;
  }
};

}  // namespace

std::unique_ptr<GlyphMode> MakeCoverageMode(const GlyphStyle&) { return std::make_unique<CoverageMode>(); }

}  // namespace zep
