/*
 * Works out which points a shape fills and which parts of its segments bound the filled area. The
 * ShapeFill constructor cuts each segment into pieces along which y only rises or only falls, and
 * CrossingsAt and Inside look up those pieces by height. The boundary search cuts segments where
 * others meet them, then asks Inside on both sides of each part and keeps the parts with different
 * answers. The ShapeFill handed to it has to be built from the same shape, which must stay
 * unchanged while the search points into it.
 */
#include "glyphs/shape_fill.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "glyphs/segment_distance.h"

namespace zep {
namespace {

// Coefficients of y(t) from the highest power down, padded to four.
void PowersOfY(const ShapeSegment& segment, double coefficients[4]) {
  const double* y = nullptr;
  double values[4];
  for (int i = 0; i <= segment.order; ++i) values[i] = segment.points[i].y;
  y = values;
  switch (segment.order) {
    case 3:
      coefficients[0] = -y[0] + 3 * y[1] - 3 * y[2] + y[3];
      coefficients[1] = 3 * y[0] - 6 * y[1] + 3 * y[2];
      coefficients[2] = 3 * (y[1] - y[0]);
      break;
    case 2:
      coefficients[0] = 0;
      coefficients[1] = y[0] - 2 * y[1] + y[2];
      coefficients[2] = 2 * (y[1] - y[0]);
      break;
    default:
      coefficients[0] = 0;
      coefficients[1] = 0;
      coefficients[2] = y[1] - y[0];
      break;
  }
  coefficients[3] = y[0];
}

// The parameters in (0, 1) where y stops rising or falling, ascending.
std::vector<double> TurnsOfY(const ShapeSegment& segment) {
  double c[4];
  PowersOfY(segment, c);
  double roots[3];
  // y stops where its derivative 3c0 t^2 + 2c1 t + c2 is zero, so the cubic solver gets a leading
  // 0. For a quadratic with y values 0, 1, 0 the derivative is -4t + 2 and the turn is at 0.5.
  const int count = SolveCubic(0, 3 * c[0], 2 * c[1], c[2], roots);
  std::vector<double> turns;
  for (int i = 0; i < count; ++i) {
    if (roots[i] > 1e-9 && roots[i] < 1 - 1e-9) turns.push_back(roots[i]);
  }
  std::sort(turns.begin(), turns.end());
  return turns;
}

// The parameter in [t0, t1] where y(t) = y on a piece along which y is
// monotone: the polynomial's root there; where rounding loses it (a root
// at a tangent, where the line only touches), halving the piece finds it.
double ParameterAtHeight(const ShapeSegment& segment, double t0, double t1, double y) {
  double c[4];
  PowersOfY(segment, c);
  double roots[3];
  const int count = SolveCubic(c[0], c[1], c[2], c[3] - y, roots);
  for (int i = 0; i < count; ++i) {
    if (roots[i] >= t0 - 1e-9 && roots[i] <= t1 + 1e-9) return std::clamp(roots[i], t0, t1);
  }
  const bool rising = PointAt(segment, t1).y > PointAt(segment, t0).y;
  double low = t0;
  double high = t1;
  for (int step = 0; step < 48; ++step) {
    const double middle = (low + high) / 2;
    // Keeps the half that still holds the height, for either direction. On a piece falling from 10
    // to 0 with y = 4, a middle height of 5 is not below 4, which equals rising = false, so low
    // moves up. After 48 halvings the interval is 2^-48 of the piece.
    if ((PointAt(segment, middle).y < y) == rising) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return (low + high) / 2;
}

}  // namespace

ShapeFill::ShapeFill(const Shape& shape) : rule_(shape.fill) {
  for (const ShapeContour& contour : shape.contours) {
    for (const ShapeSegment& segment : contour.segments) {
      std::vector<double> cuts = TurnsOfY(segment);
      cuts.insert(cuts.begin(), 0.0);
      cuts.push_back(1.0);
      for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // The outer ends use the stored end points, not evaluated ones, so two segments that store
        // the same joint get exactly the same height there. The half-open tests in CrossingsAt and
        // Inside depend on this: a rounding difference could count the joint twice or not at all.
        const double y0 = i == 0 ? segment.Start().y : PointAt(segment, cuts[i]).y;
        const double y1 = i + 2 == cuts.size() ? segment.End().y : PointAt(segment, cuts[i + 1]).y;
        if (y0 == y1) continue;  // level: no line crosses it
        pieces_.push_back({segment, cuts[i], cuts[i + 1], std::min(y0, y1), std::max(y0, y1), y1 > y0 ? 1 : -1});
        // pieces_ and reaches_ grow in step, since Inside uses one index for both.
        const ShapeBox box = BoxOf(PartOf(segment, cuts[i], cuts[i + 1]));
        reaches_.push_back({pieces_.back().low, pieces_.back().high, box.left, box.right, pieces_.back().direction});
      }
    }
  }
}

void ShapeFill::CrossingsAt(double y, std::vector<Crossing>& crossings) const {
  crossings.clear();
  for (const Piece& piece : pieces_) {
    // With pieces over 0 to 5 and 5 to 9, a line at y = 5 crosses only the second. At a valley
    // both pieces count, and their opposite directions cancel.
    if (y < piece.low || y >= piece.high) continue;
    double x;
    if (piece.segment.order == 1) {
      const ShapePoint a = piece.segment.points[0];
      const ShapePoint b = piece.segment.points[1];
      x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    } else {
      x = PointAt(piece.segment, ParameterAtHeight(piece.segment, piece.t0, piece.t1, y)).x;
    }
    crossings.push_back({x, piece.direction});
  }
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
}

// Sums the directions of the crossings strictly left of the point. In a square from 0 to 10 drawn
// counterclockwise, the point (5, 5) has only the falling left edge on its left, so the winding is
// -1 and either fill rule fills it.
bool ShapeFill::Inside(ShapePoint point) const {
  int winding = 0;
  for (std::size_t i = 0; i < reaches_.size(); ++i) {
    const Reach& reach = reaches_[i];
    if (point.y < reach.low || point.y >= reach.high) continue;
    // Quick answers from the piece's box before its crossing is solved.
    if (reach.right < point.x) {
      winding += reach.direction;
      continue;
    }
    if (reach.left >= point.x) continue;
    const Piece& piece = pieces_[i];
    double x;
    if (piece.segment.order == 1) {
      const ShapePoint a = piece.segment.points[0];
      const ShapePoint b = piece.segment.points[1];
      x = a.x + (b.x - a.x) * (point.y - a.y) / (b.y - a.y);
    } else {
      x = PointAt(piece.segment, ParameterAtHeight(piece.segment, piece.t0, piece.t1, point.y)).x;
    }
    if (x < point.x) winding += piece.direction;
  }
  return Filled(winding);
}

namespace {

constexpr double kSmallest = 1.0 / 4096;  // pixels: parts this small are where two segments cross
constexpr int kMaxCutsPerPair = 64;       // coincident segments "cross" all along; enough to find their ends

bool BoxesMeet(const ShapeBox& a, const ShapeBox& b) {
  // Touching boxes count as meeting; a level or upright line has a box of no thickness and could
  // otherwise be missed.
  return a.left <= b.right && b.left <= a.right && a.bottom <= b.top && b.bottom <= a.top;
}

double SizeOf(const ShapeBox& box) { return std::max(box.right - box.left, box.top - box.bottom); }

// The parameters of `a` (within [a0, a1] of the whole) where it meets `b`,
// by halving both while their boxes meet.
void CutsWhereTheyMeet(const ShapeSegment& a, double a0, double a1, const ShapeSegment& b, int depth,
                       std::vector<double>& cuts, int& budget) {
  if (budget <= 0) return;
  const ShapeBox boxA = BoxOf(a);
  const ShapeBox boxB = BoxOf(b);
  if (!BoxesMeet(boxA, boxB)) return;
  // Both boxes have to be small before the middle of a's interval is taken as the cut. The depth
  // limit ends the recursion where rounding keeps a box from shrinking.
  if ((SizeOf(boxA) < kSmallest && SizeOf(boxB) < kSmallest) || depth > 40) {
    cuts.push_back((a0 + a1) / 2);
    --budget;
    return;
  }
  const double middle = (a0 + a1) / 2;
  // PartOf takes parameters of the part it is given, while a0, middle and a1 stay parameters of
  // the whole segment. Nothing is tracked for b, because the cuts are wanted on a alone.
  const ShapeSegment a1st = PartOf(a, 0, 0.5);
  const ShapeSegment a2nd = PartOf(a, 0.5, 1);
  const ShapeSegment b1st = PartOf(b, 0, 0.5);
  const ShapeSegment b2nd = PartOf(b, 0.5, 1);
  CutsWhereTheyMeet(a1st, a0, middle, b1st, depth + 1, cuts, budget);
  CutsWhereTheyMeet(a1st, a0, middle, b2nd, depth + 1, cuts, budget);
  CutsWhereTheyMeet(a2nd, middle, a1, b1st, depth + 1, cuts, budget);
  CutsWhereTheyMeet(a2nd, middle, a1, b2nd, depth + 1, cuts, budget);
}

// Where the line from p to q crosses `segment`, as parameters of the
// segment: the roots of the line's equation along it.
void CutsByLine(const ShapeSegment& segment, ShapePoint p, ShapePoint q, std::vector<double>& cuts) {
  const ShapePoint along = q - p;
  const double squared = Dot(along, along);
  if (squared == 0) return;
  // Distance from the line, as a polynomial in t: the control points'
  // distances in the Bernstein basis turned into powers.
  double d[4];
  // Each value is the distance from the line times the line's length, which leaves the roots where
  // they are. Quadratic values 1, -1, 1 give 4t^2 - 4t + 1: the line touches the segment at t =
  // 0.5.
  for (int i = 0; i <= segment.order; ++i) d[i] = Cross(along, segment.points[i] - p);
  double c[4] = {0, 0, 0, 0};
  switch (segment.order) {
    case 3:
      c[0] = -d[0] + 3 * d[1] - 3 * d[2] + d[3];
      c[1] = 3 * d[0] - 6 * d[1] + 3 * d[2];
      c[2] = 3 * (d[1] - d[0]);
      break;
    case 2:
      c[1] = d[0] - 2 * d[1] + d[2];
      c[2] = 2 * (d[1] - d[0]);
      break;
    default:
      c[2] = d[1] - d[0];
      break;
  }
  c[3] = d[0];
  double roots[3];
  const int count = SolveCubic(c[0], c[1], c[2], c[3], roots);
  for (int i = 0; i < count; ++i) {
    if (roots[i] < -1e-9 || roots[i] > 1 + 1e-9) continue;
    // The roots belong to the endless line, so the point is projected onto it: 0 is p, 1 is q, and
    // a root beyond either is no meeting of the two segments.
    const double along_line = Dot(PointAt(segment, roots[i]) - p, along) / squared;
    if (along_line >= -1e-9 && along_line <= 1 + 1e-9) cuts.push_back(std::clamp(roots[i], 0.0, 1.0));
  }
}

void AddCuts(const ShapeSegment& segment, const ShapeSegment& other, std::vector<double>& cuts) {
  if (other.order == 1) {
    CutsByLine(segment, other.points[0], other.points[1], cuts);
    return;
  }
  int budget = kMaxCutsPerPair;
  CutsWhereTheyMeet(segment, 0, 1, other, 0, cuts, budget);
}

struct Located {
  std::size_t contour;
  std::size_t index;
  const ShapeSegment* segment;
  ShapeBox box;
};

// The joint of neighbouring segments needs no cut, as AddSpansOf adds 0 and 1 to each list. The
// remainder closes the contour: with 4 segments, 3 and 0 are neighbours.
bool Adjacent(const Located& a, const Located& b, const Shape& shape) {
  if (a.contour != b.contour) return false;
  const std::size_t count = shape.contours[a.contour].segments.size();
  return (a.index + 1) % count == b.index || (b.index + 1) % count == a.index;
}

// Which side of the segment the shape fills just off the point at t.
BoundarySpan SpanOfPart(const Located& located, const ShapeFill& fill, double t0, double t1, bool& boundary) {
  const double t = (t0 + t1) / 2;
  const ShapePoint point = PointAt(*located.segment, t);
  const ShapePoint direction = DirectionAt(*located.segment, t);
  const double length = Length(direction);
  boundary = false;
  if (length == 0) return {};
  // At least 1/1024 pixel, and more once the coordinates add up to about 976,563, so that rounding
  // does not swallow the step off the segment.
  const double step = std::max(1.0 / 1024, 1e-9 * (std::abs(point.x) + std::abs(point.y)));
  const ShapePoint left{-direction.y / length * step, direction.x / length * step};
  const bool filledLeft = fill.Inside(point + left);
  const bool filledRight = fill.Inside(point - left);
  boundary = filledLeft != filledRight;
  return {located.contour, located.index, t0, t1, filledLeft};
}

void AddSpansOf(const Located& located, std::vector<double> cuts, const ShapeFill& fill,
                std::vector<BoundarySpan>& spans) {
  cuts.push_back(0);
  cuts.push_back(1);
  std::sort(cuts.begin(), cuts.end());
  std::vector<double> kept;
  for (const double cut : cuts) {
    if (kept.empty() || cut - kept.back() > 1e-7) kept.push_back(cut);
  }
  // The end 1 may just have been dropped as too close to the cut before it: 0, 0.4, 0.99999999, 1
  // keeps three values, and the last becomes 1 so that the spans still reach the end.
  kept.back() = 1;
  for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
    bool boundary = false;
    const BoundarySpan span = SpanOfPart(located, fill, kept[i], kept[i + 1], boundary);
    if (!boundary) continue;
    // Joins parts that a cut split without changing the filled side. The exact comparison of t
    // works because both come from the same kept value.
    if (!spans.empty() && spans.back().contour == span.contour && spans.back().segment == span.segment &&
        spans.back().t1 == span.t0 && spans.back().filledOnLeft == span.filledOnLeft) {
      spans.back().t1 = span.t1;
    } else {
      spans.push_back(span);
    }
  }
}

}  // namespace

