#pragma once

#include <cstdint>
#include <vector>

#include "glyphs/outline_shape.h"

namespace zep {

// The channels an edge draws its distance into: bit 0 red, 1 green, 2 blue.
enum EdgeColour : std::uint8_t {
  kRed = 1,
  kGreen = 2,
  kBlue = 4,
  kYellow = kRed | kGreen,
  kMagenta = kRed | kBlue,
  kCyan = kGreen | kBlue,
  kWhite = kRed | kGreen | kBlue,
};

// A shape whose every segment has a colour, contour by contour.
struct ColouredShape {
  Shape shape;
  std::vector<std::vector<std::uint8_t>> colours;  // [contour][segment]
};

// Whether the outline turns sharply where `incoming` (the direction at the
// end of one segment) meets `outgoing` (at the start of the next): by more
// than about 8.6 degrees, or back on itself.
bool IsCorner(ShapePoint incoming, ShapePoint outgoing);

// Colours the edges for a multi-channel field: the two edges that meet at a
// corner each have a channel the other lacks (they share one), so the
// median of the three channels keeps the corner sharp. A contour without a
// corner is white. A contour with one corner has its edges split where
// needed into three runs (two colours and white between them).
ColouredShape ColourEdges(const Shape& shape);

}  // namespace zep
