#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "font/font_face.h"
#include "glyphs/glyph_metrics.h"
#include "glyphs/glyph_style.h"
#include "texture/bitmap_view.h"

namespace zep {

class GlyphMode;

// Loads and renders the glyphs of one sized face as a glyph style says: it
// keeps the face, what it has measured and the hinting mend, and leaves the
// measuring and rendering of a loaded glyph to the style's mode
// (glyph_mode.h). Does not own the face; besides the face's own glyph slot
// it keeps only what it has measured and what the mode last rendered, so one
// rasterizer per face.
class GlyphRasterizer {
 public:
  GlyphRasterizer(const FontFace& face, const GlyphStyle& style, PageLimit page = {});
  // The coverage or monochrome style of a pixel mode, with the hinting given.
  GlyphRasterizer(const FontFace& face, PixelMode mode, PageLimit page = {}, Hinting hinting = Hinting::Normal);
  ~GlyphRasterizer();
  GlyphRasterizer(GlyphRasterizer&&) noexcept;
  GlyphRasterizer& operator=(GlyphRasterizer&&) = delete;

  // Whether the font has a glyph for `code`: Measure finds it defined.
  bool Maps(std::uint32_t code) const;
  // Measures the glyph of `code` as rendered in the style (a distance field's
  // or a composed glyph's bitmap grown by the style's border), loading it but
  // rendering only when the size cannot be known otherwise. A glyph is
  // measured once, however many codes the font maps to it. A glyph whose
  // preset size shows it cannot fit the page is never rendered here: that
  // size is what it reports (and what a render would give, where one works).
  GlyphLoad Measure(std::uint32_t code, GlyphMetrics& metrics);
  // Takes what `other`, a rasterizer of the same font at the same size, mode
  // and page (over a face of its own, on another thread), has measured, so
  // that Measure finds those glyphs measured.
  void TakeMeasurements(GlyphRasterizer&& other);
  // Loads and renders `code` again into `bitmap`, whose bytes live in the
  // face's glyph slot (a distance field or a composed glyph: in the mode)
  // until the next load. False when FreeType fails.
  bool Render(std::uint32_t code, BitmapView& bitmap);

 private:
  struct Measured {
    GlyphLoad load = GlyphLoad::Failed;
    GlyphMetrics metrics;
  };
  // The font's glyph for `code`; 0 when it has none.
  std::uint32_t GlyphIndexOf(std::uint32_t code) const;
  Measured MeasureGlyph(std::uint32_t glyphIndex) const;
  // Loads the glyph with the style's hinting, or again with light hinting
  // when the hinted one vanishes; `mended` tells which. False when FreeType
  // fails.
  bool LoadGlyph(std::uint32_t glyphIndex, bool& mended, bool forMeasure = false) const;

  const FontFace& face_;
  Hinting hinting_;
  PageLimit page_;
  std::unique_ptr<GlyphMode> mode_;
  std::unordered_map<std::uint32_t, Measured> measured_;  // by glyph index
};

}  // namespace zep
