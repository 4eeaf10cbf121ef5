/*
 * Reads a distance field bilinearly at fractional positions and turns a field value into alpha; a
 * sample stays an unrounded double, so it can go straight into FieldAlpha.
 */
#include "preview/field_shading.h"

#include <algorithm>
#include <cmath>

namespace zep {
namespace {

// The layout of a field's values.
struct FieldLayout {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t channels;
  // Must be below `channels`, or reads run into the next pixel.
  std::uint32_t channel;
};

double ValueAt(const std::uint8_t* field, const FieldLayout& layout, std::int64_t x, std::int64_t y) {
  // Signed coordinates matter here: sampling near the left or top edge asks for column or row -1.
  if (x < 0 || y < 0 || x >= layout.width || y >= layout.height) return 0.0;
  return field[(static_cast<std::size_t>(y) * layout.width + static_cast<std::size_t>(x)) * layout.channels +
               layout.channel];
}

}  // namespace

std::uint8_t FieldAlpha(double value, std::int32_t spread, double scale) {
  const double distance = (value - 127.5) * spread / 127.5;
  // At spread 1, value 159.375 lies 0.25 pixels inside: alpha 191 at scale 1, 255 at scale 2.
  const double coverage = std::clamp(0.5 + distance * scale, 0.0, 1.0);
  return static_cast<std::uint8_t>(std::lround(coverage * 255.0));
}

double SampleField(const std::uint8_t* field, std::uint32_t width, std::uint32_t height, double x, double y,
                   std::uint32_t channels, std::uint32_t channel) {
  const FieldLayout layout{width, height, channels, channel};
  const double column = x - 0.5;
  const double row = y - 0.5;
  // Floor, not truncation: x = 0.25 gives column -0.25, left -1 and across 0.75.
  const double left = std::floor(column);
  const double top = std::floor(row);
  const double across = column - left;
  const double down = row - top;
  const auto x0 = static_cast<std::int64_t>(left);
  const auto y0 = static_cast<std::int64_t>(top);
  const double upper = ValueAt(field, layout, x0, y0) * (1 - across) + ValueAt(field, layout, x0 + 1, y0) * across;
  const double lower =
      ValueAt(field, layout, x0, y0 + 1) * (1 - across) + ValueAt(field, layout, x0 + 1, y0 + 1) * across;
  return upper * (1 - down) + lower * down;
}

}  // namespace zep
