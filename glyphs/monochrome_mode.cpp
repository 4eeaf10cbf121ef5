/*
 * Sizes and draws glyphs as one-bit bitmaps with FreeType, passing the same render mode to both
 * steps so that they agree on the rasterizer.
 */
#include "glyphs/monochrome_mode.h"

#include "glyphs/pixel_glyph.h"

namespace zep {
namespace {

class MonochromeMode : public GlyphMode {
 public:
  FT_Int32 LoadFlags(Hinting hinting) const override { return HintingFlagsOf(hinting) | FT_LOAD_MONOCHROME; }
  bool Measure(FT_GlyphSlot slot, PageLimit page, GlyphMetrics& metrics) const override {
    return MeasurePixelGlyph(slot, FT_RENDER_MODE_MONO, page, metrics);
  }
  bool Render(FT_GlyphSlot slot, BitmapView& bitmap) override {
    // Rendering replaces the slot's outline with its bitmap, so the slot's bitmap is read only
    // afterwards; on failure `bitmap` stays untouched.
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return false;
    bitmap = ViewOf(slot->bitmap);
    return true;
  }
};

}  // namespace

std::unique_ptr<GlyphMode> MakeMonochromeMode(const GlyphStyle&) { return std::make_unique<MonochromeMode>(); }

}  // namespace zep
