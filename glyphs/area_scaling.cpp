#include "glyphs/area_scaling.h"

#include <algorithm>

namespace zep {
namespace {

// How much of one source pixel one target pixel covers, along one axis, in
// units of 1 / numerator of a source pixel: source pixel i spans
// [i * numerator, (i + 1) * numerator) and target pixel t spans
// [t * denominator, (t + 1) * denominator) of the common grid.
struct Tap {
  std::uint32_t source = 0;
  std::uint32_t weight = 0;
};

// The taps of every target pixel along an axis, in order, with where each
// target pixel's taps begin (one entry more than there are target pixels).
struct AxisTaps {
  std::vector<Tap> taps;
  std::vector<std::uint32_t> first;
};

std::uint32_t ScaledLength(std::uint32_t length, std::uint32_t numerator, std::uint32_t denominator) {
  const std::uint64_t scaled = static_cast<std::uint64_t>(length) * numerator;
  return static_cast<std::uint32_t>((scaled + denominator - 1) / denominator);
}

AxisTaps TapsOf(std::uint32_t sourceLength, std::uint32_t targetLength, std::uint32_t numerator,
                std::uint32_t denominator) {
  AxisTaps axis;
  axis.first.reserve(targetLength + 1);
  for (std::uint32_t target = 0; target < targetLength; ++target) {
    axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
    const std::uint64_t begin = static_cast<std::uint64_t>(target) * denominator;
    const std::uint64_t end = begin + denominator;
    const auto lastSource = static_cast<std::uint32_t>(std::min<std::uint64_t>((end - 1) / numerator, sourceLength - 1));
    for (auto source = static_cast<std::uint32_t>(begin / numerator); source <= lastSource; ++source) {
      const std::uint64_t from = std::max<std::uint64_t>(begin, static_cast<std::uint64_t>(source) * numerator);
      const std::uint64_t to = std::min<std::uint64_t>(end, (static_cast<std::uint64_t>(source) + 1) * numerator);
      axis.taps.push_back({source, static_cast<std::uint32_t>(to - from)});
    }
  }
  axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
  return axis;
}

}  // namespace

FourChannelImage AreaScaled(const FourChannelImage& source, std::uint32_t numerator, std::uint32_t denominator) {
  FourChannelImage target;
  if (source.width == 0 || source.height == 0 || numerator == 0 || denominator == 0) return target;
  target.width = ScaledLength(source.width, numerator, denominator);
  target.height = ScaledLength(source.height, numerator, denominator);
  const AxisTaps columns = TapsOf(source.width, target.width, numerator, denominator);
  const AxisTaps rows = TapsOf(source.height, target.height, numerator, denominator);
  // Across first: each source row becomes a row of target columns, sums
  // weighted in units of 1 / numerator (at most 255 * denominator).
  std::vector<std::uint32_t> across(static_cast<std::size_t>(target.width) * source.height * 4, 0);
  for (std::uint32_t y = 0; y < source.height; ++y) {
    const std::uint8_t* sourceRow = source.pixels.data() + static_cast<std::size_t>(y) * source.width * 4;
    std::uint32_t* acrossRow = across.data() + static_cast<std::size_t>(y) * target.width * 4;
    for (std::uint32_t x = 0; x < target.width; ++x) {
      for (std::uint32_t tap = columns.first[x]; tap < columns.first[x + 1]; ++tap) {
        const std::uint8_t* pixel = sourceRow + static_cast<std::size_t>(columns.taps[tap].source) * 4;
        for (int channel = 0; channel < 4; ++channel) acrossRow[x * 4 + channel] += pixel[channel] * columns.taps[tap].weight;
      }
    }
  }
  // Then down, summing in 64 bits, and divided by the target pixel's area.
  const std::uint64_t area = static_cast<std::uint64_t>(denominator) * denominator;
  target.pixels.assign(static_cast<std::size_t>(target.width) * target.height * 4, 0);
  std::vector<std::uint64_t> sums(static_cast<std::size_t>(target.width) * 4);
  for (std::uint32_t y = 0; y < target.height; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (std::uint32_t tap = rows.first[y]; tap < rows.first[y + 1]; ++tap) {
      const std::uint32_t* acrossRow = across.data() + static_cast<std::size_t>(rows.taps[tap].source) * target.width * 4;
      for (std::size_t i = 0; i < sums.size(); ++i) sums[i] += static_cast<std::uint64_t>(acrossRow[i]) * rows.taps[tap].weight;
    }
    std::uint8_t* targetRow = target.pixels.data() + static_cast<std::size_t>(y) * target.width * 4;
    for (std::size_t i = 0; i < sums.size(); ++i) targetRow[i] = static_cast<std::uint8_t>((sums[i] + area / 2) / area);
  }
  return target;
}

void Unpremultiply(FourChannelImage& image) {
  for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
    const std::uint32_t alpha = image.pixels[i + 3];
    for (std::size_t channel = 0; channel < 3; ++channel) {
      const std::uint32_t value = image.pixels[i + channel];
      image.pixels[i + channel] =
          alpha == 0 ? 0 : static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha));
    }
  }
}

}  // namespace zep
