#include "glyphs/outline_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "glyphs/edge_colouring.h"
#include "glyphs/segment_distance.h"
#include "glyphs/shape_fill.h"

namespace zep {

namespace {

// The nearest point found so far for one texel and one channel (or for the
// true distance): on which boundary span, and how squarely the texel faces
// it (worked out only when two edges are as near, at a corner).
struct Nearest {
  double distance = INFINITY;
  double squareness = -1;  // |sin| of the angle between the edge and the way to the texel; -1: not yet known
  std::int64_t span = -1;
  double t = 0;
  ShapePoint point;
};

struct FieldWork {
  const ColouredShape* coloured = nullptr;
  const std::vector<BoundarySpan>* spans = nullptr;
  FieldGrid grid;    // the band of rows worked on
  double reach = 0;  // distances beyond it clamp; edges farther than it are not asked
  bool multi = false;
  std::vector<Nearest> truth;     // a texel each, for a one-channel field
  std::vector<Nearest> channels;  // three a texel, for a multi-channel one
  // Found before the exact distances: no point of the outline (of a
  // channel's colour) lies farther than the roots of these from the texel.
  std::vector<double> truthWithin;
  std::vector<double> channelsWithin;
  bool bounding = false;  // the pass that finds them
};

const ShapeSegment& SegmentOf(const FieldWork& work, std::int64_t span) {
  const BoundarySpan& owner = (*work.spans)[static_cast<std::size_t>(span)];
  return work.coloured->shape.contours[owner.contour].segments[owner.segment];
}

double SquarenessOf(const FieldWork& work, const Nearest& nearest, ShapePoint centre) {
  if (nearest.squareness >= 0) return nearest.squareness;
  const ShapePoint direction = DirectionAt(SegmentOf(work, nearest.span), nearest.t);
  const double scale = Length(direction) * nearest.distance;
  return scale > 0 ? std::abs(Cross(direction, centre - nearest.point)) / scale : 1;
}

// Nearer, or as near (the two edges of a corner share its point) and faced
// more squarely: the edge the texel lies beside rather than beyond.
void OfferToChannel(const FieldWork& work, Nearest& known, Nearest candidate, ShapePoint centre) {
  const double tie = 1e-9 * (1 + candidate.distance);
  if (candidate.distance < known.distance - tie) {
    known = candidate;
    return;
  }
  if (candidate.distance > known.distance + tie) return;
  known.squareness = SquarenessOf(work, known, centre);
  candidate.squareness = SquarenessOf(work, candidate, centre);
  if (candidate.squareness > known.squareness) known = candidate;
}

void Offer(FieldWork& work, std::size_t texel, std::int64_t span, std::uint8_t colour, const NearestPoint& found,
           ShapePoint centre) {
  const Nearest candidate{found.distance, -1, span, found.t, found.point};
  if (!work.multi) {
    if (found.distance < work.truth[texel].distance) work.truth[texel] = candidate;
    return;
  }
  // Every edge has a channel, so the nearest of the three is the truth
  // (TrueDistance), which needs no search of its own.
  for (int channel = 0; channel < 3; ++channel) {
    if ((colour >> channel & 1) != 0) {
      OfferToChannel(work, work.channels[texel * 3 + static_cast<std::size_t>(channel)], candidate, centre);
    }
  }
}

// The square of the farthest a texel's nearest points can lie among those
// an edge of `colour` could still improve on.
double SquaredBound(const FieldWork& work, std::size_t texel, std::uint8_t colour) {
  if (!work.multi) {
    const double truth = work.truth[texel].distance;
    return std::min(truth * truth, work.truthWithin[texel]);
  }
  double bound = 0;
  for (int channel = 0; channel < 3; ++channel) {
    if ((colour >> channel & 1) == 0) continue;
    const std::size_t at = texel * 3 + static_cast<std::size_t>(channel);
    const double known = work.channels[at].distance;
    bound = std::max(bound, std::min(known * known, work.channelsWithin[at]));
  }
  return bound;
}

// How far a part of a segment strays from its chord at most: a quarter of
// its second difference for a quadratic, three quarters of the larger one
// for a cubic.
double Sagitta(const ShapeSegment& part) {
  const ShapePoint* p = part.points;
  if (part.order == 2) return Length(p[0] - 2 * p[1] + p[2]) / 4;
  if (part.order == 3) return 0.75 * std::max(Length(p[0] - 2 * p[1] + p[2]), Length(p[1] - 2 * p[2] + p[3]));
  return 0;
}

// The square of a point's distance from a chord (start, start + along).
double SquaredChordDistance(ShapePoint start, ShapePoint along, double alongSquared, ShapePoint point) {
  const double t = alongSquared > 0 ? std::clamp(Dot(point - start, along) / alongSquared, 0.0, 1.0) : 0;
  const ShapePoint offset = start + t * along - point;
  return Dot(offset, offset);
}

// The bounding pass: the part lies within its chord's distance and its
// sagitta of the texel (`within` squared).
void NoteWithin(FieldWork& work, std::size_t texel, std::uint8_t colour, double within) {
  if (!work.multi) {
    work.truthWithin[texel] = std::min(work.truthWithin[texel], within);
    return;
  }
  for (int channel = 0; channel < 3; ++channel) {
    const std::size_t at = texel * 3 + static_cast<std::size_t>(channel);
    if ((colour >> channel & 1) != 0) work.channelsWithin[at] = std::min(work.channelsWithin[at], within);
  }
}

double SquaredGap(const ShapeBox& box, ShapePoint point) {
  const double dx = std::max({box.left - point.x, 0.0, point.x - box.right});
  const double dy = std::max({box.bottom - point.y, 0.0, point.y - box.top});
  return dx * dx + dy * dy;
}

ShapePoint Centre(const FieldGrid& grid, std::int64_t column, std::int64_t row) {
  return {grid.left + static_cast<double>(column) + 0.5, grid.top - static_cast<double>(row) - 0.5};
}

double ControlLength(const ShapeSegment& segment) {
  double length = 0;
  for (int i = 0; i < segment.order; ++i) length += Length(segment.points[i + 1] - segment.points[i]);
  return length;
}

// The columns of one texel row within reach of the part: its box grown by
// the reach, and for a straight part only the band along it.
struct Columns {
  std::int64_t first;
  std::int64_t last;
};

Columns ColumnsNear(const FieldWork& work, const ShapeSegment& part, const ShapeBox& box, double y) {
  const FieldGrid& grid = work.grid;
  double left = box.left - work.reach;
  double right = box.right + work.reach;
  if (part.order == 1) {
    const ShapePoint along = part.End() - part.Start();
    const double rise = std::abs(along.y);
    // Beyond the reach measured across the line the band ends.
    if (rise > 1e-9 * Length(along)) {
      const double centre = part.Start().x + (y - part.Start().y) * along.x / along.y;
      const double halfWidth = work.reach * Length(along) / rise;
      left = std::max(left, centre - halfWidth);
      right = std::min(right, centre + halfWidth);
    }
  }
  return {std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(left - grid.left - 0.5))),
          std::min<std::int64_t>(grid.width - 1, static_cast<std::int64_t>(std::floor(right - grid.left - 0.5)))};
}

