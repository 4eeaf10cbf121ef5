#include "glyphs/distance_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zep {
namespace {

constexpr std::uint8_t kHalfCoverage = 128;
// The row of a column that has no sample of a kind: far enough away that any
// real row is nearer, and past every reach, so it needs no test of its own.
constexpr std::int32_t kNone = -(1 << 29);
constexpr double kFar = std::numeric_limits<double>::infinity();

// For one field row: in every sample column, the nearest sample row holding
// a sample inside the shape, and the nearest holding one outside (kNone:
// none in that column).
struct ColumnNearest {
  std::vector<std::int32_t> inside;
  std::vector<std::int32_t> outside;
};

std::int64_t Square(std::int32_t value) { return std::int64_t{value} * value; }

bool IsInside(const CoverageSamples& samples, std::uint32_t x, std::uint32_t y) {
  return samples.coverage[std::size_t{y} * samples.width + x] >= kHalfCoverage;
}

// Moves the last row of each kind seen in every column to row `y`.
// The pointers never overlap; saying so lets the compiler vectorize the loop.
void NoteRowOf(const std::uint8_t* __restrict row, std::uint32_t width, std::int32_t here,
               std::int32_t* __restrict inside, std::int32_t* __restrict outside) {
  for (std::uint32_t x = 0; x < width; ++x) {
    const std::int32_t in = -static_cast<std::int32_t>(row[x] >> 7);  // all bits set from half coverage up
    inside[x] = (here & in) | (inside[x] & ~in);
    outside[x] = (here & ~in) | (outside[x] & in);
  }
}

void NoteRow(const CoverageSamples& samples, std::uint32_t y, std::vector<std::int32_t>& inside,
             std::vector<std::int32_t>& outside) {
  NoteRowOf(samples.coverage + std::size_t{y} * samples.width, samples.width, static_cast<std::int32_t>(y),
            inside.data(), outside.data());
}

// Keeps in `known` whichever of it and `candidate` lies nearer `centre`.
void KeepNearer(std::int32_t centre, const std::vector<std::int32_t>& candidate, std::vector<std::int32_t>& known) {
  const std::int32_t* __restrict from = candidate.data();
  std::int32_t* __restrict into = known.data();
  for (std::size_t x = 0; x < known.size(); ++x) {
    into[x] = std::abs(from[x] - centre) < std::abs(into[x] - centre) ? from[x] : into[x];
  }
}

// The nearest row of each kind to every field row's centre, column by
// column: one sweep down the rows and one up, a whole row at a time.
std::vector<ColumnNearest> NearestInColumns(const CoverageSamples& samples) {
  const std::uint32_t fieldRows = samples.height / samples.factor;
  const std::uint32_t half = samples.factor / 2;
  std::vector<ColumnNearest> rows(fieldRows);
  std::vector<std::int32_t> inside(samples.width, kNone);
  std::vector<std::int32_t> outside(samples.width, kNone);
  for (std::uint32_t y = 0; y < fieldRows * samples.factor; ++y) {
    NoteRow(samples, y, inside, outside);
    if (y % samples.factor == half) rows[y / samples.factor] = {inside, outside};
  }
  std::fill(inside.begin(), inside.end(), kNone);
  std::fill(outside.begin(), outside.end(), kNone);
  for (std::uint32_t y = fieldRows * samples.factor; y-- > 0;) {
    NoteRow(samples, y, inside, outside);
    if (y % samples.factor != half) continue;
    ColumnNearest& row = rows[y / samples.factor];
    KeepNearer(static_cast<std::int32_t>(y), inside, row.inside);
    KeepNearer(static_cast<std::int32_t>(y), outside, row.outside);
  }
  return rows;
}

// The lower envelope of the parabolas (x - column)^2 + height(column)^2 over
// the columns that have a nearest sample within reach, in the manner of
// Felzenszwalb and Huttenlocher: queried at ascending x, it gives the column
// whose sample is nearest in the plane. Its storage is kept from row to row.
class LowerEnvelope {
 public:
  // Starts the envelope of one field row over the columns [first, end); a
  // column whose nearest sample is more than `reach` rows away is left out.
  void Build(const std::vector<std::int32_t>& nearestRow, std::int32_t centreRow, std::int32_t reach, std::size_t first,
             std::size_t end) {
    if (parabolas_.size() < nearestRow.size()) parabolas_.resize(nearestRow.size());
    // A division per parabola would be most of the transform's time: the
    // gaps between columns are whole numbers, so their halved reciprocals
    // are looked up instead.
    while (halfInverseGaps_.size() < nearestRow.size()) {
      halfInverseGaps_.push_back(halfInverseGaps_.empty() ? 0.0 : 0.5 / static_cast<double>(halfInverseGaps_.size()));
    }
    count_ = 0;
    next_ = 0;
    for (std::size_t column = first; column < end; ++column) {
      const std::int32_t rise = nearestRow[column] - centreRow;
      if (rise > reach || -rise > reach) continue;
      Add(static_cast<std::int32_t>(column), static_cast<double>(rise) * rise);
    }
  }

