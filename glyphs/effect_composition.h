#pragma once

#include <cstdint>
#include <vector>

#include "texture/bitmap_view.h"
#include "texture/texture_image.h"

namespace zep {

// Coverage 0..255 per pixel, rows from the top, no padding.
struct CoverageLayer {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> values;
};

// A transparent layer of the given size.
CoverageLayer EmptyLayer(std::uint32_t width, std::uint32_t height);

// Puts the coverage of `bitmap` (a set monochrome bit is 255) into `layer`
// with the bitmap's top left corner at (x, y), keeping the larger value
// where both have one; what falls outside the layer is left out.
void PlaceCoverage(const BitmapView& bitmap, std::int32_t x, std::int32_t y, CoverageLayer& layer);

// The layer grown by `radius` pixels in every direction: each pixel the
// largest value within that distance. For glyphs that have no outline to
// stroke (bitmap fonts).
CoverageLayer DilatedLayer(const CoverageLayer& layer, std::int32_t radius);

// The layer moved by (dx, dy); what moves out is lost, what comes in is empty.
CoverageLayer ShiftedLayer(const CoverageLayer& layer, std::int32_t dx, std::int32_t dy);

// Blurs the layer in place with a separable Gaussian of `radius` pixels
// (sigma half the radius), rounded to nearest; nothing for a radius of 0.
// Pixels beyond the edges count as empty.
void BlurLayer(CoverageLayer& layer, std::int32_t radius);

// The layers of a composed glyph, all of one size; an empty `values` is a
// layer that is not there.
struct EffectLayers {
  CoverageLayer glyph;    // drawn white, on top
  CoverageLayer outline;  // drawn in the outline colour under the glyph
  CoverageLayer shadow;   // drawn in the shadow colour under both
  Color outlineColor;
  Color shadowColor;
};

// RGBA pixels, 4 bytes each: the glyph (white) over the outline over the
// shadow, straight (not premultiplied) alpha, rounded to nearest. A pixel
// nothing covers has alpha 0 and the colour of the lowest layer there is, so
// linear filtering at a glyph's edge blends towards that colour.
std::vector<std::uint8_t> ComposeColours(const EffectLayers& layers);
// The same with the glyph in its own colours: `glyphColours` holds a straight
// RGBA pixel for each pixel of the glyph layer (its alpha is the glyph
// layer's coverage, and is not read).
std::vector<std::uint8_t> ComposeColours(const EffectLayers& layers, const std::vector<std::uint8_t>& glyphColours);

// RGBA pixels, 4 bytes each: the glyph's coverage in red, the outline's in
// alpha (never below the glyph's), green and blue 0.
std::vector<std::uint8_t> ComposeChannels(const EffectLayers& layers);

}  // namespace zep