// Every texel within reach of the part [t0, t1] of a span's segment that
// the part could bring nearer: its box, which holds it, is no farther than
// what the texel knows.
void VisitPart(FieldWork& work, std::int64_t span, const ShapeSegment& segment, double t0, double t1) {
  const ShapeSegment part = PartOf(segment, t0, t1);
  const ShapeBox box = BoxOf(part);
  const BoundarySpan& owner = (*work.spans)[static_cast<std::size_t>(span)];
  const std::uint8_t colour = work.coloured->colours[owner.contour][owner.segment];
  const FieldGrid& grid = work.grid;
  const std::int64_t row0 =
      std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(grid.top - box.top - work.reach - 0.5)));
  const std::int64_t row1 = std::min<std::int64_t>(
      grid.height - 1, static_cast<std::int64_t>(std::floor(grid.top - box.bottom + work.reach - 0.5)));
  const double sagitta = Sagitta(part);
  const bool line = part.order == 1;
  const ShapePoint start = part.Start();
  const ShapePoint along = part.End() - start;
  const double alongSquared = Dot(along, along);
  // Squares, compared with some room so that ties are still offered.
  const double reachSquared = work.reach * work.reach;
  for (std::int64_t row = row0; row <= row1; ++row) {
    const Columns columns = ColumnsNear(work, part, box, Centre(grid, 0, row).y);
    for (std::int64_t column = columns.first; column <= columns.last; ++column) {
      const std::size_t texel = static_cast<std::size_t>(row) * grid.width + static_cast<std::size_t>(column);
      const ShapePoint centre = Centre(grid, column, row);
      const double chordSquared = SquaredChordDistance(start, along, alongSquared, centre);
      if (work.bounding) {
        const double within = line ? chordSquared : std::sqrt(chordSquared) + sagitta;
        NoteWithin(work, texel, colour, line ? within : within * within);
        continue;
      }
      const double boundSquared = std::min(SquaredBound(work, texel, colour), reachSquared) * (1 + 1e-8) + 1e-11;
      if (line && chordSquared > boundSquared) continue;
      // A curve lies within its sagitta of its chord, and inside its box.
      if (!line &&
          (std::sqrt(chordSquared) - sagitta > std::sqrt(boundSquared) || SquaredGap(box, centre) > boundSquared))
        continue;
      const NearestPoint found =
          line ? NearestOnLine(segment, centre, t0, t1) : NearestOnSegment(segment, centre, t0, t1);
      if (found.distance <= work.reach) Offer(work, texel, span, colour, found, centre);
    }
  }
}

