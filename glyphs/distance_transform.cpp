#include "glyphs/distance_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zep {
namespace {

constexpr std::uint8_t kHalfCoverage = 128;
constexpr std::int32_t kNone = -1;
constexpr double kFar = std::numeric_limits<double>::infinity();

// For one field row: in every sample column, the nearest sample row holding
// a sample inside the shape, and the nearest holding one outside (kNone:
// none in that column).
struct ColumnNearest {
  std::vector<std::int32_t> inside;
  std::vector<std::int32_t> outside;
};

bool IsInside(const CoverageSamples& samples, std::uint32_t x, std::uint32_t y) {
  return samples.coverage[std::size_t{y} * samples.width + x] >= kHalfCoverage;
}

// The nearest row of each kind to every field row's centre, column by
// column: one sweep down and one up per column.
std::vector<ColumnNearest> NearestInColumns(const CoverageSamples& samples) {
  const std::uint32_t fieldRows = samples.height / samples.factor;
  const std::uint32_t half = samples.factor / 2;
  std::vector<ColumnNearest> rows(fieldRows);
  for (ColumnNearest& row : rows) {
    row.inside.assign(samples.width, kNone);
    row.outside.assign(samples.width, kNone);
  }
  const auto closer = [](std::int32_t centre, std::int32_t known, std::int32_t candidate) {
    return known == kNone || (candidate != kNone && std::abs(candidate - centre) < std::abs(known - centre));
  };
  for (std::uint32_t x = 0; x < samples.width; ++x) {
    std::int32_t lastInside = kNone;
    std::int32_t lastOutside = kNone;
    std::uint32_t fieldRow = 0;
    for (std::uint32_t y = 0; y < samples.height && fieldRow < fieldRows; ++y) {
      (IsInside(samples, x, y) ? lastInside : lastOutside) = static_cast<std::int32_t>(y);
      if (y != fieldRow * samples.factor + half) continue;
      rows[fieldRow].inside[x] = lastInside;
      rows[fieldRow].outside[x] = lastOutside;
      ++fieldRow;
    }
    std::int32_t nextInside = kNone;
    std::int32_t nextOutside = kNone;
    for (std::uint32_t y = samples.height; y-- > 0;) {
      (IsInside(samples, x, y) ? nextInside : nextOutside) = static_cast<std::int32_t>(y);
      if (y % samples.factor != half) continue;
      ColumnNearest& row = rows[y / samples.factor];
      const auto centre = static_cast<std::int32_t>(y);
      if (closer(centre, row.inside[x], nextInside)) row.inside[x] = nextInside;
      if (closer(centre, row.outside[x], nextOutside)) row.outside[x] = nextOutside;
    }
  }
  return rows;
}

// The lower envelope of the parabolas (x - column)^2 + height(column)^2 over
// the columns that have a nearest sample, in the manner of Felzenszwalb and
// Huttenlocher: queried at ascending x, it gives the column whose sample is
// nearest in the plane.
class LowerEnvelope {
 public:
  LowerEnvelope(const std::vector<std::int32_t>& nearestRow, std::int32_t centreRow) {
    for (std::size_t column = 0; column < nearestRow.size(); ++column) {
      if (nearestRow[column] == kNone) continue;
      const double rise = nearestRow[column] - centreRow;
      Add(static_cast<std::int32_t>(column), rise * rise);
    }
  }

  // The column nearest to (x, centre row), or kNone when no column has one;
  // calls come with x ascending.
  std::int32_t NearestColumn(std::int32_t x) {
    if (columns_.empty()) return kNone;
    while (next_ + 1 < columns_.size() && starts_[next_ + 1] <= x) ++next_;
    return columns_[next_];
  }

 private:
  void Add(std::int32_t column, double height) {
    while (!columns_.empty()) {
      const double start = Crossing(column, height);
      if (start > starts_.back()) {
        columns_.push_back(column);
        heights_.push_back(height);
        starts_.push_back(start);
        return;
      }
      columns_.pop_back();
      heights_.pop_back();
      starts_.pop_back();
    }
    columns_.push_back(column);
    heights_.push_back(height);
    starts_.push_back(-kFar);
  }
  // Where the new parabola falls below the last one kept.
  double Crossing(std::int32_t column, double height) const {
    const double last = columns_.back();
    return ((height + static_cast<double>(column) * column) - (heights_.back() + last * last)) / (2.0 * (column - last));
  }