namespace {

std::vector<Located> LocatedSegments(const Shape& shape) {
  std::vector<Located> segments;
  for (std::size_t c = 0; c < shape.contours.size(); ++c) {
    for (std::size_t s = 0; s < shape.contours[c].segments.size(); ++s) {
      const ShapeSegment& segment = shape.contours[c].segments[s];
      segments.push_back({c, s, &segment, BoxOf(segment)});
    }
  }
  return segments;
}

// Where each segment is cut by the others it meets (those whose boxes
// meet, found by a sweep across x): false, part way, when more than
// `budget` allows.
bool CutsOfSegments(const Shape& shape, const std::vector<Located>& segments, const CrossingBudget& budget,
                    std::vector<std::vector<double>>& cuts) {
  cuts.assign(segments.size(), {});
  std::vector<std::size_t> byLeft(segments.size());
  for (std::size_t i = 0; i < byLeft.size(); ++i) byLeft[i] = i;
  std::sort(byLeft.begin(), byLeft.end(),
            [&](std::size_t a, std::size_t b) { return segments[a].box.left < segments[b].box.left; });
  std::size_t pairs = 0;
  std::size_t found = 0;
  for (std::size_t k = 0; k < byLeft.size(); ++k) {
    const Located& a = segments[byLeft[k]];
    // Sorted by left edge, so the first box that starts beyond a's right edge ends the search for
    // a.
    for (std::size_t j = k + 1; j < byLeft.size() && segments[byLeft[j]].box.left <= a.box.right; ++j) {
      const Located& b = segments[byLeft[j]];
      if (!BoxesMeet(a.box, b.box) || Adjacent(a, b, shape)) continue;
      std::vector<double>& ofA = cuts[byLeft[k]];
      std::vector<double>& ofB = cuts[byLeft[j]];
      const std::size_t before = ofA.size() + ofB.size();
      AddCuts(*a.segment, *b.segment, ofA);
      AddCuts(*b.segment, *a.segment, ofB);
      found += ofA.size() + ofB.size() - before;
      // Checked after the pair is cut, so a shape that uses exactly the budget passes.
      if (++pairs > budget.meetingPairs || found > budget.cuts) return false;
    }
  }
  return true;
}

}  // namespace

bool CrossingsWithin(const Shape& shape, const CrossingBudget& budget) {
  std::vector<std::vector<double>> cuts;
  return CutsOfSegments(shape, LocatedSegments(shape), budget, cuts);
}

std::optional<std::vector<BoundarySpan>> BoundarySpansWithin(const Shape& shape, const ShapeFill& fill,
                                                             const CrossingBudget& budget) {
  const std::vector<Located> segments = LocatedSegments(shape);
  std::vector<std::vector<double>> cuts;
  if (!CutsOfSegments(shape, segments, budget, cuts)) return std::nullopt;
  std::vector<BoundarySpan> spans;
  for (std::size_t i = 0; i < segments.size(); ++i) AddSpansOf(segments[i], cuts[i], fill, spans);
  return spans;
}

std::vector<BoundarySpan> BoundarySpansOf(const Shape& shape, const ShapeFill& fill) {
  // No count can exceed the largest std::size_t, so the search does not give up and the optional
  // read below holds a value.
  const std::size_t unbounded = std::numeric_limits<std::size_t>::max();
  return *BoundarySpansWithin(shape, fill, {unbounded, unbounded});
}

}  // namespace zep