// Each span in parts no longer than twice the reach, so the texels asked
// about each part lie near it.
void VisitSpans(FieldWork& work) {
  for (std::size_t index = 0; index < work.spans->size(); ++index) {
    const BoundarySpan& span = (*work.spans)[index];
    const ShapeSegment& segment = work.coloured->shape.contours[span.contour].segments[span.segment];
    // A line's band row by row already bounds its texels; a curve is cut
    // into parts whose boxes lie near them.
    const double length = segment.order == 1 ? 0 : ControlLength(PartOf(segment, span.t0, span.t1));
    const auto parts = static_cast<std::int64_t>(std::clamp(std::ceil(length / (2 * work.reach)), 1.0, 1e6));
    for (std::int64_t part = 0; part < parts; ++part) {
      const double t0 = span.t0 + (span.t1 - span.t0) * static_cast<double>(part) / static_cast<double>(parts);
      const double t1 = part + 1 == parts ? span.t1
                                          : span.t0 + (span.t1 - span.t0) * static_cast<double>(part + 1) /
                                                          static_cast<double>(parts);
      VisitPart(work, static_cast<std::int64_t>(index), segment, t0, t1);
    }
  }
}

// Whether each texel centre lies in the filled shape, row by row from the
// outline's crossings of the row.
std::vector<bool> FilledTexels(const ShapeFill& fill, const FieldGrid& grid) {
  std::vector<bool> filled(std::size_t{grid.width} * grid.height, false);
  std::vector<Crossing> crossings;
  for (std::uint32_t row = 0; row < grid.height; ++row) {
    fill.CrossingsAt(Centre(grid, 0, row).y, crossings);
    std::size_t next = 0;
    int winding = 0;
    for (std::uint32_t column = 0; column < grid.width; ++column) {
      const double x = Centre(grid, column, row).x;
      while (next < crossings.size() && crossings[next].x < x) winding += crossings[next++].direction;
      filled[std::size_t{row} * grid.width + column] = fill.Filled(winding);
    }
  }
  return filled;
}

// The signed pseudo-distance of a texel from the span it found nearest:
// beyond an end of the span, the distance to the line the span leaves on
// there, when that is nearer; positive on the filled side.
double PseudoDistance(const FieldWork& work, const Nearest& nearest, ShapePoint centre) {
  const BoundarySpan& span = (*work.spans)[static_cast<std::size_t>(nearest.span)];
  const ShapeSegment& segment = work.coloured->shape.contours[span.contour].segments[span.segment];
  const ShapePoint direction = DirectionAt(segment, nearest.t);
  const double length = Length(direction);
  const ShapePoint away = centre - nearest.point;
  const double side = length > 0 ? Cross(direction, away) / length : 0;
  double distance = side >= 0 ? nearest.distance : -nearest.distance;
  const bool atStart = nearest.t <= span.t0;
  const bool atEnd = nearest.t >= span.t1;
  if (length > 0 && ((atStart && Dot(away, direction) < 0) || (atEnd && Dot(away, direction) > 0))) {
    if (std::abs(side) <= nearest.distance) distance = side;
  }
  return span.filledOnLeft ? distance : -distance;
}

bool SamePoint(const Nearest& a, const Nearest& b) {
  return a.span == b.span && a.t == b.t && a.distance == b.distance && a.point.x == b.point.x && a.point.y == b.point.y;
}

double Median(double a, double b, double c) { return std::max(std::min(a, b), std::min(std::max(a, b), c)); }

struct Distances {
  std::vector<float> truth;     // signed, a texel each
  std::vector<float> channels;  // signed, three a texel
};

// The distance from the outline: for a multi-channel field, that of the
// nearest of the three channels' points.
double TrueDistance(const FieldWork& work, std::size_t texel) {
  if (!work.multi) return work.truth[texel].distance;
  const Nearest* nearest = &work.channels[texel * 3];
  return std::min({nearest[0].distance, nearest[1].distance, nearest[2].distance});
}

