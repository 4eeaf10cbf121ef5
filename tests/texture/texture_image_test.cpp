#include "texture/texture_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

namespace zep {
namespace {

// The channels of a colour, comparable and printable.
using Rgba = std::array<int, 4>;

constexpr Color kRed{255, 0, 0, 255};
constexpr Rgba kTransparent{0, 0, 0, 0};
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kWhitePixel{255, 255, 255, 255};

TextureImage MakeImage(std::int32_t width, std::int32_t height) {
  TextureImage image;
  EXPECT_TRUE(image.Create(width, height));
  return image;
}

Rgba ChannelsOf(Color color) { return {color.red, color.green, color.blue, color.alpha}; }

// The four bytes of pixel (x, y) of an RGBA page.
Rgba PixelOf(const TextureImage& image, std::int32_t x, std::int32_t y) {
  const std::size_t offset = (static_cast<std::size_t>(y) * image.width + x) * 4;
  return {image.pixels[offset], image.pixels[offset + 1], image.pixels[offset + 2], image.pixels[offset + 3]};
}

// Number of pixels of an RGBA page that are not transparent black.
int PaintedPixels(const TextureImage& image) {
  int count = 0;
  for (std::int32_t y = 0; y < image.height; ++y) {
    for (std::int32_t x = 0; x < image.width; ++x) count += PixelOf(image, x, y) == kTransparent ? 0 : 1;
  }
  return count;
}

// A glyph bitmap over bytes the test owns.
BitmapView MakeBitmap(unsigned int rows, unsigned int width, int pitch, BitmapFormat format,
                      std::vector<unsigned char>& bytes) {
  return {width, rows, pitch, format, bytes.data()};
}

TEST(TextureImageTest, CreateGivesTransparentBlackRgbaPage) {
  TextureImage image = MakeImage(4, 2);
  EXPECT_TRUE(image.allocated);
  EXPECT_EQ(image.format, ImageFormat::RGBA);
  EXPECT_EQ(image.bytesPerPixel, 4u);
  EXPECT_EQ(image.byteSize, 32u);
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.height, 2);
  EXPECT_EQ(image.pixels, std::vector<std::uint8_t>(32, 0));
}

TEST(TextureImageTest, CreateRefusesSizesOutsideTheLimitsWithoutAllocating) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
  };
  const Case cases[] = {
      {0, 16},        {16, 0},      {0, 0},       {-1, 16},       {16, -256},         {INT32_MIN, 1}, {1, INT32_MIN},
      {INT32_MAX, 1}, {1000001, 1}, {1, 1000001}, {65536, 65536}, {1000000, 1000000}, {32768, 32768},  // exactly 4 GiB
  };
  for (const Case& c : cases) {
    TextureImage image;
    EXPECT_FALSE(image.Create(c.width, c.height)) << c.width << " x " << c.height;
    EXPECT_FALSE(image.allocated);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.byteSize, 0u);
    // Drawing into the refused image is ignored.
    image.Fill(c.width, c.height, kRed);
    image.SetPixel(0, 0, kRed);
    EXPECT_TRUE(image.pixels.empty());
  }
}

TEST(TextureImageTest, CreateAcceptsTheLongestSides) {
  EXPECT_EQ(MakeImage(1000000, 1).byteSize, 4000000u);
  EXPECT_EQ(MakeImage(1, 1000000).byteSize, 4000000u);
  EXPECT_EQ(MakeImage(1, 1).byteSize, 4u);
}

TEST(TextureImageTest, SecondCreateIsRefusedAndChangesNothing) {
  TextureImage image = MakeImage(2, 2);
  image.SetPixel(1, 1, kRed);
  EXPECT_FALSE(image.Create(8, 8));
  EXPECT_EQ(image.width, 2);
  EXPECT_EQ(image.byteSize, 16u);
  EXPECT_EQ(PixelOf(image, 1, 1), kRedPixel);
}

