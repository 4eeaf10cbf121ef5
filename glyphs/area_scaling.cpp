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
    const auto lastSource =
        static_cast<std::uint32_t>(std::min<std::uint64_t>((end - 1) / numerator, sourceLength - 1));
    for (auto source = static_cast<std::uint32_t>(begin / numerator); source <= lastSource; ++source) {
      const std::uint64_t from = std::max<std::uint64_t>(begin, static_cast<std::uint64_t>(source) * numerator);
      const std::uint64_t to = std::min<std::uint64_t>(end, (static_cast<std::uint64_t>(source) + 1) * numerator);
      axis.taps.push_back({source, static_cast<std::uint32_t>(to - from)});
    }
  }
  axis.first.push_back(static_cast<std::uint32_t>(axis.taps.size()));
  return axis;
}

// Down first: each target row a weighted sum of whole source rows, in units
// of 1 / numerator (at most 255 * denominator), over contiguous values that
// vectorize; `Part` holds 255 times the denominator (16 bits up to 257, the
// usual strikes, so that the sums take the narrow vector multiply).
template <typename Part>
std::vector<Part> ScaledDown(const FourChannelImage& source, std::uint32_t targetHeight, const AxisTaps& rows) {
  const std::size_t rowValues = static_cast<std::size_t>(source.width) * 4;
  std::vector<Part> down(rowValues * targetHeight, 0);
  for (std::uint32_t y = 0; y < targetHeight; ++y) {
    Part* target = down.data() + y * rowValues;
    for (std::uint32_t tap = rows.first[y]; tap < rows.first[y + 1]; ++tap) {
      const std::uint8_t* sourceRow = source.pixels.data() + rows.taps[tap].source * rowValues;
      const auto weight = static_cast<Part>(rows.taps[tap].weight);
      for (std::size_t i = 0; i < rowValues; ++i) target[i] = static_cast<Part>(target[i] + sourceRow[i] * weight);
    }
  }
  return down;
}

// Then across, divided by the target pixel's area. `Sum` holds 255 times the
// area: 32 bits for the usual strikes, 64 for the rest. The division is a
// product with the area's reciprocal: the quotient is below 256 and the area
// below 2^32, so a remainder of at least one is far more than the product's
// rounding error, and the floor is exact.
template <typename Sum, typename Part>
void ScaleAcross(const std::vector<Part>& down, std::uint32_t sourceWidth, const AxisTaps& columns,
                 std::uint32_t denominator, FourChannelImage& target) {
  const Sum area = static_cast<Sum>(denominator) * denominator;
  const double reciprocal = 1.0 / static_cast<double>(area);
  for (std::uint32_t y = 0; y < target.height; ++y) {
    const Part* downRow = down.data() + static_cast<std::size_t>(y) * sourceWidth * 4;
    std::uint8_t* targetPixel = target.pixels.data() + static_cast<std::size_t>(y) * target.width * 4;
    for (std::uint32_t x = 0; x < target.width; ++x, targetPixel += 4) {
      Sum sum[4] = {0, 0, 0, 0};
      for (std::uint32_t tap = columns.first[x]; tap < columns.first[x + 1]; ++tap) {
        const Part* pixel = downRow + static_cast<std::size_t>(columns.taps[tap].source) * 4;
        const Sum weight = columns.taps[tap].weight;
        for (int channel = 0; channel < 4; ++channel) sum[channel] += static_cast<Sum>(pixel[channel]) * weight;
      }
      for (int channel = 0; channel < 4; ++channel) {
        targetPixel[channel] = static_cast<std::uint8_t>(static_cast<double>(sum[channel] + area / 2) * reciprocal);
      }
    }
  }
}

}  // namespace

FourChannelImage AreaScaled(const FourChannelImage& source, std::uint32_t numerator, std::uint32_t denominator) {
  FourChannelImage target;
  if (source.width == 0 || source.height == 0 || numerator == 0 || denominator == 0) return target;
  target.width = ScaledLength(source.width, numerator, denominator);
  target.height = ScaledLength(source.height, numerator, denominator);
  const AxisTaps columns = TapsOf(source.width, target.width, numerator, denominator);
  const AxisTaps rows = TapsOf(source.height, target.height, numerator, denominator);
  target.pixels.assign(static_cast<std::size_t>(target.width) * target.height * 4, 0);
  // 255 * denominator in 16 bits; 255 * denominator squared, plus half of it
  // for rounding, in 32 bits.
  constexpr std::uint32_t kLargest16BitDenominator = 257;
  constexpr std::uint32_t kLargest32BitDenominator = 3000;
  if (denominator <= kLargest16BitDenominator) {
    ScaleAcross<std::uint32_t>(ScaledDown<std::uint16_t>(source, target.height, rows), source.width, columns,
                               denominator, target);
  } else if (denominator <= kLargest32BitDenominator) {
    ScaleAcross<std::uint32_t>(ScaledDown<std::uint32_t>(source, target.height, rows), source.width, columns,
                               denominator, target);
  } else {
    ScaleAcross<std::uint64_t>(ScaledDown<std::uint32_t>(source, target.height, rows), source.width, columns,
                               denominator, target);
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

void BleedIntoTransparent(FourChannelImage& image) {
  const FourChannelImage before = image;
  const auto width = static_cast<std::int64_t>(image.width);
  const auto height = static_cast<std::int64_t>(image.height);
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * width + x) * 4;
      if (before.pixels[at + 3] != 0) continue;
      std::uint32_t sums[3] = {0, 0, 0};
      std::uint32_t count = 0;
      for (std::int64_t ny = std::max<std::int64_t>(0, y - 1); ny <= std::min(height - 1, y + 1); ++ny) {
        for (std::int64_t nx = std::max<std::int64_t>(0, x - 1); nx <= std::min(width - 1, x + 1); ++nx) {
          const std::size_t near = static_cast<std::size_t>(ny * width + nx) * 4;
          if (before.pixels[near + 3] == 0) continue;
          for (int channel = 0; channel < 3; ++channel) sums[channel] += before.pixels[near + channel];
          ++count;
        }
      }
      if (count == 0) continue;
      for (int channel = 0; channel < 3; ++channel) {
        image.pixels[at + channel] = static_cast<std::uint8_t>((sums[channel] + count / 2) / count);
      }
    }
  }
}

}  // namespace zep