Distances SignedDistances(const FieldWork& work, const std::vector<bool>& filled, double spread) {
  const std::size_t texels = std::size_t{work.grid.width} * work.grid.height;
  Distances distances;
  distances.truth.resize(texels);
  if (work.multi) distances.channels.resize(texels * 3);
  for (std::size_t texel = 0; texel < texels; ++texel) {
    const double sign = filled[texel] ? 1 : -1;
    const double truth = sign * std::min(TrueDistance(work, texel), spread);
    distances.truth[texel] = static_cast<float>(truth);
    if (!work.multi) continue;
    const ShapePoint centre = Centre(work.grid, static_cast<std::int64_t>(texel % work.grid.width),
                                     static_cast<std::int64_t>(texel / work.grid.width));
    double channel[3];
    const Nearest* nearest = &work.channels[texel * 3];
    for (int i = 0; i < 3; ++i) {
      // Channels that found the same point share its pseudo-distance.
      const int same = i > 0 && SamePoint(nearest[i], nearest[i - 1])
                           ? i - 1
                           : (i > 1 && SamePoint(nearest[i], nearest[0]) ? 0 : -1);
      if (same >= 0) {
        channel[i] = channel[same];
        continue;
      }
      channel[i] =
          nearest[i].span < 0 ? sign * spread : std::clamp(PseudoDistance(work, nearest[i], centre), -spread, spread);
    }
    // The median must at least put the texel on its own side.
    if ((Median(channel[0], channel[1], channel[2]) > 0) != (truth > 0)) std::fill(channel, channel + 3, truth);
    for (int i = 0; i < 3; ++i)
      distances.channels[texel * 3 + static_cast<std::size_t>(i)] = static_cast<float>(channel[i]);
  }
  return distances;
}

// The distance from a point to the outline (the boundary spans), for the
// few points the clash correction must know it at. The parts are filed by
// the square cells of the outline's box their own boxes meet, so a point
// asks only the parts in the cells within the limit of it.
class OutlineDistance {
 public:
  OutlineDistance(const ColouredShape& coloured, const std::vector<BoundarySpan>& spans) {
    for (const BoundarySpan& span : spans) {
      const ShapeSegment& segment = coloured.shape.contours[span.contour].segments[span.segment];
      const ShapeSegment part = PartOf(segment, span.t0, span.t1);
      const ShapeBox box = BoxOf(part);
      if (parts_.empty()) bounds_ = box;
      bounds_ = {std::min(bounds_.left, box.left), std::min(bounds_.bottom, box.bottom),
                 std::max(bounds_.right, box.right), std::max(bounds_.top, box.top)};
      parts_.push_back({part, Sagitta(part), box});
    }
    // Cells of two pixels, or larger where the parts would be filed too
    // many times over (a huge glyph's long diagonal lines).
    for (cell_ = kCell;; cell_ *= 2) {
      columns_ = CellsAcross(bounds_.right - bounds_.left);
      rows_ = CellsAcross(bounds_.top - bounds_.bottom);
      std::size_t filings = 0;
      ForEachPart([&](std::size_t, std::int64_t columns, std::int64_t rows) {
        filings += static_cast<std::size_t>(columns * rows);
      });
      if (columns_ * rows_ <= kMostCells && filings <= kFilingsPerPart * parts_.size() + kMostCells) break;
    }
    // Counted, then filed: the parts of cell i are filed[first[i]] up to
    // filed[first[i + 1]].
    first_.assign(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
    ForEachCell([&](std::size_t cell, std::size_t) { ++first_[cell + 1]; });
    for (std::size_t i = 1; i < first_.size(); ++i) first_[i] += first_[i - 1];
    filed_.resize(first_.back());
    std::vector<std::uint32_t> next(first_.begin(), first_.end() - 1);
    ForEachCell([&](std::size_t cell, std::size_t part) { filed_[next[cell]++] = static_cast<std::uint32_t>(part); });
  }

  // Whether some point of the outline lies nearer than `limit`: the first
  // part found that near answers. The points asked about lie near the
  // outline, so the point of a curved part across from the point's foot
  // on its chord mostly answers before the nearest point is solved for.
  bool NearerThan(ShapePoint point, double limit) const {
    if (parts_.empty()) return false;
    const CellRange near = CellsOf({point.x - limit, point.y - limit, point.x + limit, point.y + limit});
    for (std::int64_t row = near.row0; row <= near.row1; ++row) {
      for (std::int64_t column = near.column0; column <= near.column1; ++column) {
        const std::size_t cell = static_cast<std::size_t>(row * columns_ + column);
        for (std::uint32_t i = first_[cell]; i < first_[cell + 1]; ++i) {
          const Part& part = parts_[filed_[i]];
          if (SquaredGap(part.box, point) >= limit * limit) continue;
          const NearestPoint foot = NearestOnLine({1, {part.segment.Start(), part.segment.End()}}, point);
          if (foot.distance - part.sagitta >= limit) continue;
          if (part.segment.order == 1 || Length(PointAt(part.segment, foot.t) - point) < limit ||
              NearestOnSegment(part.segment, point).distance < limit) {
            return true;
          }
        }
      }
    }
    return false;
  }

 private:
  static constexpr double kCell = 2;                 // pixels
  static constexpr std::int64_t kMostCells = 65536;  // whatever the glyph's size
  static constexpr std::size_t kFilingsPerPart = 64;

  std::int64_t CellsAcross(double extent) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::ceil(extent / cell_)), 1, kMostCells);
  }

  // The cell an offset from the box's edge falls in, clamped to the box
  // (the cells at the edges also stand for what lies beyond them: nothing).
  std::int64_t CellOf(double offset, std::int64_t cells) const {
    return std::clamp<std::int64_t>(static_cast<std::int64_t>(std::floor(offset / cell_)), 0, cells - 1);
  }

  // The cells a box meets, first to last column and row.
  struct CellRange {
    std::int64_t column0, column1, row0, row1;
  };
  CellRange CellsOf(const ShapeBox& box) const {
    return {CellOf(box.left - bounds_.left, columns_), CellOf(box.right - bounds_.left, columns_),
            CellOf(box.bottom - bounds_.bottom, rows_), CellOf(box.top - bounds_.bottom, rows_)};
  }

  // Each part with how many columns and rows of cells it meets.
  template <typename Visit>
  void ForEachPart(Visit visit) const {
    for (std::size_t part = 0; part < parts_.size(); ++part) {
      const CellRange cells = CellsOf(parts_[part].box);
      visit(part, cells.column1 - cells.column0 + 1, cells.row1 - cells.row0 + 1);
    }
  }

  // Each cell of each part.
  template <typename Visit>
  void ForEachCell(Visit visit) const {
    for (std::size_t part = 0; part < parts_.size(); ++part) {
      const CellRange cells = CellsOf(parts_[part].box);
      for (std::int64_t row = cells.row0; row <= cells.row1; ++row) {
        for (std::int64_t column = cells.column0; column <= cells.column1; ++column) {
          visit(static_cast<std::size_t>(row * columns_ + column), part);
        }
      }
    }
  }

  struct Part {
    ShapeSegment segment;  // the span's part of its segment
    double sagitta;
    ShapeBox box;
  };
  std::vector<Part> parts_;
  ShapeBox bounds_;
  double cell_ = kCell;  // pixels
  std::int64_t columns_ = 1;
  std::int64_t rows_ = 1;
  std::vector<std::uint32_t> first_;
  std::vector<std::uint32_t> filed_;
};