TEST(TextureImageTest, SetPixelOutsideThePageChangesNothing) {
  struct Case {
    std::int32_t x;
    std::int32_t y;
  };
  const Case cases[] = {{-1, 0}, {4, 0}, {0, -1}, {0, 3}, {INT32_MIN, 0}, {0, INT32_MAX}, {INT32_MAX, INT32_MAX}};
  TextureImage image = MakeImage(4, 3);
  for (const Case& c : cases) image.SetPixel(c.x, c.y, kRed);
  EXPECT_EQ(PaintedPixels(image), 0);
  image.SetPixel(3, 2, kRed);
  EXPECT_EQ(PixelOf(image, 3, 2), kRedPixel);
  EXPECT_EQ(PaintedPixels(image), 1);
}

TEST(TextureImageTest, SetPixelNeverWritesPastTheBufferWhateverTheFields) {
  TextureImage image = MakeImage(2, 2);
  image.bytesPerPixel = std::uint64_t{1} << 62;  // would wrap the offset
  image.SetPixel(1, 1, kRed);
  image.bytesPerPixel = 4;
  EXPECT_EQ(PaintedPixels(image), 0);

  image.pixels.resize(15);  // the last pixel no longer fits whole
  image.SetPixel(1, 1, kRed);
  EXPECT_EQ(image.pixels[12], 0);
}

TEST(TextureImageTest, FillStartsAtTheOriginAndIsClippedToThePage) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
    int painted;
  };
  const Case cases[] = {{2, 1, 2}, {100, 100, 12}, {-5, 3, 0}, {3, INT32_MIN, 0}, {INT32_MAX, INT32_MAX, 12}};
  for (const Case& c : cases) {
    TextureImage image = MakeImage(4, 3);
    image.Fill(c.width, c.height, kRed);
    EXPECT_EQ(PaintedPixels(image), c.painted) << c.width << " x " << c.height;
  }
  TextureImage image = MakeImage(4, 3);
  image.Fill(2, 1, kRed);
  EXPECT_EQ(PixelOf(image, 1, 0), kRedPixel);
  EXPECT_EQ(PixelOf(image, 2, 0), kTransparent);
  EXPECT_EQ(PixelOf(image, 0, 1), kTransparent);
  // A colour of one repeated byte over part of the rows leaves the rest of them.
  image.Fill(4, 3, kRed);
  image.Fill(2, 2, Color{7, 7, 7, 7});
  EXPECT_EQ(PixelOf(image, 1, 1), (Rgba{7, 7, 7, 7}));
  EXPECT_EQ(PixelOf(image, 2, 0), kRedPixel);
  EXPECT_EQ(PixelOf(image, 0, 2), kRedPixel);
}

TEST(TextureImageTest, FillOnGrayFormatsWritesTheLuminance) {
  TextureImage gray = MakeImage(3, 2);
  gray.format = ImageFormat::Gray;
  gray.bytesPerPixel = 1;
  gray.Fill(3, 2, kRed);
  EXPECT_EQ(std::vector<std::uint8_t>(gray.pixels.begin(), gray.pixels.begin() + 7),
            (std::vector<std::uint8_t>{126, 126, 126, 126, 126, 126, 0}));

  TextureImage grayAlpha = MakeImage(2, 1);
  grayAlpha.format = ImageFormat::GrayAlpha;
  grayAlpha.bytesPerPixel = 2;
  grayAlpha.Fill(2, 1, Color{255, 0, 0, 9});
  EXPECT_EQ(std::vector<std::uint8_t>(grayAlpha.pixels.begin(), grayAlpha.pixels.begin() + 5),
            (std::vector<std::uint8_t>{126, 9, 126, 9, 0}));

  TextureImage rgb = MakeImage(1, 1);
  rgb.format = ImageFormat::RGB;
  rgb.bytesPerPixel = 3;
  rgb.SetPixel(0, 0, Color{1, 2, 3, 4});
  EXPECT_EQ(rgb.pixels, (std::vector<std::uint8_t>{1, 2, 3, 0}));
}

TEST(TextureImageTest, LuminanceOfFollowsTheGammaWeightedRule) {
  struct Case {
    Color color;
    std::uint8_t luminance;
  };
  const Case cases[] = {
      {{255, 255, 255, 255}, 255}, {{0, 0, 0, 255}, 0},     {{255, 0, 0, 255}, 126},
      {{0, 255, 0, 255}, 218},     {{0, 0, 255, 255}, 77},  {{255, 0, 0, 0}, 126},  // alpha plays no part
      {{255, 255, 0, 0}, 246},     {{0, 255, 255, 0}, 228}, {{255, 0, 255, 0}, 144},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LuminanceOf(c.color), c.luminance) << ::testing::PrintToString(ChannelsOf(c.color));
  }
}