  std::vector<std::int32_t> columns_;
  std::vector<double> heights_;
  std::vector<double> starts_;  // the x from which each parabola is the lowest
  std::size_t next_ = 0;
};

// Distance in samples from the centre of an inside sample to the outline,
// given the nearest outside sample: the outline lies in that sample's cell,
// as far in from its near side as it is covered.
double DistanceInside(double centreDistance, std::uint8_t nearestCoverage) {
  return centreDistance - 0.5 + nearestCoverage / 255.0;
}

// Distance from an outside sample's centre, given the nearest inside sample.
double DistanceOutside(double centreDistance, std::uint8_t nearestCoverage) {
  return centreDistance - 0.5 + (255 - nearestCoverage) / 255.0;
}

// A sample the outline crosses says by its coverage how far its centre is
// from the outline: at half coverage the outline runs through the centre.
double DistanceWithinOwnSample(const CoverageSamples& samples, std::int32_t x, std::int32_t y) {
  const std::uint8_t coverage = samples.coverage[static_cast<std::size_t>(y) * samples.width + x];
  if (coverage == 0 || coverage == 255) return kFar;
  return std::abs(coverage / 255.0 - 0.5);
}

std::uint8_t FieldValue(double distancePixels, std::int32_t spread) {
  const double value = std::round(128.0 + distancePixels * 128.0 / spread);
  return static_cast<std::uint8_t>(std::clamp(value, 0.0, 255.0));
}

}  // namespace

std::vector<std::uint8_t> SignedDistanceField(const CoverageSamples& samples, std::int32_t spread) {
  const std::uint32_t factor = samples.factor == 0 ? 1 : samples.factor;
  const std::uint32_t fieldWidth = samples.width / factor;
  const std::uint32_t fieldHeight = samples.height / factor;
  std::vector<std::uint8_t> field(std::size_t{fieldWidth} * fieldHeight, 0);
  if (field.empty() || samples.coverage == nullptr) return field;
  const std::vector<ColumnNearest> nearest = NearestInColumns({samples.width, samples.height, factor, samples.coverage});
  const std::uint32_t half = factor / 2;
  for (std::uint32_t row = 0; row < fieldHeight; ++row) {
    const auto centreRow = static_cast<std::int32_t>(row * factor + half);
    LowerEnvelope toInside(nearest[row].inside, centreRow);
    LowerEnvelope toOutside(nearest[row].outside, centreRow);
    for (std::uint32_t column = 0; column < fieldWidth; ++column) {
      const auto centreColumn = static_cast<std::int32_t>(column * factor + half);
      const bool inside = IsInside(samples, static_cast<std::uint32_t>(centreColumn), static_cast<std::uint32_t>(centreRow));
      LowerEnvelope& opposite = inside ? toOutside : toInside;
      const std::int32_t x = opposite.NearestColumn(centreColumn);
      // No sample of the other kind anywhere: as far from the outline as a field can say.
      double distance = spread * static_cast<double>(factor) * 2;
      if (x != kNone) {
        const std::int32_t y = (inside ? nearest[row].outside : nearest[row].inside)[static_cast<std::size_t>(x)];
        const double centreDistance = std::hypot(static_cast<double>(x - centreColumn), static_cast<double>(y - centreRow));
        const std::uint8_t coverage = samples.coverage[static_cast<std::size_t>(y) * samples.width + x];
        distance = inside ? DistanceInside(centreDistance, coverage) : DistanceOutside(centreDistance, coverage);
      }
      distance = std::min(distance, DistanceWithinOwnSample(samples, centreColumn, centreRow));
      field[std::size_t{row} * fieldWidth + column] = FieldValue((inside ? distance : -distance) / factor, spread);
    }
  }
  return field;
}

}  // namespace zep