// Error correction: inside each square of four texels, where the median of
// the bilinearly read channels lands on the other side of the outline than
// the shape itself, or draws the outline where it lies farther away than
// the true distance would draw it, the fewest of those four texels that
// mend it take the true distance in every channel. Squares whose every
// value agrees in sign need no look. `spread` is the field's, whose bytes
// the values are rounded to.
class ClashCorrection {
 public:
  ClashCorrection(const ShapeFill& fill, const OutlineDistance& outline, const FieldGrid& grid, double spread,
                  Distances& distances)
      : fill_(fill), outline_(outline), grid_(grid), tolerance_(spread / 255 + kTolerance), d_(distances) {}

  // Every square first; then, a few times over, only the squares around
  // texels the pass before changed.
  void Run() {
    const std::size_t width = grid_.width;
    std::vector<bool> toLook(width * grid_.height, true);  // by a square's top left texel
    for (int pass = 0; pass < 4; ++pass) {
      std::vector<std::size_t> marked;
      for (std::uint32_t row = 0; row + 1 < grid_.height; ++row) {
        for (std::uint32_t column = 0; column + 1 < grid_.width; ++column) {
          const std::size_t top = std::size_t{row} * width + column;
          if (!toLook[top]) continue;
          const Found found = Clashes(column, row);
          if (found != Found::Nothing) Mend(column, row, found, marked);
        }
      }
      std::fill(toLook.begin(), toLook.end(), false);
      bool changed = false;
      for (const std::size_t texel : marked) {
        if (!TakeTruth(texel)) continue;
        changed = true;
        // The four squares the texel is a corner of.
        const std::size_t column = texel % width;
        const std::size_t row = texel / width;
        for (std::size_t r = row > 0 ? row - 1 : 0; r <= row; ++r) {
          for (std::size_t c = column > 0 ? column - 1 : 0; c <= column; ++c) toLook[r * width + c] = true;
        }
      }
      if (!changed) return;
    }
  }

 private:
  enum class Found { Nothing, Speck, Clash };

  // Whether the texel's channels changed to its true distance.
  bool TakeTruth(std::size_t texel) {
    float* channel = &d_.channels[texel * 3];
    const float truth = d_.truth[texel];
    if (channel[0] == truth && channel[1] == truth && channel[2] == truth) return false;
    std::fill(channel, channel + 3, truth);
    return true;
  }