TEST(TextureImageTest, DrawGlyphGrayPutsCoverageIntoWhitePixels) {
  TextureImage image = MakeImage(16, 8);
  std::vector<unsigned char> bytes{0, 200};
  image.DrawGlyph(MakeBitmap(1, 2, 2, BitmapFormat::Gray, bytes), 10, 5, GlyphInk::Coverage);
  EXPECT_EQ(PixelOf(image, 10, 5), (Rgba{255, 255, 255, 0}));
  EXPECT_EQ(PixelOf(image, 11, 5), (Rgba{255, 255, 255, 200}));
  EXPECT_EQ(PaintedPixels(image), 2);
}

TEST(TextureImageTest, DrawGlyphFollowsThePitchOfPaddedRows) {
  TextureImage image = MakeImage(4, 4);
  // Two rows of two pixels, each row padded to four bytes.
  std::vector<unsigned char> bytes{10, 20, 99, 99, 30, 40, 99, 99};
  image.DrawGlyph(MakeBitmap(2, 2, 4, BitmapFormat::Gray, bytes), 0, 0, GlyphInk::Coverage);
  EXPECT_EQ(PixelOf(image, 0, 1)[3], 30);
  EXPECT_EQ(PixelOf(image, 1, 1)[3], 40);
  EXPECT_EQ(PaintedPixels(image), 4);

  // An upward-flowing bitmap stores its bottom row first.
  TextureImage flipped = MakeImage(4, 4);
  std::vector<unsigned char> upward{30, 40, 10, 20};
  flipped.DrawGlyph(MakeBitmap(2, 2, -2, BitmapFormat::Gray, upward), 0, 0, GlyphInk::Coverage);
  EXPECT_EQ(PixelOf(flipped, 0, 0)[3], 10);
  EXPECT_EQ(PixelOf(flipped, 1, 1)[3], 40);
}

TEST(TextureImageTest, DrawGlyphMonochromeReadsBitsFromPaddedRows) {
  // Width 10: column 9 is bit 0x40 of each row's second byte; rows are four
  // bytes apart.
  std::vector<unsigned char> bytes{0x80, 0x40, 0, 0, 0x01, 0x80, 0, 0};
  const BitmapView bitmap = MakeBitmap(2, 10, 4, BitmapFormat::Mono, bytes);
  // Embedded strikes come back as 1-bit bitmaps in the normal mode too.
  for (GlyphInk ink : {GlyphInk::Mono, GlyphInk::Coverage}) {
    TextureImage image = MakeImage(12, 3);
    image.DrawGlyph(bitmap, 1, 1, ink);
    EXPECT_EQ(PixelOf(image, 1, 1), kWhitePixel);
    EXPECT_EQ(PixelOf(image, 10, 1), kWhitePixel);
    EXPECT_EQ(PixelOf(image, 8, 2), kWhitePixel);
    EXPECT_EQ(PixelOf(image, 9, 2), kWhitePixel);
    EXPECT_EQ(PixelOf(image, 10, 2), kTransparent);
    EXPECT_EQ(PaintedPixels(image), 4);
  }
}

// On a white background a clear bit keeps the page white, in both the
// row-wise and the pixel-by-pixel drawing.
TEST(TextureImageTest, DrawGlyphMonochromeClearBitsTakeTheBackground) {
  std::vector<unsigned char> bytes{0xA0};  // set, clear, set
  const BitmapView bitmap = MakeBitmap(1, 3, 1, BitmapFormat::Mono, bytes);
  for (const bool shortBuffer : {false, true}) {
    TextureImage image = MakeImage(4, 3);
    image.Fill(4, 3, kTransparentWhite);
    if (shortBuffer) image.pixels.resize(4 * 4 * 2);  // ends after the glyph's row
    image.DrawGlyph(bitmap, 1, 1, GlyphInk::Mono, kTransparentWhite);
    const Rgba clear = ChannelsOf(kTransparentWhite);
    EXPECT_EQ(PixelOf(image, 0, 1), clear) << shortBuffer;
    EXPECT_EQ(PixelOf(image, 1, 1), kWhitePixel) << shortBuffer;
    EXPECT_EQ(PixelOf(image, 2, 1), clear) << shortBuffer;
    EXPECT_EQ(PixelOf(image, 3, 1), kWhitePixel) << shortBuffer;
  }
}

