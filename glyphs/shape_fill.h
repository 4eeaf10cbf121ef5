#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "glyphs/outline_shape.h"

namespace zep {

// Where a horizontal line crosses the outline, and which way the outline
// runs there (+1 upward, -1 downward).
struct Crossing {
  double x = 0;
  int direction = 0;
};

// Which points the shape fills, as FreeType fills it: by the winding of all
// its contours together under the shape's fill rule, so overlapping
// contours, contours drawn the other way round and self-intersections fill
// what the font shows.
class ShapeFill {
 public:
  explicit ShapeFill(const Shape& shape);

  // The crossings of the line at height y, sorted by x. A crossing is
  // counted on the lower end of each piece that rises or falls, so a line
  // through a vertex counts it once and a line touching a peak not at all.
  void CrossingsAt(double y, std::vector<Crossing>& crossings) const;

  bool Inside(ShapePoint point) const;
  bool Filled(int winding) const { return rule_ == FillRule::NonZero ? winding != 0 : (winding & 1) != 0; }

 private:
  // A part of a segment along which y only rises or only falls.
  struct Piece {
    ShapeSegment segment;  // the whole segment
    double t0, t1;         // the part
    double low, high;      // its y range
    int direction;
  };
  // Each piece's y range and the x range of its control points, beside it,
  // so that Inside scans them alone and solves for few crossings.
  struct Reach {
    double low, high;
    double left, right;
    int direction;
  };
  std::vector<Piece> pieces_;
  std::vector<Reach> reaches_;
  FillRule rule_;
};

// The part of a segment that bounds the filled shape: filled on one side,
// empty on the other. Parts of contours inside other contours (or on both
// sides of which the shape is filled) are no edge of it and draw no
// distance.
struct BoundarySpan {
  std::size_t contour = 0;
  std::size_t segment = 0;
  double t0 = 0;
  double t1 = 1;
  bool filledOnLeft = true;  // seen along the segment's direction
};

// The boundary spans of every segment, in contour and segment order.
std::vector<BoundarySpan> BoundarySpansOf(const Shape& shape, const ShapeFill& fill);

// How many pairs of segments whose boxes meet, and how many points where
// segments cross, a shape may have.
struct CrossingBudget {
  std::size_t meetingPairs;
  std::size_t cuts;
};

// Whether the shape's segments meet and cross within `budget`: the
// boundary spans' work grows with both (each span asks the fill which side
// it bounds), and the answer costs no more than the budget's own work.
bool CrossingsWithin(const Shape& shape, const CrossingBudget& budget);

// The boundary spans when the shape's segments meet and cross within
// `budget`; nothing, found at the budget's cost, when they do not.
std::optional<std::vector<BoundarySpan>> BoundarySpansWithin(const Shape& shape, const ShapeFill& fill,
                                                             const CrossingBudget& budget);

}  // namespace zep
