#pragma once

#include "glyphs/outline_shape.h"

namespace zep {

// The point of a segment nearest to another point.
struct NearestPoint {
  double distance = 0;  // pixels, >= 0
  double t = 0;         // parameter of the nearest point
  ShapePoint point;
};

// The nearest point to `from` on the part of line `segment` between
// parameters t0 <= t1 (inline: the fields ask it for most texels).
inline NearestPoint NearestOnLine(const ShapeSegment& segment, ShapePoint from, double t0 = 0, double t1 = 1) {
  const ShapePoint along = segment.points[1] - segment.points[0];
  const double squared = Dot(along, along);
  double t = squared > 0 ? Dot(from - segment.points[0], along) / squared : t0;
  t = t < t0 ? t0 : (t > t1 ? t1 : t);
  const ShapePoint point = segment.points[0] + t * along;
  return {Length(point - from), t, point};
}

// The nearest point to `from` on the part of `segment` between parameters
// t0 <= t1, exact for lines and quadratics (the roots of a cubic), within
// 1e-6 pixels for cubics (Newton's method from several starts).
NearestPoint NearestOnSegment(const ShapeSegment& segment, ShapePoint from, double t0 = 0, double t1 = 1);

// The real roots of a t^3 + b t^2 + c t + d = 0 (lower orders when the
// leading coefficients vanish) into `roots`; returns how many (0..3).
int SolveCubic(double a, double b, double c, double d, double roots[3]);

}  // namespace zep
