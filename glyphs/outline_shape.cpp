/*
 * Evaluates, splits, bounds and filters Bezier segments of one to three orders. The order picks
 * the polynomial, and loops over control points stop at index order, so it must stay within 1 to 3
 * for the four-point arrays. Directions come from the first derivative and fall back to control
 * points, the second derivative and the chord; sub-segments come from repeated splitting. The
 * functions share no state and return new values, so they can be called in any order.
 */
#include "glyphs/outline_shape.h"

#include <algorithm>
#include <cmath>

namespace zep {

namespace {

ShapePoint Mix(ShapePoint a, ShapePoint b, double t) { return a + t * (b - a); }

// De Casteljau's construction at t: the control points of the part before t
// into `before` (order + 1 points) and of the part after it into `after`.
void SplitAt(const ShapeSegment& segment, double t, ShapePoint* before, ShapePoint* after) {
  ShapePoint work[4];
  std::copy(segment.points, segment.points + segment.order + 1, work);
  // Both outer points are read before the inner loop overwrites them. For x values 0, 4, 4 at t =
  // 0.5 the levels are (0, 4, 4), (2, 4) and (3), giving before 0, 2, 3 and after 3, 4, 4.
  for (int level = 0; level <= segment.order; ++level) {
    before[level] = work[0];
    after[segment.order - level] = work[segment.order - level];
    for (int i = 0; i < segment.order - level; ++i) work[i] = Mix(work[i], work[i + 1], t);
  }
}

bool AllAt(const ShapeSegment& segment, ShapePoint point) {
  for (int i = 0; i <= segment.order; ++i) {
    if (segment.points[i].x != point.x || segment.points[i].y != point.y) return false;
  }
  return true;
}

}  // namespace

ShapePoint PointAt(const ShapeSegment& segment, double t) {
  const ShapePoint* p = segment.points;
  const double s = 1 - t;
  switch (segment.order) {
    case 2:
      return s * s * p[0] + 2 * s * t * p[1] + t * t * p[2];
    case 3:
      return s * s * s * p[0] + 3 * s * s * t * p[1] + 3 * s * t * t * p[2] + t * t * t * p[3];
    default:
      return Mix(p[0], p[1], t);
  }
}

ShapePoint DerivativeAt(const ShapeSegment& segment, double t) {
  const ShapePoint* p = segment.points;
  const double s = 1 - t;
  switch (segment.order) {
    case 2:
      return 2 * (s * (p[1] - p[0]) + t * (p[2] - p[1]));
    case 3:
      return 3 * (s * s * (p[1] - p[0]) + 2 * s * t * (p[2] - p[1]) + t * t * (p[3] - p[2]));
    default:
      return p[1] - p[0];
  }
}

ShapePoint SecondDerivativeAt(const ShapeSegment& segment, double t) {
  const ShapePoint* p = segment.points;
  switch (segment.order) {
    case 2:
      return 2 * (p[2] - 2 * p[1] + p[0]);
    case 3:
      return 6 * ((1 - t) * (p[2] - 2 * p[1] + p[0]) + t * (p[3] - 2 * p[2] + p[1]));
    default:
      return {};
  }
}

ShapePoint DirectionAt(const ShapeSegment& segment, double t) {
  const ShapePoint derivative = DerivativeAt(segment, t);
  const ShapePoint chord = segment.End() - segment.Start();
  // The floor of 1 keeps the threshold above zero when start and end coincide, as on a closed
  // loop.
  const double scale = std::max({std::abs(chord.x), std::abs(chord.y), 1.0});
  if (Length(derivative) > 1e-9 * scale) return derivative;
  // A vanishing derivative: at an end, the nearest control point apart from
  // it sets the direction; inside (a cusp), the second derivative does.
  if (t <= 0 || t >= 1) {
    const ShapePoint end = t <= 0 ? segment.Start() : segment.End();
    for (int step = 1; step <= segment.order; ++step) {
      const ShapePoint other = segment.points[t <= 0 ? step : segment.order - step];
      if (other.x != end.x || other.y != end.y) return t <= 0 ? other - end : end - other;
    }
  }
  // Just past a cusp the curve leaves along the second derivative: x values 0, 4, 0 stop at t =
  // 0.5 and give -16, the way back.
  const ShapePoint second = SecondDerivativeAt(segment, t);
  if (Length(second) > 0) return second;
  return chord;
}

ShapeSegment PartOf(const ShapeSegment& segment, double t0, double t1) {
  ShapeSegment part = segment;
  if (t0 <= 0 && t1 >= 1) return part;
  ShapePoint before[4];
  ShapePoint after[4];
  SplitAt(segment, t1, before, after);
  ShapeSegment head = segment;
  std::copy(before, before + segment.order + 1, head.points);
  if (t0 <= 0) return head;
  // The head spans 0 to t1 of the original, so t0 is rescaled to it: the part from 0.25 to 0.75
  // cuts the head at 1/3.
  SplitAt(head, t1 > 0 ? t0 / t1 : 0, before, after);
  std::copy(after, after + segment.order + 1, part.points);
  return part;
}

// The box can be larger than the curve: (0, 0), (5, 10), (10, 0) gives top 10, though the curve
// peaks at 5.
ShapeBox BoxOf(const ShapeSegment& segment) {
  ShapeBox box{segment.points[0].x, segment.points[0].y, segment.points[0].x, segment.points[0].y};
  for (int i = 1; i <= segment.order; ++i) {
    box.left = std::min(box.left, segment.points[i].x);
    box.right = std::max(box.right, segment.points[i].x);
    box.bottom = std::min(box.bottom, segment.points[i].y);
    box.top = std::max(box.top, segment.points[i].y);
  }
  return box;
}

Shape WithoutDegenerateParts(const Shape& shape) {
  Shape kept;
  kept.fill = shape.fill;
  for (const ShapeContour& contour : shape.contours) {
    ShapeContour drawn;
    for (const ShapeSegment& segment : contour.segments) {
      const bool finite = std::all_of(segment.points, segment.points + segment.order + 1,
                                      [](ShapePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); });
      // All control points are compared, so a loop that ends where it starts is kept. Dropping a
      // one-point segment leaves its neighbours joined.
      if (finite && !AllAt(segment, segment.Start())) drawn.segments.push_back(segment);
    }
    if (!drawn.segments.empty()) kept.contours.push_back(std::move(drawn));
  }
  return kept;
}

}  // namespace zep
