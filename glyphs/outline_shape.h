#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace zep {

// A glyph's outline as plain geometry, in pixels, y upward as in the font.
// The distance fields work on it alone; only `freetype_shape` knows where
// it comes from.
struct ShapePoint {
  double x = 0;
  double y = 0;
};

// A line (order 1), a quadratic (2) or a cubic (3) Bezier segment: its
// order + 1 control points, from start to end.
struct ShapeSegment {
  int order = 1;
  ShapePoint points[4];

  ShapePoint Start() const { return points[0]; }
  ShapePoint End() const { return points[order]; }
};

struct ShapeContour {
  std::vector<ShapeSegment> segments;  // end to start, the last ends where the first starts
};

enum class FillRule { NonZero, EvenOdd };

struct Shape {
  std::vector<ShapeContour> contours;
  FillRule fill = FillRule::NonZero;
};

inline ShapePoint operator+(ShapePoint a, ShapePoint b) { return {a.x + b.x, a.y + b.y}; }
inline ShapePoint operator-(ShapePoint a, ShapePoint b) { return {a.x - b.x, a.y - b.y}; }
inline ShapePoint operator*(double scale, ShapePoint a) { return {scale * a.x, scale * a.y}; }
inline double Dot(ShapePoint a, ShapePoint b) { return a.x * b.x + a.y * b.y; }
inline double Cross(ShapePoint a, ShapePoint b) { return a.x * b.y - a.y * b.x; }  // > 0: b points left of a
inline double Length(ShapePoint a) { return std::sqrt(a.x * a.x + a.y * a.y); }

// The point at parameter t (0..1) and the derivatives there.
ShapePoint PointAt(const ShapeSegment& segment, double t);
ShapePoint DerivativeAt(const ShapeSegment& segment, double t);
ShapePoint SecondDerivativeAt(const ShapeSegment& segment, double t);

// The direction of travel at t: the derivative, or where it vanishes (a
// cusp, a control point on an end point) the direction toward the next
// distinct control point. (0, 0) only for a segment of one point.
ShapePoint DirectionAt(const ShapeSegment& segment, double t);

// The part of the segment between parameters t0 and t1, as a segment of
// the same order.
ShapeSegment PartOf(const ShapeSegment& segment, double t0, double t1);

// The box of the control points, which holds the segment.
struct ShapeBox {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
};
ShapeBox BoxOf(const ShapeSegment& segment);

// The shape without what draws nothing: segments whose control points all
// coincide, contours left without a segment. Quadratic and cubic segments
// whose controls lie on the chord stay as they are.
Shape WithoutDegenerateParts(const Shape& shape);

}  // namespace zep