TEST(TextureImageTest, DrawGlyphScalesPackedGrayLevels) {
  struct Case {
    BitmapFormat format;
    unsigned int width;
    std::vector<unsigned char> bytes;
    std::vector<std::uint8_t> alphas;
  };
  const Case cases[] = {
      {BitmapFormat::Gray2, 4, {0xE4}, {255, 170, 85, 0}},
      {BitmapFormat::Gray4, 3, {0xF8, 0x10}, {255, 136, 17}},
  };
  for (Case c : cases) {
    TextureImage image = MakeImage(4, 1);
    image.DrawGlyph(MakeBitmap(1, c.width, 2, c.format, c.bytes), 0, 0, GlyphInk::Coverage);
    for (unsigned int k = 0; k < c.width; ++k) {
      EXPECT_EQ(PixelOf(image, k, 0), (Rgba{255, 255, 255, c.alphas[k]}))
          << static_cast<int>(c.format) << " column " << k;
    }
  }
}

// Bitmap fonts keep their strikes' depth in either mode: in Mono ink, gray
// levels from half coverage up become opaque white, the rest transparent
// black, whichever way the rows are stored.
TEST(TextureImageTest, DrawGlyphInMonoInkThresholdsGrayLevelsAtHalf) {
  struct Case {
    BitmapFormat format;
    unsigned int width;
    std::vector<unsigned char> bytes;  // one row
    std::vector<bool> set;
  };
  const Case cases[] = {
      {BitmapFormat::Gray2, 4, {0xE4}, {true, true, false, false}},             // 255, 170, 85, 0
      {BitmapFormat::Gray4, 4, {0x87, 0xF0}, {true, false, true, false}},       // 136, 119, 255, 0
      {BitmapFormat::Gray, 4, {127, 128, 255, 0}, {false, true, true, false}},  // as they are
  };
  for (Case c : cases) {
    for (const int pitch : {4, -4}) {
      // Two rows in storage order, the case's row first: the top row, or
      // the bottom one of an upward-flowing bitmap.
      std::vector<unsigned char> bytes = c.bytes;
      bytes.resize(8);
      TextureImage image = MakeImage(4, 2);
      image.DrawGlyph(MakeBitmap(2, c.width, pitch, c.format, bytes), 0, 0, GlyphInk::Mono);
      const unsigned int row = pitch > 0 ? 0 : 1;
      for (unsigned int k = 0; k < c.width; ++k) {
        EXPECT_EQ(PixelOf(image, k, row), c.set[k] ? kWhitePixel : kTransparent)
            << static_cast<int>(c.format) << " pitch " << pitch << " column " << k;
        EXPECT_EQ(PixelOf(image, k, 1 - row), kTransparent);
      }
    }
  }
}

TEST(TextureImageTest, DrawGlyphDrawsNothingForUnknownFormatsOrEmptyBitmaps) {
  std::vector<unsigned char> bytes(12, 0xFF);
  const BitmapView cases[] = {
      MakeBitmap(2, 2, 6, BitmapFormat::Other, bytes),
      MakeBitmap(0, 2, 2, BitmapFormat::Gray, bytes),
      MakeBitmap(2, 0, 0, BitmapFormat::Gray, bytes),
  };
  for (const BitmapView& bitmap : cases) {
    TextureImage image = MakeImage(4, 4);
    image.DrawGlyph(bitmap, 0, 0, GlyphInk::Coverage);
    EXPECT_EQ(PaintedPixels(image), 0) << bitmap.rows << " x " << bitmap.width;
  }
  BitmapView noBuffer = MakeBitmap(2, 2, 2, BitmapFormat::Gray, bytes);
  noBuffer.buffer = nullptr;
  TextureImage image = MakeImage(4, 4);
  image.DrawGlyph(noBuffer, 0, 0, GlyphInk::Coverage);
  EXPECT_EQ(PaintedPixels(image), 0);

  TextureImage unallocated;
  unallocated.DrawGlyph(MakeBitmap(2, 2, 2, BitmapFormat::Gray, bytes), 0, 0, GlyphInk::Coverage);
  EXPECT_TRUE(unallocated.pixels.empty());
}

