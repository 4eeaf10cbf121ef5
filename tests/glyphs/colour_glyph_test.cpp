// Colour glyphs as the colour mode draws them, held against FreeType's own
// rendering of the same glyphs: a strike scaled here by an area filter of the
// test's own, and COLR layers composed by FreeType.
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/settings.h"
#include "font/font_face.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/glyph_style.h"
#include "platform/file_reading.h"
#include "tests/support/colour_reference.h"
#include "tests/support/reference_face.h"
#include "tests/support/sized_face.h"

namespace zep {
namespace {

using testing::AreaDownscaled;
using testing::ColourImage;
using testing::StrikeGlyph;

constexpr std::uint32_t kStrikePixels = 109;  // Noto Color Emoji's one strike
constexpr std::uint32_t kRocket = 0x1F680;
constexpr std::uint32_t kThumbsUp = 0x1F44D;

// The tool's straight RGBA bitmap, premultiplied again for comparing.
ColourImage PremultipliedOf(const BitmapView& bitmap) {
  ColourImage image{bitmap.width, bitmap.rows, {}};
  for (std::uint32_t y = 0; y < bitmap.rows; ++y) {
    const std::uint8_t* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    for (std::uint32_t x = 0; x < bitmap.width; ++x) {
      const double alpha = row[x * 4 + 3];
      for (int channel = 0; channel < 3; ++channel) image.values.push_back(row[x * 4 + channel] * alpha / 255.0);
      image.values.push_back(alpha);
    }
  }
  return image;
}

double MeanDifference(const ColourImage& a, const ColourImage& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.values.size(); ++i) sum += std::abs(a.values[i] - b.values[i]);
  return a.values.empty() ? 0.0 : sum / static_cast<double>(a.values.size());
}

std::int32_t RoundedScaled(std::int32_t strikePixels, std::int32_t size) {
  return static_cast<std::int32_t>(std::lround(static_cast<double>(strikePixels) * size / kStrikePixels));
}

TEST(ColourGlyphs, AStrikeOnlyColourFontOpensAtAnySizeScaledFromTheStrikeNearestAbove) {
  for (const std::int32_t size : {1, 16, 24, 32, 48, 109, 200}) {
    const FontFace face = testing::OpenSizedFace(ZEP_EMOJI_FONT, size);
    EXPECT_TRUE(face.HasColourGlyphs());
    const StrikeScale scale = face.ColourStrikeScale();
    // At its own size the strike is set as any bitmap font is.
    EXPECT_EQ(scale.numerator, size == 109 ? 1u : static_cast<std::uint32_t>(size)) << size;
    EXPECT_EQ(scale.denominator, size == 109 ? 1u : kStrikePixels) << size;
    // The line metrics are the strike's, scaled as the glyphs are.
    EXPECT_EQ(face.Lines().ascender, 101 * size / 109) << size;
  }
}

// The emoji at the sizes text is set in: the tool's bitmap within a small mean
// difference of FreeType's strike scaled here, its advance and bearings the
// strike's scaled and rounded, so that it sits on the text's baseline.
TEST(ColourGlyphs, AStrikeGlyphIsFreeTypesBitmapAreaFilteredToTheSize) {
  for (const std::uint32_t code : {kRocket, kThumbsUp}) {
    const StrikeGlyph reference = testing::ReferenceStrikeGlyph(ZEP_EMOJI_FONT, code);
    for (const std::int32_t size : {16, 24, 32, 48}) {
      SCOPED_TRACE(::testing::Message() << "U+" << std::hex << code << std::dec << " at " << size);
      const FontFace face = testing::OpenSizedFace(ZEP_EMOJI_FONT, size);
      GlyphRasterizer rasterizer(face, PixelMode::GrayScale);
      GlyphMetrics metrics;
      ASSERT_EQ(rasterizer.Measure(code, metrics), GlyphLoad::Rendered);
      EXPECT_TRUE(metrics.colour);
      EXPECT_EQ(metrics.advance, static_cast<std::uint32_t>(RoundedScaled(reference.advance, size)));
      EXPECT_EQ(metrics.bearingX, RoundedScaled(reference.left, size));
      EXPECT_EQ(metrics.bearingY, RoundedScaled(reference.top, size));
      BitmapView bitmap;
      ASSERT_TRUE(rasterizer.Render(code, bitmap));
      ASSERT_EQ(bitmap.format, BitmapFormat::Rgba);
      EXPECT_EQ(bitmap.width, metrics.width);
      EXPECT_EQ(bitmap.rows, metrics.height);
      const double scale = static_cast<double>(size) / kStrikePixels;
      EXPECT_EQ(bitmap.width, static_cast<std::uint32_t>(std::ceil(reference.image.width * scale)));
      const ColourImage expected = AreaDownscaled(reference.image, scale, bitmap.width, bitmap.rows);
      EXPECT_LT(MeanDifference(PremultipliedOf(bitmap), expected), 0.6);
    }
  }
}

// One pixel of the tool's straight RGBA bitmap.
std::vector<int> PixelAt(const BitmapView& bitmap, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* pixel = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch + x * 4;
  return {pixel[0], pixel[1], pixel[2], pixel[3]};
}

// The COLR font's glyphs are squares at 20 pixels per em: 16 pixels a side,
// an inner square 8 pixels a side 4 pixels in (tests/fonts/make_colour_font.py).
TEST(ColourGlyphs, LayersAreComposedInTheirPalettesColoursTheTextColourWhite) {
  const FontFace face = testing::OpenSizedFace(ZEP_COLOUR_FONT, 20);
  GlyphRasterizer rasterizer(face, PixelMode::GrayScale);
  struct Case {
    std::uint32_t code;
    std::vector<int> centre;  // straight RGBA
    std::vector<int> corner;
  };
  const Case cases[] = {
      {'A', {0, 0, 255, 255}, {255, 0, 0, 255}},      // blue over red
      {'B', {0, 128, 0, 128}, {0, 128, 0, 128}},      // green at half opacity, straight
      {'D', {255, 255, 255, 255}, {255, 0, 0, 255}},  // the text colour over red
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<char>(c.code));
    GlyphMetrics metrics;
    ASSERT_EQ(rasterizer.Measure(c.code, metrics), GlyphLoad::Rendered);
    EXPECT_TRUE(metrics.colour);
    EXPECT_EQ(metrics.advance, 20u);
    EXPECT_EQ(metrics.bearingX, 2);
    EXPECT_EQ(metrics.bearingY, 16);
    BitmapView bitmap;
    ASSERT_TRUE(rasterizer.Render(c.code, bitmap));
    ASSERT_EQ(bitmap.format, BitmapFormat::Rgba);
    ASSERT_EQ(bitmap.width, 16u);
    ASSERT_EQ(bitmap.rows, 16u);
    for (const auto& [x, y] : {std::pair{8u, 8u}, std::pair{5u, 10u}}) {
      const std::vector<int> pixel = PixelAt(bitmap, x, y);
      for (int channel = 0; channel < 4; ++channel) EXPECT_NEAR(pixel[channel], c.centre[channel], 1) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{15u, 15u}, std::pair{1u, 8u}}) {
      const std::vector<int> pixel = PixelAt(bitmap, x, y);
      for (int channel = 0; channel < 4; ++channel) EXPECT_NEAR(pixel[channel], c.corner[channel], 1) << x << "," << y;
    }
  }
  // A glyph of the colour font without layers stays coverage, drawn white.
  GlyphMetrics metrics;
  ASSERT_EQ(rasterizer.Measure('C', metrics), GlyphLoad::Rendered);
  EXPECT_FALSE(metrics.colour);
  BitmapView bitmap;
  ASSERT_TRUE(rasterizer.Render('C', bitmap));
  EXPECT_EQ(bitmap.format, BitmapFormat::Gray);
}