  // The one corner of the square that mends it on its own, all four when
  // none does. A speck tries first the texels whose channels stray least
  // from the truth (corner texels, which keep corners sharp, stray most); a
  // clash those that stray most, as the channel out of line with the others
  // makes it. The texels taken are marked again so the squares around them
  // are looked at.
  void Mend(std::uint32_t column, std::uint32_t row, Found found, std::vector<std::size_t>& marked) {
    const std::size_t top = std::size_t{row} * grid_.width + column;
    const std::size_t corners[4] = {top, top + 1, top + grid_.width, top + grid_.width + 1};
    double stray[4] = {};
    int order[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
      for (int c = 0; c < 3; ++c) {
        stray[i] = std::max(stray[i], std::abs(double{d_.channels[corners[i] * 3 + static_cast<std::size_t>(c)]} -
                                               d_.truth[corners[i]]));
      }
    }
    const bool mostFirst = found == Found::Clash;
    std::sort(order, order + 4, [&](int a, int b) { return mostFirst ? stray[a] > stray[b] : stray[a] < stray[b]; });
    for (const int i : order) {
      float* channel = &d_.channels[corners[i] * 3];
      const float kept[3] = {channel[0], channel[1], channel[2]};
      if (!TakeTruth(corners[i])) continue;
      if (Clashes(column, row) == Found::Nothing) {
        std::copy(kept, kept + 3, channel);  // taken again with the others marked
        marked.push_back(corners[i]);
        return;
      }
      std::copy(kept, kept + 3, channel);
    }
    marked.insert(marked.end(), corners, corners + 4);
  }

  // Whether the median keeps one side over the whole square, the side the
  // true distance has at its four corners: so when two channels have that
  // sign at every corner (then they keep it between, and two of three decide).
  bool AllAgree(const std::size_t corners[4]) const {
    const bool positive = d_.truth[corners[0]] > 0;
    int agreeing = 0;
    for (int c = 0; c < 3; ++c) {
      bool agrees = true;
      for (int i = 0; i < 4; ++i) {
        if (c == 0 && (d_.truth[corners[i]] > 0) != positive) return false;
        agrees = agrees && (d_.channels[corners[i] * 3 + static_cast<std::size_t>(c)] > 0) == positive;
      }
      agreeing += agrees;
    }
    return agreeing >= 2;
  }

  // Two channels equal to the true distance at every corner read as the
  // truth everywhere between, and so does their median: no clash.
  bool TwoAreTheTruth(const std::size_t corners[4]) const {
    int equal = 0;
    for (int c = 0; c < 3; ++c) {
      bool same = true;
      for (int i = 0; i < 4 && same; ++i)
        same = d_.channels[corners[i] * 3 + static_cast<std::size_t>(c)] == d_.truth[corners[i]];
      equal += same;
    }
    return equal >= 2;
  }

  // Whether the median crosses the outline inside the square or draws it
  // out of place (a clash), or only comes near it where the outline lies
  // well away (a speck).
  Found Clashes(std::uint32_t column, std::uint32_t row) const {
    const std::size_t top = std::size_t{row} * grid_.width + column;
    const std::size_t corners[4] = {top, top + 1, top + grid_.width, top + grid_.width + 1};
    if (AllAgree(corners) || TwoAreTheTruth(corners)) return Found::Nothing;
    double truth[4];
    double channel[3][4];
    for (int i = 0; i < 4; ++i) {
      truth[i] = d_.truth[corners[i]];
      for (int c = 0; c < 3; ++c) channel[c][i] = d_.channels[corners[i] * 3 + static_cast<std::size_t>(c)];
    }
    // Along rows and columns across the square the channels are linear, so
    // the median is least or greatest at the ends or where two channels
    // cross: those points, on four rows and four columns, are looked at.
    bool speck = false;
    for (int line = 0; line < 4; ++line) {
      const double at = line / 4.0;
      for (const bool across : {true, false}) {
        const Found found = LineClashes(column, row, channel, truth, at, across);
        if (found == Found::Clash) return Found::Clash;
        speck = speck || found == Found::Speck;
      }
    }
    return speck ? Found::Speck : Found::Nothing;
  }