  // The column nearest to (x, centre row), or kNone when no column has one;
  // calls come with x ascending.
  std::int32_t NearestColumn(std::int32_t x) {
    if (count_ == 0) return kNone;
    while (next_ + 1 < count_ && parabolas_[next_ + 1].start <= x) ++next_;
    return parabolas_[next_].column;
  }

 private:
  struct Parabola {
    std::int32_t column;
    double height;
    double start;  // the x from which it is the lowest
  };

  // At most one parabola a column, so the storage Build sized holds them all.
  void Add(std::int32_t column, double height) {
    while (count_ > 0) {
      const Parabola& last = parabolas_[count_ - 1];
      const double start = Crossing(last, column, height);
      if (start > last.start) {
        parabolas_[count_++] = {column, height, start};
        return;
      }
      --count_;
    }
    parabolas_[count_++] = {column, height, -kFar};
  }
  // Where the new parabola falls below `last`.
  double Crossing(const Parabola& last, std::int32_t column, double height) const {
    const double at = last.column;
    return ((height + static_cast<double>(column) * column) - (last.height + at * at)) *
           halfInverseGaps_[static_cast<std::size_t>(column - last.column)];
  }

  std::vector<double> halfInverseGaps_;  // 1 / (2 gap) by gap, from 1
  std::vector<Parabola> parabolas_;      // the first count_ make the envelope
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};

// The coverage of the sample next to (x, y) on the way to the centre
// (centreX, centreY), along the longer of the two axes; `own` when there is
// none between them.
std::uint8_t CoverageBefore(const CoverageSamples& samples, std::int32_t x, std::int32_t y, std::int32_t centreX,
                            std::int32_t centreY, std::uint8_t own) {
  const std::int32_t dx = centreX - x;
  const std::int32_t dy = centreY - y;
  if (dx == 0 && dy == 0) return own;
  const bool across = std::abs(dx) >= std::abs(dy);
  const std::int32_t nextX = across ? x + (dx > 0 ? 1 : -1) : x;
  const std::int32_t nextY = across ? y : y + (dy > 0 ? 1 : -1);
  return samples.coverage[static_cast<std::size_t>(nextY) * samples.width + static_cast<std::size_t>(nextX)];
}

// Distance in samples from the centre of an inside sample to the outline,
// given the nearest outside sample and the one before it on the way back:
// the outline lies across those two cells, as far from the near side of
// the first as the two are covered beyond a cell and a half.
double DistanceInside(double centreDistance, std::uint8_t nearestCoverage, std::uint8_t beforeCoverage) {
  return centreDistance - 1.5 + (nearestCoverage + std::max<int>(beforeCoverage, 128)) / 255.0;
}

// Distance from an outside sample's centre, given the nearest inside sample
// and the one before it.
double DistanceOutside(double centreDistance, std::uint8_t nearestCoverage, std::uint8_t beforeCoverage) {
  return centreDistance - 1.5 + ((255 - nearestCoverage) + (255 - std::min<int>(beforeCoverage, 127))) / 255.0;
}

// A sample the outline crosses says by its coverage how far its centre is
// from the outline: at half coverage the outline runs through the centre.
double DistanceWithinOwnSample(const CoverageSamples& samples, std::int32_t x, std::int32_t y) {
  const std::uint8_t coverage = samples.coverage[static_cast<std::size_t>(y) * samples.width + x];
  if (coverage == 0 || coverage == 255) return kFar;
  return std::abs(coverage / 255.0 - 0.5);
}

// The outline lies between 127 and 128, as engines read the field (alpha
// 127.5 is the edge); a distance on it rounds up to 128.
std::uint8_t FieldValue(double distancePixels, std::int32_t spread) {
  const double value = std::floor(127.5 + distancePixels * 127.5 / spread + 0.5);
  return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

// The sample columns of the first and last field pixel centres of a kind on
// a field row; empty (first > last) when there is none.
struct Span {
  std::int64_t first;
  std::int64_t last;
};

Span PixelsOfKind(const CoverageSamples& samples, std::int32_t centreRow, bool inside) {
  Span span{samples.width, -1};
  const std::uint32_t half = samples.factor / 2;
  for (std::uint32_t x = half; x < samples.width; x += samples.factor) {
    if (IsInside(samples, x, static_cast<std::uint32_t>(centreRow)) != inside) continue;
    span.first = std::min<std::int64_t>(span.first, x);
    span.last = x;
  }
  return span;
}

std::size_t ColumnsNear(const Span& span, std::int32_t reach) {
  if (span.first > span.last) return 0;
  return static_cast<std::size_t>(std::max<std::int64_t>(0, span.first - reach));
}

std::size_t ColumnsEnd(const Span& span, std::int32_t reach, std::uint32_t width) {
  if (span.first > span.last) return 0;
  return static_cast<std::size_t>(std::min<std::int64_t>(width, span.last + reach + 1));
}

}  // namespace

std::vector<std::uint8_t> SignedDistanceField(const CoverageSamples& samples, std::int32_t spread) {
  const std::uint32_t factor = samples.factor == 0 ? 1 : samples.factor;
  const std::uint32_t fieldWidth = samples.width / factor;
  const std::uint32_t fieldHeight = samples.height / factor;
  std::vector<std::uint8_t> field(std::size_t{fieldWidth} * fieldHeight, 0);
  if (field.empty() || samples.coverage == nullptr) return field;
  const std::vector<ColumnNearest> nearest =
      NearestInColumns({samples.width, samples.height, factor, samples.coverage});
  const std::uint32_t half = factor / 2;
  // Samples farther than the spread and a pixel cannot change a value.
  const auto reach = static_cast<std::int32_t>((spread + 1) * factor);
  LowerEnvelope toInside;
  LowerEnvelope toOutside;
  for (std::uint32_t row = 0; row < fieldHeight; ++row) {
    const auto centreRow = static_cast<std::int32_t>(row * factor + half);
    // Each envelope only over the columns within reach of the pixels that ask it.
    const Span insidePixels = PixelsOfKind(samples, centreRow, true);
    const Span outsidePixels = PixelsOfKind(samples, centreRow, false);
    toInside.Build(nearest[row].inside, centreRow, reach, ColumnsNear(outsidePixels, reach),
                   ColumnsEnd(outsidePixels, reach, samples.width));
    toOutside.Build(nearest[row].outside, centreRow, reach, ColumnsNear(insidePixels, reach),
                    ColumnsEnd(insidePixels, reach, samples.width));
    for (std::uint32_t column = 0; column < fieldWidth; ++column) {
      const auto centreColumn = static_cast<std::int32_t>(column * factor + half);
      const bool inside =
          IsInside(samples, static_cast<std::uint32_t>(centreColumn), static_cast<std::uint32_t>(centreRow));
      LowerEnvelope& opposite = inside ? toOutside : toInside;
      const std::int32_t x = opposite.NearestColumn(centreColumn);
      // No sample of the other kind anywhere: as far from the outline as a field can say.
      double distance = spread * static_cast<double>(factor) * 2;
      if (x != kNone) {
        const std::int32_t y = (inside ? nearest[row].outside : nearest[row].inside)[static_cast<std::size_t>(x)];
        const double centreDistance = std::sqrt(static_cast<double>(Square(x - centreColumn) + Square(y - centreRow)));
        const std::uint8_t coverage = samples.coverage[static_cast<std::size_t>(y) * samples.width + x];
        const std::uint8_t before = CoverageBefore(samples, x, y, centreColumn, centreRow, coverage);
        distance = inside ? DistanceInside(centreDistance, coverage, before)
                          : DistanceOutside(centreDistance, coverage, before);
      }
      distance = std::min(distance, DistanceWithinOwnSample(samples, centreColumn, centreRow));
      field[std::size_t{row} * fieldWidth + column] = FieldValue((inside ? distance : -distance) / factor, spread);
    }
  }
  return field;
}

}  // namespace zep