// An outline around a colour glyph grows from its alpha, a shadow falls from
// that, and the glyph keeps its colours over them.
TEST(ColourGlyphs, OutlineAndShadowFollowAColourGlyphsAlpha) {
  const FontFace face = testing::OpenSizedFace(ZEP_COLOUR_FONT, 20);
  ConvertSettings settings;
  settings.outlineQuarters = 8;  // 2 pixels
  settings.outlineColor = {255, 0, 255};
  settings.shadow = true;
  settings.shadowX = 3;
  settings.shadowY = 3;
  settings.shadowColor = {0, 255, 0};
  const GlyphStyle style = GlyphStyleOf(settings);
  GlyphRasterizer rasterizer(face, style);
  GlyphMetrics metrics;
  ASSERT_EQ(rasterizer.Measure('A', metrics), GlyphLoad::Rendered);
  EXPECT_TRUE(metrics.colour);
  const GlyphBorder& border = style.border;
  EXPECT_EQ(metrics.width, 16u + static_cast<std::uint32_t>(border.left + border.right));
  EXPECT_EQ(metrics.bearingX, 2 - border.left);
  EXPECT_EQ(metrics.bearingY, 16 + border.top);
  BitmapView bitmap;
  ASSERT_TRUE(rasterizer.Render('A', bitmap));
  ASSERT_EQ(bitmap.format, BitmapFormat::Rgba);
  ASSERT_EQ(bitmap.width, metrics.width);
  ASSERT_EQ(bitmap.rows, metrics.height);
  const auto left = static_cast<std::uint32_t>(border.left);
  const auto top = static_cast<std::uint32_t>(border.top);
  EXPECT_EQ(PixelAt(bitmap, left + 8, top + 8), (std::vector<int>{0, 0, 255, 255}));    // the blue centre
  EXPECT_EQ(PixelAt(bitmap, left, top + 8), (std::vector<int>{255, 0, 0, 255}));        // the red edge
  EXPECT_EQ(PixelAt(bitmap, left - 2, top + 8), (std::vector<int>{255, 0, 255, 255}));  // the outline, 2 px out
  // Past the outline's lower right corner, moved 3 down and right: the shadow alone.
  EXPECT_EQ(PixelAt(bitmap, left + 16 + 3, top + 16 + 3), (std::vector<int>{0, 255, 0, 255}));
}

