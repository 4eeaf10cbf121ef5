#include "glyphs/area_scaling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace zep {
namespace {

// The reference the scaling is held against: every source pixel cut into
// numerator x numerator cells, every target pixel made of denominator x
// denominator of those cells, the cells beyond the source empty, and each
// target value the mean of its cells, rounded to nearest.
FourChannelImage BruteForceScaled(const FourChannelImage& source, std::uint32_t numerator, std::uint32_t denominator) {
  FourChannelImage target;
  target.width = static_cast<std::uint32_t>((std::uint64_t{source.width} * numerator + denominator - 1) / denominator);
  target.height =
      static_cast<std::uint32_t>((std::uint64_t{source.height} * numerator + denominator - 1) / denominator);
  target.pixels.resize(std::size_t{target.width} * target.height * 4);
  const std::uint64_t cells = std::uint64_t{denominator} * denominator;
  for (std::uint32_t y = 0; y < target.height; ++y) {
    for (std::uint32_t x = 0; x < target.width; ++x) {
      for (std::uint32_t channel = 0; channel < 4; ++channel) {
        std::uint64_t sum = 0;
        for (std::uint64_t v = std::uint64_t{y} * denominator; v < (std::uint64_t{y} + 1) * denominator; ++v) {
          for (std::uint64_t u = std::uint64_t{x} * denominator; u < (std::uint64_t{x} + 1) * denominator; ++u) {
            const std::uint64_t column = u / numerator;
            const std::uint64_t row = v / numerator;
            if (column < source.width && row < source.height)
              sum += source.pixels[(row * source.width + column) * 4 + channel];
          }
        }
        target.pixels[(std::size_t{y} * target.width + x) * 4 + channel] =
            static_cast<std::uint8_t>((sum + cells / 2) / cells);
      }
    }
  }
  return target;
}

// Random premultiplied pixels: each colour value at most its alpha.
FourChannelImage RandomPremultiplied(std::uint32_t width, std::uint32_t height, std::uint32_t seed) {
  std::mt19937 random(seed);
  FourChannelImage image{width, height, {}};
  for (std::uint32_t i = 0; i < width * height; ++i) {
    const auto alpha = static_cast<std::uint8_t>(random() % 256);
    for (int channel = 0; channel < 3; ++channel)
      image.pixels.push_back(static_cast<std::uint8_t>(random() % (alpha + 1)));
    image.pixels.push_back(alpha);
  }
  return image;
}

struct ScalingCase {
  std::uint32_t width;
  std::uint32_t height;
  std::uint32_t numerator;
  std::uint32_t denominator;
};

TEST(AreaScaling, MatchesTheMeanOverEachTargetPixelsSquare) {
  const ScalingCase cases[] = {
      {17, 13, 16, 109},                 // an emoji strike at 16 px
      {40, 37, 24, 109},                 // at 24 px, the last pixel only partly covered
      {30, 30, 48, 109}, {20, 9, 1, 2},  // halved, an odd width
      {9, 11, 1, 1},                     // unchanged
      {5, 4, 3, 2},                      // enlarged: a strike smaller than the size asked for
      {1, 1, 7, 100},                    // one pixel into one
      {12, 3, 100, 101},                 // almost unchanged, every target pixel straddling two
  };
  std::uint32_t seed = 1;
  for (const ScalingCase& scaling : cases) {
    const FourChannelImage source = RandomPremultiplied(scaling.width, scaling.height, seed++);
    const FourChannelImage scaled = AreaScaled(source, scaling.numerator, scaling.denominator);
    const FourChannelImage reference = BruteForceScaled(source, scaling.numerator, scaling.denominator);
    SCOPED_TRACE(testing::Message() << scaling.width << "x" << scaling.height << " by " << scaling.numerator << "/"
                                    << scaling.denominator);
    EXPECT_EQ(scaled.width, reference.width);
    EXPECT_EQ(scaled.height, reference.height);
    EXPECT_EQ(scaled.pixels, reference.pixels);
  }
}

TEST(AreaScaling, EmptyImagesStayEmpty) {
  const FourChannelImage scaled = AreaScaled(FourChannelImage{}, 1, 2);
  EXPECT_EQ(scaled.width, 0u);
  EXPECT_EQ(scaled.height, 0u);
  EXPECT_TRUE(scaled.pixels.empty());
}

// An opaque orange disc on transparency: scaled on premultiplied values and
// made straight, every pixel that shows at all keeps the disc's colour, where
// averaging straight values would darken the edge towards the transparent
// black around it.
TEST(AreaScaling, EdgesKeepTheirColourWithoutADarkFringe) {
  constexpr std::uint32_t kSide = 109;
  FourChannelImage disc{kSide, kSide, std::vector<std::uint8_t>(kSide * kSide * 4, 0)};
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const double dx = x + 0.5 - kSide / 2.0;
      const double dy = y + 0.5 - kSide / 2.0;
      if (dx * dx + dy * dy > 40.0 * 40.0) continue;
      std::uint8_t* pixel = &disc.pixels[(y * kSide + x) * 4];
      pixel[0] = 250;
      pixel[1] = 140;
      pixel[2] = 20;
      pixel[3] = 255;
    }
  }
  FourChannelImage scaled = AreaScaled(disc, 24, kSide);
  Unpremultiply(scaled);
  int partlyCovered = 0;
  for (std::size_t i = 0; i < scaled.pixels.size(); i += 4) {
    if (scaled.pixels[i + 3] == 0) continue;
    if (scaled.pixels[i + 3] < 255) ++partlyCovered;
    // Rounding the premultiplied colour and the alpha, each by half a step,
    // moves a straight value at alpha a by up to about 255 / a.
    const int tolerance = 1 + 255 / scaled.pixels[i + 3];
    EXPECT_NEAR(scaled.pixels[i], 250, tolerance);
    EXPECT_NEAR(scaled.pixels[i + 1], 140, tolerance);
    EXPECT_NEAR(scaled.pixels[i + 2], 20, tolerance);
  }
  EXPECT_GT(partlyCovered, 20);
}

TEST(AreaScaling, UnpremultiplyRoundsAndLeavesTransparentPixelsBlack) {
  FourChannelImage image{4, 1, {64, 32, 0, 128, 255, 255, 255, 255, 9, 9, 9, 0, 1, 0, 0, 3}};
  Unpremultiply(image);
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{128, 64, 0, 128, 255, 255, 255, 255, 0, 0, 0, 0, 85, 0, 0, 3}));
}

// A transparent pixel beside visible ones takes their mean colour, alpha
// staying 0; one with no visible neighbour, and every visible one, stays.
TEST(AreaScaling, TransparentPixelsTakeTheColourOfTheirVisibleNeighbours) {
  FourChannelImage image{
      4, 2, {200, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
  BleedIntoTransparent(image);
  EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{200, 0, 0,   255, 100, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                     0,   0, 100, 10,  100, 0, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace zep