  // The row v = at (across) or the column u = at of the square.
  Found LineClashes(std::uint32_t column, std::uint32_t row, const double channel[3][4], const double truth[4],
                    double at, bool across) const {
    double start[3];
    double end[3];
    // The line's ends, where one bilinear weight is 0 and the other 1: the
    // start between corners 0 and `step`, the end between `other` and
    // `other + step` (corners 0, 1 along the top row, 2, 3 below).
    const int step = across ? 2 : 1;
    const int other = across ? 1 : 2;
    for (int c = 0; c < 3; ++c) {
      const double* v = channel[c];
      start[c] = v[0] * (1 - at) + v[step] * at;
      end[c] = v[other] * (1 - at) + v[other + step] * at;
    }
    // The true distance read bilinearly is linear along the line too.
    const double truthStart = truth[0] * (1 - at) + truth[step] * at;
    const double truthEnd = truth[other] * (1 - at) + truth[other + step] * at;
    double candidates[5] = {0, 0, 0, 0, 0};
    int count = 1;
    for (int a = 0; a < 3; ++a) {
      for (int b = a + 1; b < 3; ++b) {
        // The two cross where t = lead / gap; only a crossing inside the
        // line needs the division.
        double gap = (end[a] - start[a]) - (end[b] - start[b]);
        double lead = start[b] - start[a];
        if (gap < 0) {
          gap = -gap;
          lead = -lead;
        }
        if (lead > 0 && lead < gap) candidates[count++] = lead / gap;
      }
    }
    // In order along the line, so that between two candidates the median is
    // linear and where it changes sign it draws the outline.
    for (int i = 2; i < count; ++i) {
      for (int j = i; j > 1 && candidates[j] < candidates[j - 1]; --j) std::swap(candidates[j], candidates[j - 1]);
    }
    candidates[count++] = 1;
    Found found = Found::Nothing;
    double previous = 0;
    for (int i = 0; i < count; ++i) {
      const double t = candidates[i];
      const double u = across ? t : at;
      const double v = across ? at : t;
      const double median = Median(start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t,
                                   start[2] + (end[2] - start[2]) * t);
      if (i > 0 && (median > 0) != (previous > 0)) {
        const double zero = candidates[i - 1] + (t - candidates[i - 1]) * previous / (previous - median);
        const double guess = truthStart + (truthEnd - truthStart) * zero;
        if (OutlineAstray(column, row, guess, across ? zero : at, across ? at : zero)) return Found::Clash;
      }
      previous = median;
      const double guess = truthStart + (truthEnd - truthStart) * t;
      const ShapePoint point{grid_.left + column + 0.5 + u, grid_.top - row - 0.5 - v};
      if ((median > 0) == (guess > 0)) {
        if (found == Found::Nothing && SpeckAt(point, median, guess)) found = Found::Speck;
        continue;
      }
      if ((median > 0) == fill_.Inside(point)) continue;
      // On the wrong side. A median within the tolerance of 0, at a point
      // no farther from the outline than that, moves the outline by a hair
      // (the byte nearest 0, where the outline runs through a texel, reads
      // 1/64 pixel off it); anywhere else it is an artifact however small.
      const double magnitude = std::abs(median);
      const double near = tolerance_ - magnitude;
      if (near > 0 && outline_.NearerThan(point, near)) continue;
      return Found::Clash;
    }
    return found;
  }

  // Where the median draws the outline, at (u, v) of the square, where the
  // true distance reads `guess`: whether the outline itself lies farther
  // away, on the side the true distance reads, than where the true distance
  // would draw it (by more than a margin): then the channels misplace the
  // outline (a bump along an edge, a stroke drawn thinner) where the true
  // distance keeps it. At a corner the median is sharp and the true
  // distance rounds it: there the outline passes through the point and
  // nothing is found.
  bool OutlineAstray(std::uint32_t column, std::uint32_t row, double guess, double u, double v) const {
    if (std::abs(guess) <= kAstray) return false;
    const ShapePoint point{grid_.left + column + 0.5 + u, grid_.top - row - 0.5 - v};
    // The true distance d there, when the point lies on the guess's side,
    // is nearer the guess than 0 is, by the margin, when |d| exceeds
    // (|guess| + margin) / 2.
    const double limit = (std::abs(guess) + kAstray) / 2;
    return !outline_.NearerThan(point, limit) && fill_.Inside(point) == (guess > 0);
  }

  // The median on the right side but so near 0 that a field drawn a few
  // times larger shows the outline there (a speck beside a stroke, a nick
  // in it), where the outline itself lies well away. Near a sharp corner
  // the median is rightly nearer 0 than the distance (it keeps the corner
  // square), so only a distance of more than twice the median and a
  // margin counts.
  bool SpeckAt(ShapePoint point, double median, double guess) const {
    const double magnitude = std::abs(median);
    if (magnitude >= kVisible || std::abs(guess) < magnitude + kSpeckMargin / 2) return false;
    const double limit = 2 * magnitude + kSpeckMargin;
    return !outline_.NearerThan(point, limit);
  }

  static constexpr double kTolerance = 1.0 / 64;  // pixels, beyond the byte nearest 0
  static constexpr double kAstray = 1.0 / 64;     // pixels
  static constexpr double kVisible = 1.0 / 8;     // pixels: drawn 4 times larger, half covered
  static constexpr double kSpeckMargin = 0.25;    // pixels

  const ShapeFill& fill_;
  const OutlineDistance& outline_;
  const FieldGrid& grid_;
  double tolerance_;  // pixels: a median this near 0 on the wrong side may be a point of the outline
  Distances& d_;
};

// A band's rows: 64, fewer for glyphs wider than 1024 texels, so that a
// band's records (over 200 bytes a texel) stay near 15 MB however wide the
// glyph. Each texel's search is its own, so the bands change no value.
std::uint32_t BandRows(std::uint32_t width) {
  constexpr std::uint32_t kMostRows = 64;
  constexpr std::uint32_t kMostTexels = kMostRows * 1024;
  return std::clamp<std::uint32_t>(kMostTexels / std::max<std::uint32_t>(width, 1), 1, kMostRows);
}

