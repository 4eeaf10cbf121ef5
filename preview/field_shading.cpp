/*
 * Reads a distance field in two stateless steps: a bilinear blend of four neighbouring values, and
 * a conversion of such a value, fraction kept, to alpha.
 */
#include "preview/field_shading.h"

#include <algorithm>
#include <cmath>

namespace zep {
namespace {

// Signed 64-bit coordinates let a neighbour at -1 or at `width` be compared without wrapping.
double ValueAt(const std::uint8_t* field, std::uint32_t width, std::uint32_t height, std::int64_t x, std::int64_t y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0.0;
  return field[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
}

}  // namespace

std::uint8_t FieldAlpha(double value, std::int32_t spread, double scale) {
  const double distance = (value - 127.5) * spread / 127.5;
  // On the outline (127.5) coverage is 0.5 at any scale, giving alpha 128; the clamp keeps the
  // result within a byte.
  const double coverage = std::clamp(0.5 + distance * scale, 0.0, 1.0);
  return static_cast<std::uint8_t>(std::lround(coverage * 255.0));
}

double SampleField(const std::uint8_t* field, std::uint32_t width, std::uint32_t height, double x, double y) {
  // Values sit at pixel centres: x = 2.25 gives column 1.75, so pixels 1 and 2 weigh 0.25 and
  // 0.75.
  const double column = x - 0.5;
  const double row = y - 0.5;
  // Floor, not truncation: x = 0.25 gives column -0.25, which must start at pixel -1 to fade into
  // the edge.
  const double left = std::floor(column);
  const double top = std::floor(row);
  const double across = column - left;
  const double down = row - top;
  const auto x0 = static_cast<std::int64_t>(left);
  const auto y0 = static_cast<std::int64_t>(top);
  const double upper =
      ValueAt(field, width, height, x0, y0) * (1 - across) + ValueAt(field, width, height, x0 + 1, y0) * across;
  const double lower =
      ValueAt(field, width, height, x0, y0 + 1) * (1 - across) + ValueAt(field, width, height, x0 + 1, y0 + 1) * across;
  return upper * (1 - down) + lower * down;
}

}  // namespace zep
