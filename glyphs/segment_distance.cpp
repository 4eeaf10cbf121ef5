#include "glyphs/segment_distance.h"

#include <algorithm>
#include <cmath>

namespace zep {
namespace {

constexpr double kPi = 3.14159265358979323846;

int SolveQuadratic(double a, double b, double c, double roots[2]) {
  if (std::abs(a) < 1e-14 * (std::abs(b) + std::abs(c)) || a == 0) {
    if (b == 0) return 0;
    roots[0] = -c / b;
    return 1;
  }
  const double discriminant = b * b - 4 * a * c;
  if (discriminant < 0) return 0;
  const double root = std::sqrt(discriminant);
  // The root that adds magnitudes first, the other from the product: no
  // cancellation either way.
  const double q = -0.5 * (b + (b >= 0 ? root : -root));
  if (q == 0) {
    roots[0] = 0;
    return 1;
  }
  roots[0] = q / a;
  roots[1] = c / q;
  return 2;
}

// Keeps the candidate nearer `from` in `best`, whose distance is squared
// until the search ends.
void Consider(const ShapeSegment& segment, ShapePoint from, double t, NearestPoint& best) {
  const ShapePoint point = PointAt(segment, t);
  const ShapePoint offset = point - from;
  const double squared = Dot(offset, offset);
  if (squared < best.distance) best = {squared, t, point};
}

NearestPoint EndsOnly(const ShapeSegment& segment, ShapePoint from, double t0, double t1) {
  const ShapePoint start = PointAt(segment, t0);
  NearestPoint best{Dot(start - from, start - from), t0, start};
  Consider(segment, from, t1, best);
  return best;
}

NearestPoint Finished(NearestPoint best) {
  best.distance = std::sqrt(best.distance);
  return best;
}

// Where the derivative of the squared distance vanishes: a cubic in t.
NearestPoint NearestOnQuadratic(const ShapeSegment& segment, ShapePoint from, double t0, double t1) {
  const ShapePoint a = segment.points[2] - 2 * segment.points[1] + segment.points[0];
  const ShapePoint b = segment.points[1] - segment.points[0];
  const ShapePoint w = segment.points[0] - from;
  double roots[3];
  const int count = SolveCubic(Dot(a, a), 3 * Dot(a, b), 2 * Dot(b, b) + Dot(a, w), Dot(b, w), roots);
  NearestPoint best = EndsOnly(segment, from, t0, t1);
  for (int i = 0; i < count; ++i) {
    if (roots[i] > t0 && roots[i] < t1) Consider(segment, from, roots[i], best);
  }
  return Finished(best);
}

// Newton's method on (B(t) - p) . B'(t) from evenly spread starts: a cubic's
// distance has at most three local minima, so starts a sixth of the
// parameter apart find the least.
NearestPoint NearestOnCubic(const ShapeSegment& segment, ShapePoint from, double t0, double t1) {
  constexpr int kStarts = 6;
  constexpr int kSteps = 8;
  NearestPoint best = EndsOnly(segment, from, t0, t1);
  for (int start = 0; start <= kStarts; ++start) {
    double t = t0 + (t1 - t0) * start / kStarts;
    for (int step = 0; step < kSteps; ++step) {
      const ShapePoint offset = PointAt(segment, t) - from;
      const ShapePoint first = DerivativeAt(segment, t);
      const double slope = Dot(first, first) + Dot(offset, SecondDerivativeAt(segment, t));
      if (!(slope > 0)) break;
      const double next = std::clamp(t - Dot(offset, first) / slope, t0, t1);
      if (next == t) break;
      t = next;
    }
    Consider(segment, from, t, best);
  }
  return Finished(best);
}

}  // namespace

int SolveCubic(double a, double b, double c, double d, double roots[3]) {
  const double scale = std::max({std::abs(b), std::abs(c), std::abs(d)});
  if (std::abs(a) <= 1e-12 * scale || a == 0) return SolveQuadratic(b, c, d, roots);
  // t = x - b / 3a turns it into x^3 + p x + q = 0.
  const double b3 = b / (3 * a);
  const double p = c / a - 3 * b3 * b3;
  const double q = 2 * b3 * b3 * b3 - b3 * c / a + d / a;
  const double discriminant = q * q / 4 + p * p * p / 27;
  int count = 0;
  if (discriminant > 0) {
    const double root = std::sqrt(discriminant);
    roots[count++] = std::cbrt(-q / 2 + root) + std::cbrt(-q / 2 - root) - b3;
  } else if (p == 0) {
    roots[count++] = -b3;
  } else {
    const double radius = 2 * std::sqrt(-p / 3);
    const double angle = std::acos(std::clamp(3 * q / (p * radius), -1.0, 1.0)) / 3;
    for (int k = 0; k < 3; ++k) roots[count++] = radius * std::cos(angle - 2 * kPi * k / 3) - b3;
  }
  // One Newton step each takes off what the closed form loses to rounding.
  for (int i = 0; i < count; ++i) {
    const double t = roots[i];
    const double slope = (3 * a * t + 2 * b) * t + c;
    if (slope != 0) roots[i] = t - (((a * t + b) * t + c) * t + d) / slope;
  }
  return count;
}

NearestPoint NearestOnSegment(const ShapeSegment& segment, ShapePoint from, double t0, double t1) {
  switch (segment.order) {
    case 2:
      return NearestOnQuadratic(segment, from, t0, t1);
    case 3:
      return NearestOnCubic(segment, from, t0, t1);
    default:
      return NearestOnLine(segment, from, t0, t1);
  }
}

}  // namespace zep
