#pragma once

#include <memory>

#include "font/font_face.h"
#include "font/freetype_face.h"
#include "glyphs/glyph_metrics.h"
#include "glyphs/glyph_style.h"
#include "texture/bitmap_view.h"

namespace zep {

// One way of drawing glyphs: how a glyph is loaded, measured and rendered.
// The rasterizer keeps the face, the measured glyphs and the hinting mend,
// loads each glyph with the mode's flags and hands the loaded slot to the
// mode; a mode never sees the rasterizer. What the outputs and the preview
// know of a mode is its facts (glyph_mode_facts.h), not this.
class GlyphMode {
 public:
  virtual ~GlyphMode() = default;
  // FreeType's load flags for a glyph loaded with `hinting`: the style's, or
  // light hinting where the rasterizer mends a glyph its hinting erased.
  virtual FT_Int32 LoadFlags(Hinting hinting) const = 0;
  // The load flags for measuring alone; the same unless a mode can measure
  // from less (a colour strike's size without decoding its image).
  virtual FT_Int32 MeasureLoadFlags(Hinting hinting) const { return LoadFlags(hinting); }
  // The size and placement of the glyph loaded in `slot` as Render would
  // give them, rendering only when the load cannot tell; a glyph whose
  // preset size shows it cannot fit `page` is not rendered. False when
  // FreeType fails.
  virtual bool Measure(FT_GlyphSlot slot, PageLimit page, GlyphMetrics& metrics) const = 0;
  // Renders the glyph loaded in `slot` into `bitmap`, in as many channels as
  // the mode fills; the bytes live in the slot or in the mode until the next
  // render. False when FreeType fails.
  virtual bool Render(FT_GlyphSlot slot, BitmapView& bitmap) = 0;
};

// The mode a style draws with: the one place that chooses it. The glyphs of
// a colour font (`face` holds colour glyphs) in a coverage style are drawn by
// the colour mode, its other glyphs by the style's mode; the other styles
// cannot hold colour, and the converter refuses them with a colour font
// (ColourFontsAllowed).
std::unique_ptr<GlyphMode> MakeGlyphMode(const GlyphStyle& style);
std::unique_ptr<GlyphMode> MakeGlyphMode(const GlyphStyle& style, const FontFace& face);

}  // namespace zep