// The signed distances of one band of rows.
Distances BandDistances(const ColouredShape& coloured, const std::vector<BoundarySpan>& spans, const ShapeFill& fill,
                        const FieldGrid& band, std::int32_t spread, bool multi) {
  const std::size_t texels = std::size_t{band.width} * band.height;
  FieldWork work;
  work.coloured = &coloured;
  work.spans = &spans;
  work.grid = band;
  work.reach = static_cast<double>(spread);  // beyond the spread every value clamps
  work.multi = multi;
  if (multi) {
    work.channels.resize(texels * 3);
    work.channelsWithin.assign(texels * 3, INFINITY);
  } else {
    work.truth.resize(texels);
    work.truthWithin.assign(texels, INFINITY);
  }
  // First how far the nearest edges can lie, from the parts' chords; then
  // the exact distances, only to the parts that can come that near.
  work.bounding = true;
  VisitSpans(work);
  work.bounding = false;
  VisitSpans(work);
  return SignedDistances(work, FilledTexels(fill, band), spread);
}

}  // namespace

std::uint8_t FieldByte(double distance, std::int32_t spread) {
  if (std::isnan(distance)) return 0;
  const double value = std::floor(127.5 + distance * 127.5 / spread + 0.5);
  return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

OutlineField OutlineDistanceField(const Shape& shape, OutlineFieldKind kind, const FieldGrid& grid,
                                  std::int32_t spread) {
  const std::size_t unbounded = std::numeric_limits<std::size_t>::max();
  return *OutlineDistanceFieldWithin(shape, kind, grid, spread, {unbounded, unbounded});
}

std::optional<OutlineField> OutlineDistanceFieldWithin(const Shape& shape, OutlineFieldKind kind, const FieldGrid& grid,
                                                       std::int32_t spread, const CrossingBudget& budget) {
  OutlineField field;
  field.width = grid.width;
  field.height = grid.height;
  field.channels = kind == OutlineFieldKind::Single ? 1 : (kind == OutlineFieldKind::MultiChannel ? 3 : 4);
  const std::size_t texels = std::size_t{grid.width} * grid.height;
  field.values.assign(texels * field.channels, 0);
  if (texels == 0 || spread <= 0) return field;
  const bool multi = kind != OutlineFieldKind::Single;
  const Shape drawn = WithoutDegenerateParts(shape);
  ColouredShape coloured;
  if (multi) {
    coloured = ColourEdges(drawn);
  } else {
    coloured.shape = drawn;
    for (const ShapeContour& contour : drawn.contours) coloured.colours.emplace_back(contour.segments.size(), kWhite);
  }
  const ShapeFill fill(coloured.shape);
  const std::optional<std::vector<BoundarySpan>> within = BoundarySpansWithin(coloured.shape, fill, budget);
  if (!within) return std::nullopt;
  const std::vector<BoundarySpan>& spans = *within;
  // Band by band of rows, so the work's own records stay small whatever the
  // glyph's size; the clash correction then looks across the whole field.
  Distances distances;
  const std::uint32_t bandRows = BandRows(grid.width);
  for (std::uint32_t first = 0; first < grid.height; first += bandRows) {
    const FieldGrid band{grid.left, grid.top - first, grid.width, std::min(bandRows, grid.height - first)};
    const Distances part = BandDistances(coloured, spans, fill, band, spread, multi);
    distances.truth.insert(distances.truth.end(), part.truth.begin(), part.truth.end());
    distances.channels.insert(distances.channels.end(), part.channels.begin(), part.channels.end());
  }
  if (multi) {
    // Clashes are looked for in the values an engine reads: a median a
    // hair inside may round to just outside.
    float stored[256];
    for (int byte = 0; byte < 256; ++byte) stored[byte] = static_cast<float>((byte - 127.5) * spread / 127.5);
    for (float& distance : distances.truth) distance = stored[FieldByte(distance, spread)];
    for (float& distance : distances.channels) distance = stored[FieldByte(distance, spread)];
    const OutlineDistance outline(coloured, spans);
    ClashCorrection(fill, outline, grid, spread, distances).Run();
  }
  for (std::size_t texel = 0; texel < texels; ++texel) {
    std::uint8_t* out = &field.values[texel * field.channels];
    if (multi) {
      for (int c = 0; c < 3; ++c)
        out[c] = FieldByte(distances.channels[texel * 3 + static_cast<std::size_t>(c)], spread);
    }
    if (kind != OutlineFieldKind::MultiChannel) out[field.channels - 1] = FieldByte(distances.truth[texel], spread);
  }
  return field;
}

}  // namespace zep
