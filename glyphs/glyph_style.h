#pragma once

#include <cstdint>

#include "config/settings.h"
#include "texture/texture_image.h"

namespace zep {

// How a glyph's own pixels are made. Only the modes (MakeGlyphMode), their
// facts (FactsOf) and GlyphStyleOf name these values.
enum class GlyphRendering {
  Coverage,           // hinted, anti-aliased coverage
  Monochrome,         // hinted, one bit a pixel
  DistanceField,      // unhinted outline, signed distance to it
  MultiChannelField,  // unhinted outline, three signed pseudo-distances whose median is the outline
};

// Pixels a style adds on each side of a glyph's bitmap. The bitmap grows by
// them and its bearings move with it (left out, top up), so every output
// that places the bitmap by its bearings still puts the glyph where it was.
// A glyph with nothing to draw (a space) keeps its empty bitmap. The same
// record as the padding the settings hold.
using GlyphBorder = SideSizes;

// What the page channels hold; each value has its row of facts (FactsOf),
// which is what the outputs read.
enum class PageChannels {
  AlphaCoverage,         // alpha: the glyph's coverage (or set bits); colour: white in the glyphs
  AlphaDistance,         // alpha: the signed distance field; colour: white on every pixel
  ComposedColour,        // colour: glyph over outline over shadow, straight; alpha: their composed coverage
  GlyphAndOutline,       // red: the glyph's coverage; alpha: the outline's (the glyph grown by its width)
  MultiDistance,         // red, green, blue: a multi-channel distance field; alpha: 255
  MultiAndTrueDistance,  // red, green, blue: a multi-channel distance field; alpha: the signed distance field
};

// The outline and shadow drawn with the glyph, and the empty pixels kept
// around them.
struct GlyphEffects {
  GlyphBorder padding;               // empty pixels around everything drawn
  std::int32_t outlineQuarters = 0;  // outline width in quarter pixels; 0: none
  Color outlineColor{0, 0, 0, 255};
  bool shadow = false;
  std::int32_t shadowX = 0;  // pixels right of the glyph
  std::int32_t shadowY = 0;  // pixels below it
  std::int32_t shadowBlur = 0;
  Color shadowColor{0, 0, 0, 255};
};

// The one value that says how glyphs are drawn, made once a run from the
// settings. The rasterizer draws with the mode it chooses (glyph_mode.h);
// the page drawing, the metrics writers and the preview read the mode's
// facts (glyph_mode_facts.h) and the border; nothing else asks which mode
// is on.
struct GlyphStyle {
  GlyphRendering rendering = GlyphRendering::Coverage;
  Hinting hinting = Hinting::Normal;  // coverage and monochrome; distance fields are unhinted
  GlyphBorder border;                 // everything the style adds: spread, outline, shadow and padding
  PageChannels channels = PageChannels::AlphaCoverage;
  // Distance fields: the distance in pixels that maps to 0 (outside) and
  // 255 (inside); 128 lies on the outline. 0 in other modes.
  std::int32_t spread = 0;
  // The padding a BMFont file states: the Padding asked for, plus the
  // spread of a distance field.
  GlyphBorder padding;
  GlyphEffects effects;
  bool premultiplied = false;  // page colours multiplied by alpha (never with a distance field)
  // A one-channel field computed from the outline itself, at the sizes
  // where that rebuilds closer than the coverage sampled finer (which
  // draws the rest, and bitmap glyphs).
  bool fieldFromOutline = false;
};

// The least font size, in pixels, whose one-channel fields come from the
// outline: below it the coverage route rebuilds IPAGothic's kanji as well or
// better (bench/field_quality, 4 and 8 times larger).
inline constexpr std::int32_t kLeastOutlineFieldSize = 20;

// The style the settings choose.
GlyphStyle GlyphStyleOf(const ConvertSettings& settings);

// The style of a pixel mode alone: coverage or monochrome, hinted as given.
GlyphStyle StyleOfPixelMode(PixelMode mode, Hinting hinting = Hinting::Normal);

// The whole pixels the outline adds on each side: its width rounded up.
std::int32_t OutlinePixels(const GlyphEffects& effects);

// Whether glyphs of the style can be drawn in colour: coverage, plain or
// composed with padding, outline and shadow; not one bit a pixel, fields or
// channels (glyph_mode.cpp, beside the choice of mode).
bool ColourFontsAllowed(const GlyphStyle& style);

// Whether glyphs of the style are drawn from outlines alone, so that a font
// of bitmap strikes only would bake every glyph empty: the multi-channel
// fields (glyph_mode.cpp).
bool NeedsOutlines(const GlyphStyle& style);

}  // namespace zep