// FreeType draws a layer that names a glyph past the font's end as nothing;
// the font is found out before any glyph is drawn.
TEST(ColourGlyphs, ALayerNamingAGlyphPastTheFontsEndIsFoundAndTooManyLayersFail) {
  const FontFace damaged = testing::OpenSizedFace(ZEP_COLOUR_OUTSIDE_FONT, 20);
  ASSERT_TRUE(damaged.ColourLayerOutsideFont().has_value());
  EXPECT_EQ(*damaged.ColourLayerOutsideFont(), 2u);  // glyph A, whose second layer names glyph 60000
  EXPECT_FALSE(testing::OpenSizedFace(ZEP_COLOUR_FONT, 20).ColourLayerOutsideFont().has_value());
  EXPECT_FALSE(testing::OpenSizedFace(ZEP_EMOJI_FONT, 20).ColourLayerOutsideFont().has_value());
  // A glyph of more layers than a colour glyph may have fails before any is
  // drawn, and the font stays usable.
  const FontFace goodFace = testing::OpenSizedFace(ZEP_COLOUR_FONT, 20);
  GlyphRasterizer good(goodFace, PixelMode::GrayScale);
  GlyphMetrics many;
  EXPECT_EQ(good.Measure('E', many), GlyphLoad::Failed);
  EXPECT_EQ(good.Measure('A', many), GlyphLoad::Rendered);
  // The glyph itself fails rather than lose its layer.
  GlyphRasterizer rasterizer(damaged, PixelMode::GrayScale);
  GlyphMetrics metrics;
  EXPECT_EQ(rasterizer.Measure('A', metrics), GlyphLoad::Failed);
  EXPECT_EQ(rasterizer.Measure('B', metrics), GlyphLoad::Rendered);
}

// A text font is drawn exactly as before: the coverage mode's bitmaps.
TEST(ColourGlyphs, FontsWithoutColourKeepTheirCoverageGlyphs) {
  const FontFace face = testing::OpenSizedFace("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24);
  EXPECT_FALSE(face.HasColourGlyphs());
  GlyphRasterizer rasterizer(face, PixelMode::GrayScale);
  GlyphMetrics metrics;
  ASSERT_EQ(rasterizer.Measure('g', metrics), GlyphLoad::Rendered);
  EXPECT_FALSE(metrics.colour);
  BitmapView bitmap;
  ASSERT_TRUE(rasterizer.Render('g', bitmap));
  EXPECT_EQ(bitmap.format, BitmapFormat::Gray);
}

}  // namespace
}  // namespace zep