TEST(TextureImageTest, DrawGlyphDropsPixelsBeyondTheEdges) {
  struct Case {
    std::int32_t x;
    std::int32_t y;
    int painted;
  };
  // A 3 x 2 glyph on a 4 x 4 page.
  const Case cases[] = {
      {3, 0, 2},   // only its first column stays
      {-2, 0, 2},  // only its last column
      {0, 3, 3},   // only its first row
      {-3, -2, 0}, {4, 0, 0}, {INT32_MAX, 0, 0}, {0, INT32_MAX, 0}, {INT32_MIN, INT32_MIN, 0},
  };
  std::vector<unsigned char> bytes(6, 0xFF);
  for (const Case& c : cases) {
    TextureImage image = MakeImage(4, 4);
    image.DrawGlyph(MakeBitmap(2, 3, 3, BitmapFormat::Gray, bytes), c.x, c.y, GlyphInk::Coverage);
    EXPECT_EQ(PaintedPixels(image), c.painted) << c.x << ", " << c.y;
  }
}

// A page whose fields no longer describe a full RGBA buffer is drawn pixel by
// pixel, giving the same pixels wherever the buffer reaches and writing
// nothing beyond it.
TEST(TextureImageTest, DrawGlyphOnAShortBufferMatchesAFullPageAsFarAsItReaches) {
  std::vector<unsigned char> bytes(8 * 5);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
  const BitmapView bitmap = MakeBitmap(5, 8, 8, BitmapFormat::Gray, bytes);
  TextureImage full = MakeImage(8, 8);
  full.DrawGlyph(bitmap, 1, 2, GlyphInk::Coverage);
  TextureImage shortened = MakeImage(8, 8);
  shortened.pixels.resize(8 * 4 * 4 + 6);  // four whole rows and a pixel and a half
  shortened.DrawGlyph(bitmap, 1, 2, GlyphInk::Coverage);
  ASSERT_EQ(shortened.pixels.size(), 8u * 4 * 4 + 6);
  EXPECT_TRUE(std::equal(shortened.pixels.begin(), shortened.pixels.begin() + 8 * 4 * 4 + 4, full.pixels.begin()));
}

}  // namespace
}  // namespace zep

namespace zep {
namespace {

TEST(PremultiplyAlpha, MultipliesColourByAlphaRoundedToNearest) {
  struct Case {
    ImageFormat format;
    std::vector<std::uint8_t> before;
    std::vector<std::uint8_t> after;
  };
  const Case cases[] = {
      {ImageFormat::RGBA, {255, 255, 255, 128}, {128, 128, 128, 128}},
      {ImageFormat::RGBA, {200, 100, 50, 0}, {0, 0, 0, 0}},
      {ImageFormat::RGBA, {10, 20, 30, 255}, {10, 20, 30, 255}},
      {ImageFormat::RGBA, {255, 1, 3, 85}, {85, 0, 1, 85}},  // 1 x 85 / 255 = 0.33, 3 x 85 / 255 = 1
      {ImageFormat::GrayAlpha, {200, 51}, {40, 51}},
      {ImageFormat::RGB, {200, 100, 50}, {200, 100, 50}},  // no alpha: nothing to multiply by
  };
  for (const Case& test : cases) {
    TextureImage image;
    image.allocated = true;
    image.format = test.format;
    image.bytesPerPixel = ChannelsOf(test.format);
    image.width = 1;
    image.height = 1;
    image.pixels = test.before;
    image.byteSize = image.pixels.size();
    PremultiplyAlpha(image);
    EXPECT_EQ(image.pixels, test.after);
  }
}

}  // namespace
}  // namespace zep
