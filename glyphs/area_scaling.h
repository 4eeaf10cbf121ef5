#pragma once

#include <cstdint>
#include <vector>

namespace zep {

// Pixels of four 8-bit channels, rows from the top, no padding. The scaling
// treats the channels alike, so the order (RGBA or BGRA) is the caller's.
struct FourChannelImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4
};

// The image scaled by numerator / denominator with an area filter: each
// pixel of the result is the mean of the source over the square it covers
// (the source's top left corner staying in place, nothing beyond its edges),
// rounded to nearest. The result is the source's size scaled and rounded up.
// The values must be premultiplied by alpha, so that a transparent pixel adds
// nothing to an edge's colour and edges keep no dark fringe. Exact: integer
// sums over a grid both pixel sizes divide. Numerator and denominator lie in
// 1..65535.
FourChannelImage AreaScaled(const FourChannelImage& source, std::uint32_t numerator, std::uint32_t denominator);

// Premultiplied pixels made straight, as PNG stores them, rounded to nearest;
// a pixel of alpha 0 keeps colour 0. In place.
void Unpremultiply(FourChannelImage& image);

// Gives each transparent pixel next to a visible one the mean colour of its
// visible neighbours (of the eight around it), alpha staying 0, so that an
// engine filtering straight pixels across a glyph's edge blends towards the
// edge's own colour, not towards black. In place, on straight pixels.
void BleedIntoTransparent(FourChannelImage& image);

}  // namespace zep
