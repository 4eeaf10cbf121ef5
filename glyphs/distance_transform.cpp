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

// For every field row's centre and every sample column, the nearest sample
// row holding a sample inside the shape, and the nearest holding one outside
// (kNone: none in that column); row after row, width entries each.
struct ColumnNearest {
  std::uint32_t width = 0;
  std::vector<std::int32_t> inside;
  std::vector<std::int32_t> outside;

  const std::int32_t* Inside(std::uint32_t row) const { return inside.data() + std::size_t{row} * width; }
  const std::int32_t* Outside(std::uint32_t row) const { return outside.data() + std::size_t{row} * width; }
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
void KeepNearer(std::int32_t centre, const std::vector<std::int32_t>& candidate, std::int32_t* __restrict known) {
  const std::int32_t* __restrict from = candidate.data();
  for (std::size_t x = 0; x < candidate.size(); ++x) {
    known[x] = std::abs(from[x] - centre) < std::abs(known[x] - centre) ? from[x] : known[x];
  }
}

// The nearest row of each kind to every field row's centre, column by
// column: one sweep down the rows and one up, a whole row at a time.
ColumnNearest NearestInColumns(const CoverageSamples& samples) {
  const std::uint32_t fieldRows = samples.height / samples.factor;
  const std::uint32_t half = samples.factor / 2;
  const std::size_t width = samples.width;
  ColumnNearest rows{samples.width, std::vector<std::int32_t>(fieldRows * width),
                     std::vector<std::int32_t>(fieldRows * width)};
  std::vector<std::int32_t> inside(width, kNone);
  std::vector<std::int32_t> outside(width, kNone);
  for (std::uint32_t y = 0; y < fieldRows * samples.factor; ++y) {
    NoteRow(samples, y, inside, outside);
    if (y % samples.factor != half) continue;
    const std::size_t at = std::size_t{y / samples.factor} * width;
    std::copy(inside.begin(), inside.end(), rows.inside.begin() + static_cast<std::ptrdiff_t>(at));
    std::copy(outside.begin(), outside.end(), rows.outside.begin() + static_cast<std::ptrdiff_t>(at));
  }
  std::fill(inside.begin(), inside.end(), kNone);
  std::fill(outside.begin(), outside.end(), kNone);
  for (std::uint32_t y = fieldRows * samples.factor; y-- > 0;) {
    NoteRow(samples, y, inside, outside);
    if (y % samples.factor != half) continue;
    const std::size_t at = std::size_t{y / samples.factor} * width;
    KeepNearer(static_cast<std::int32_t>(y), inside, rows.inside.data() + at);
    KeepNearer(static_cast<std::int32_t>(y), outside, rows.outside.data() + at);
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
  void Build(const std::int32_t* nearestRow, std::size_t width, std::int32_t centreRow, std::int32_t reach,
             std::size_t first, std::size_t end) {
    if (parabolas_.size() < width) parabolas_.resize(width);
    // A division per parabola would be most of the transform's time: the
    // gaps between columns are whole numbers, so their halved reciprocals
    // are looked up instead.
    while (halfInverseGaps_.size() < width) {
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

// FieldValue for distances in samples, mostly without its two divisions,
// which wait on each other and are most of a pixel's time. For any distance
// a field meets (values of a few hundred at most) a product by their
// reciprocal and FieldValue's quotients both lie within 1e-12 of the exact
// value, so where the product is farther than kMargin from a whole number
// both floors agree; nearer one, FieldValue itself decides.
class FieldEncoding {
 public:
  FieldEncoding(std::int32_t spread, std::uint32_t factor)
      : spread_(spread), factor_(factor), perSample_(127.5 / (static_cast<double>(factor) * spread)) {}

  std::int32_t Spread() const { return spread_; }

  std::uint8_t Value(double distanceSamples) const {
    const double estimate = 128.0 + distanceSamples * perSample_;
    const double whole = std::floor(estimate);
    if (estimate - whole > kMargin && estimate - whole < 1.0 - kMargin) {
      return static_cast<std::uint8_t>(std::clamp(whole, 0.0, 255.0));
    }
    return FieldValue(distanceSamples / factor_, spread_);
  }

 private:
  static constexpr double kMargin = 1e-9;

  std::int32_t spread_;
  std::uint32_t factor_;
  double perSample_;
};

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

// The field value of the pixel centred on sample (centreColumn, centreRow),
// given the column of the nearest sample of the other kind (kNone: none, or
// none near enough to matter) and that kind's nearest rows on the pixel's row.
std::uint8_t PixelValue(const CoverageSamples& samples, const std::int32_t* oppositeRows, std::int32_t x,
                        std::int32_t centreColumn, std::int32_t centreRow, bool inside, const FieldEncoding& encoding) {
  const std::uint8_t own = samples.coverage[static_cast<std::size_t>(centreRow) * samples.width + centreColumn];
  // Twice the spread away, which the value below clamps to the end of its
  // range; most pixels of a wide spread are so far.
  if (x == kNone && (own == 0 || own == 255)) return inside ? 255 : 0;
  // No sample of the other kind anywhere: as far from the outline as a field can say.
  double distance = encoding.Spread() * static_cast<double>(samples.factor) * 2;
  if (x != kNone) {
    const std::int32_t y = oppositeRows[static_cast<std::size_t>(x)];
    const double centreDistance = std::sqrt(static_cast<double>(Square(x - centreColumn) + Square(y - centreRow)));
    const std::uint8_t coverage = samples.coverage[static_cast<std::size_t>(y) * samples.width + x];
    const std::uint8_t before = CoverageBefore(samples, x, y, centreColumn, centreRow, coverage);
    distance =
        inside ? DistanceInside(centreDistance, coverage, before) : DistanceOutside(centreDistance, coverage, before);
  }
  distance = std::min(distance, DistanceWithinOwnSample(samples, centreColumn, centreRow));
  return encoding.Value(inside ? distance : -distance);
}

// The envelope rounds the crossings of its parabolas, and for columns 75 or
// more apart a crossing that falls exactly on a column can round past it,
// which decides an exact tie for the left column instead of the right.
// Columns fewer apart meet exactly where they should (checked for every gap
// against every column up to 2^24), so a search that finds the nearest
// column exactly, preferring the rightmost of equals, gives the envelope's
// answers wherever both columns lie within that many of the pixel.
constexpr std::int32_t kExactGaps = 74;

// A distance past the spread and a sample clamps the field value whatever
// the coverage beside it, so only columns that near a pixel matter.
std::int32_t MatteringRadius(std::int32_t spread, std::uint32_t factor) {
  return spread * static_cast<std::int32_t>(factor) + 1;
}

// The nearest column to a pixel among those within `radius` of it, by
// brute force over that window: for the windows of the usual spreads that
// costs less than building an envelope over every column of the row.
class WindowSearch {
 public:
  explicit WindowSearch(std::int32_t radius) : radius_(radius), unreachable_((Square(radius) + 1) << kTieBits) {
    // Each key: the squared distance along the row, then the column's place
    // reversed, so that the least key is the nearest, the rightmost of equals.
    for (std::int32_t place = 0; place <= 2 * radius; ++place) {
      offsets_.push_back(static_cast<std::int32_t>(Square(place - radius) << kTieBits) | (kTieMask - place));
    }
    // Whole groups of four, which the compiler's vector loop takes at once.
    while (offsets_.size() % 4 != 0) offsets_.push_back(unreachable_);
  }

  // The squared rise to every column's nearest sample of a kind from the
  // field row's centre, or unreachable; `radius` columns of it on each side.
  void Load(const std::int32_t* nearestRow, std::uint32_t width, std::int32_t centreRow) {
    keys_.assign(std::size_t{width} + offsets_.size() - 1, unreachable_);
    std::int32_t* __restrict keys = keys_.data() + radius_;
    for (std::uint32_t column = 0; column < width; ++column) {
      const std::int32_t rise = nearestRow[column] - centreRow;
      keys[column] = rise <= radius_ && -rise <= radius_ ? (rise * rise) << kTieBits : unreachable_;
    }
  }

  // The column nearest to (x, centre row), or kNone when none is within the radius.
  std::int32_t NearestColumn(std::int32_t x) const {
    const std::int32_t* __restrict window = keys_.data() + x;
    const std::int32_t* __restrict offsets = offsets_.data();
    std::int32_t best = std::numeric_limits<std::int32_t>::max();
    for (std::size_t place = 0; place < offsets_.size(); ++place) best = std::min(best, window[place] + offsets[place]);
    if ((best >> kTieBits) > Square(radius_)) return kNone;
    return x - radius_ + (kTieMask - (best & kTieMask));
  }

 private:
  static constexpr int kTieBits = 8;  // room for the places of a window, 2 x radius + 1 <= kExactGaps + 1
  static constexpr std::int32_t kTieMask = (1 << kTieBits) - 1;

  std::int32_t radius_;
  std::int32_t unreachable_;
  std::vector<std::int32_t> offsets_;  // by place in the window
  std::vector<std::int32_t> keys_;     // by column, from radius_ columns before the first to past the last
};

// Row `row` of the field: each pixel's value from the nearest sample of the
// other kind that its row's search finds.
template <typename Search>
void FieldRow(const CoverageSamples& samples, const ColumnNearest& nearest, const FieldEncoding& encoding,
              std::uint32_t row, Search& toInside, Search& toOutside, std::vector<std::uint8_t>& field) {
  const std::uint32_t fieldWidth = samples.width / samples.factor;
  const std::uint32_t half = samples.factor / 2;
  const auto centreRow = static_cast<std::int32_t>(row * samples.factor + half);
  for (std::uint32_t column = 0; column < fieldWidth; ++column) {
    const auto centreColumn = static_cast<std::int32_t>(column * samples.factor + half);
    const bool inside =
        IsInside(samples, static_cast<std::uint32_t>(centreColumn), static_cast<std::uint32_t>(centreRow));
    const std::int32_t x = (inside ? toOutside : toInside).NearestColumn(centreColumn);
    field[std::size_t{row} * fieldWidth + column] = PixelValue(
        samples, inside ? nearest.Outside(row) : nearest.Inside(row), x, centreColumn, centreRow, inside, encoding);
  }
}

void FieldByWindows(const CoverageSamples& samples, const ColumnNearest& nearest, std::int32_t spread,
                    std::vector<std::uint8_t>& field) {
  const std::uint32_t fieldHeight = samples.height / samples.factor;
  const std::uint32_t half = samples.factor / 2;
  const std::int32_t radius = MatteringRadius(spread, samples.factor);
  const FieldEncoding encoding(spread, samples.factor);
  WindowSearch toInside(radius);
  WindowSearch toOutside(radius);
  for (std::uint32_t row = 0; row < fieldHeight; ++row) {
    const auto centreRow = static_cast<std::int32_t>(row * samples.factor + half);
    toInside.Load(nearest.Inside(row), samples.width, centreRow);
    toOutside.Load(nearest.Outside(row), samples.width, centreRow);
    FieldRow(samples, nearest, encoding, row, toInside, toOutside, field);
  }
}

void FieldByEnvelopes(const CoverageSamples& samples, const ColumnNearest& nearest, std::int32_t spread,
                      std::vector<std::uint8_t>& field) {
  const std::uint32_t fieldHeight = samples.height / samples.factor;
  const std::uint32_t half = samples.factor / 2;
  // Samples farther than the spread and a pixel cannot change a value.
  const auto reach = static_cast<std::int32_t>((spread + 1) * samples.factor);
  const FieldEncoding encoding(spread, samples.factor);
  LowerEnvelope toInside;
  LowerEnvelope toOutside;
  for (std::uint32_t row = 0; row < fieldHeight; ++row) {
    const auto centreRow = static_cast<std::int32_t>(row * samples.factor + half);
    // Each envelope only over the columns within reach of the pixels that ask it.
    const Span insidePixels = PixelsOfKind(samples, centreRow, true);
    const Span outsidePixels = PixelsOfKind(samples, centreRow, false);
    toInside.Build(nearest.Inside(row), samples.width, centreRow, reach, ColumnsNear(outsidePixels, reach),
                   ColumnsEnd(outsidePixels, reach, samples.width));
    toOutside.Build(nearest.Outside(row), samples.width, centreRow, reach, ColumnsNear(insidePixels, reach),
                    ColumnsEnd(insidePixels, reach, samples.width));
    FieldRow(samples, nearest, encoding, row, toInside, toOutside, field);
  }
}

// The field of `samples` by `transform`, from the nearest rows in every column.
template <typename Transform>
std::vector<std::uint8_t> FieldBy(const CoverageSamples& samples, std::int32_t spread, Transform transform) {
  const CoverageSamples grid{samples.width, samples.height, samples.factor == 0 ? 1 : samples.factor, samples.coverage};
  std::vector<std::uint8_t> field(std::size_t{grid.width / grid.factor} * (grid.height / grid.factor), 0);
  if (field.empty() || grid.coverage == nullptr) return field;
  transform(grid, NearestInColumns(grid), spread, field);
  return field;
}

}  // namespace

std::vector<std::uint8_t> SignedDistanceField(const CoverageSamples& samples, std::int32_t spread) {
  const std::uint32_t factor = samples.factor == 0 ? 1 : samples.factor;
  if (2 * MatteringRadius(spread, factor) > kExactGaps) return SignedDistanceFieldByEnvelopes(samples, spread);
  return FieldBy(samples, spread, FieldByWindows);
}

std::vector<std::uint8_t> SignedDistanceFieldByEnvelopes(const CoverageSamples& samples, std::int32_t spread) {
  return FieldBy(samples, spread, FieldByEnvelopes);
}

}  // namespace zep
