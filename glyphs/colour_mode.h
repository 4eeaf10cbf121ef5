#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "font/font_face.h"
#include "glyphs/glyph_mode.h"

namespace zep {

// The most colour layers one glyph may have; a glyph of more fails, as one
// FreeType cannot load does, before any layer is drawn, so a font of
// thousands of layers per glyph costs no more than one of a few.
inline constexpr std::uint32_t kMaxColourLayers = kMaxColourLayersChecked;

// The most pixels a colour strike's image may have (4096 x 4096, 64 MiB
// decoded). FreeType takes a PNG image of up to 32767 pixels a side from an
// sbix table, whatever its data holds: a few bytes can claim 4 GiB, which it
// would allocate and try to decode. A glyph of a larger image fails when it
// is measured, from its header alone, before any is decoded.
inline constexpr std::uint64_t kMaxStrikeImagePixels = 4096 * 4096;

// Colour glyphs in their own colours, straight alpha, and every other glyph
// of the font by `textMode`, the style's own. A colour bitmap strike is
// scaled to the size by `scale` with an area filter on its premultiplied
// pixels; colour layers (COLR) are composed by FreeType in the default
// palette, the text colour white. With the style's padding, outline and
// shadow, a colour glyph is composed over them, the outline grown from its
// alpha. A layer that names a glyph the font does not have fails the glyph:
// FreeType would leave it out without a word. Gradient glyphs (COLR version
// 1) and SVG glyphs are drawn from their outlines, and say so (colourLost).
// What the colour mode needs to know of its font.
struct ColourFont {
  StrikeScale scale;                         // of its strikes to the size
  bool bitmapsOnly = false;                  // strikes and no outlines: a glyph is measured without decoding its image
  std::vector<std::uint32_t> paintedGlyphs;  // gradient glyphs (FontFace::PaintedColourGlyphs), ascending
};

std::unique_ptr<GlyphMode> MakeColourMode(const GlyphStyle& style, const ColourFont& font,
                                          std::unique_ptr<GlyphMode> textMode);

}  // namespace zep
