#include "glyphs/edge_colouring.h"

#include <cmath>

namespace zep {
namespace {

constexpr double kCornerSine = 0.15;  // sin(8.6 degrees)
constexpr std::uint8_t kCycle[3] = {kCyan, kMagenta, kYellow};

ShapePoint Unit(ShapePoint direction) {
  const double length = Length(direction);
  return length > 0 ? (1 / length) * direction : direction;
}

// The indices of the segments that start at a corner.
std::vector<std::size_t> CornersOf(const ShapeContour& contour) {
  std::vector<std::size_t> corners;
  const std::size_t count = contour.segments.size();
  for (std::size_t i = 0; i < count; ++i) {
    const ShapeSegment& previous = contour.segments[(i + count - 1) % count];
    if (IsCorner(DirectionAt(previous, 1), DirectionAt(contour.segments[i], 0))) corners.push_back(i);
  }
  return corners;
}

// Each segment in three parts of its own.
ShapeContour SplitInThirds(const ShapeContour& contour) {
  ShapeContour split;
  for (const ShapeSegment& segment : contour.segments) {
    split.segments.push_back(PartOf(segment, 0, 1.0 / 3));
    split.segments.push_back(PartOf(segment, 1.0 / 3, 2.0 / 3));
    split.segments.push_back(PartOf(segment, 2.0 / 3, 1));
  }
  return split;
}

// One corner: starting there, a first run cyan, a middle one white, a last
// one yellow; cyan and yellow meet at the corner and share only green.
void ColourTeardrop(ShapeContour& contour, std::size_t corner, std::vector<std::uint8_t>& colours) {
  ShapeContour rotated;
  for (std::size_t i = 0; i < contour.segments.size(); ++i) {
    rotated.segments.push_back(contour.segments[(corner + i) % contour.segments.size()]);
  }
  if (rotated.segments.size() < 3) rotated = SplitInThirds(rotated);
  contour = rotated;
  const std::size_t count = contour.segments.size();
  colours.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t third = 3 * i / count;
    colours[i] = third == 0 ? kCyan : (third == 1 ? kWhite : kYellow);
  }
}

// Corners cut the contour into runs; each run takes the next colour of the
// cycle, and the last one, which meets the first, one unlike both its
// neighbours.
void ColourRuns(const std::vector<std::size_t>& corners, std::size_t count, std::vector<std::uint8_t>& colours) {
  colours.assign(count, kWhite);
  const std::size_t runs = corners.size();
  for (std::size_t run = 0; run < runs; ++run) {
    std::uint8_t colour = kCycle[run % 3];
    if (run == runs - 1 && run % 3 == 0) colour = kCycle[1];
    for (std::size_t i = corners[run]; i != corners[(run + 1) % runs]; i = (i + 1) % count) colours[i] = colour;
  }
}

}  // namespace

bool IsCorner(ShapePoint incoming, ShapePoint outgoing) {
  const ShapePoint a = Unit(incoming);
  const ShapePoint b = Unit(outgoing);
  return Dot(a, b) <= 0 || std::abs(Cross(a, b)) > kCornerSine;
}

ColouredShape ColourEdges(const Shape& shape) {
  ColouredShape coloured;
  coloured.shape.fill = shape.fill;
  for (const ShapeContour& original : shape.contours) {
    ShapeContour contour = original;
    std::vector<std::uint8_t> colours;
    const std::vector<std::size_t> corners = CornersOf(contour);
    if (corners.empty()) {
      colours.assign(contour.segments.size(), kWhite);
    } else if (corners.size() == 1) {
      ColourTeardrop(contour, corners[0], colours);
    } else {
      ColourRuns(corners, contour.segments.size(), colours);
    }
    coloured.shape.contours.push_back(std::move(contour));
    coloured.colours.push_back(std::move(colours));
  }
  return coloured;
}

}  // namespace zep
