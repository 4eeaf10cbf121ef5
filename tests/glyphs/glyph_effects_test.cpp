// Composed glyphs held against FreeType used directly: the outline against
// FreeType's stroker output rendered on its own, the shadow against a small
// composition of FreeType's own coverage written here, and the composition
// and blur against direct per-pixel arithmetic.
#include <ft2build.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "glyphs/effect_composition.h"
#include "glyphs/glyph_rasterizer.h"
#include "platform/file_reading.h"
#include "tests/support/reference_face.h"
#include "tests/support/sized_face.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

// A coverage image in glyph pixel coordinates: column `left` and row `top`
// (y up) are its first.
struct Placed {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t rows = 0;
  std::vector<std::uint8_t> coverage;
  std::int32_t bearingX = 0;  // FreeType's metrics, whole pixels rounded down
  std::int32_t bearingY = 0;

  std::uint8_t At(std::int32_t x, std::int32_t y) const {  // glyph coordinates
    const std::int32_t column = x - left;
    const std::int32_t row = top - y;
    if (column < 0 || row < 0 || column >= width || row >= rows) return 0;
    return coverage[static_cast<std::size_t>(row * width + column)];
  }
};

// A gray bitmap's bytes, or a monochrome one's bits as 0 and 255.
Placed FromBitmap(const FT_Bitmap& bitmap, std::int32_t left, std::int32_t top) {
  Placed placed{left, top, static_cast<std::int32_t>(bitmap.width), static_cast<std::int32_t>(bitmap.rows), {}};
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    const unsigned char* bytes = bitmap.buffer + row * bitmap.pitch;
    for (unsigned column = 0; column < bitmap.width; ++column) {
      const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
      placed.coverage.push_back(mono ? ((bytes[column / 8] >> (7 - column % 8)) & 1) * 255 : bytes[column]);
    }
  }
  return placed;
}

// The glyph as FreeType renders it, hinted, anti-aliased or monochrome.
Placed ReferenceGlyph(FT_Face face, std::uint32_t code, bool mono = false) {
  EXPECT_EQ(FT_Load_Char(face, code, mono ? FT_LOAD_DEFAULT | FT_LOAD_MONOCHROME : FT_LOAD_DEFAULT), 0);
  EXPECT_EQ(FT_Render_Glyph(face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL), 0);
  Placed placed = FromBitmap(face->glyph->bitmap, face->glyph->bitmap_left, face->glyph->bitmap_top);
  placed.bearingX = static_cast<std::int32_t>(face->glyph->metrics.horiBearingX >> 6);
  placed.bearingY = static_cast<std::int32_t>(face->glyph->metrics.horiBearingY >> 6);
  return placed;
}

// FreeType's stroker on its own: the outside border at `radius` (26.6),
// round caps and joins, rendered anti-aliased or monochrome.
Placed ReferenceOutline(FT_Face face, std::uint32_t code, FT_Fixed radius, bool mono = false) {
  EXPECT_EQ(FT_Load_Char(face, code, mono ? FT_LOAD_DEFAULT | FT_LOAD_MONOCHROME : FT_LOAD_DEFAULT), 0);
  FT_Glyph glyph = nullptr;
  EXPECT_EQ(FT_Get_Glyph(face->glyph, &glyph), 0);
  FT_Stroker stroker = nullptr;
  EXPECT_EQ(FT_Stroker_New(face->glyph->library, &stroker), 0);
  FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
  EXPECT_EQ(FT_Glyph_StrokeBorder(&glyph, stroker, 0, 1), 0);
  EXPECT_EQ(FT_Glyph_To_Bitmap(&glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL, nullptr, 1), 0);
  const auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
  Placed placed = FromBitmap(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top);
  FT_Done_Glyph(glyph);
  FT_Stroker_Done(stroker);
  return placed;
}

// Straight-alpha "over" of one colour channel, in doubles: `top` with
// coverage `a` over what lies below (colour `below`, coverage `b`).
struct Straight {
  double colour[3];
  double alpha;
};
Straight OverStraight(const double top[3], double a, const Straight& below) {
  Straight result{{0, 0, 0}, a + below.alpha * (1 - a)};
  for (int c = 0; c < 3; ++c) {
    result.colour[c] = result.alpha == 0 ? 0 : (top[c] * a + below.colour[c] * below.alpha * (1 - a)) / result.alpha;
  }
  return result;
}

ConvertSettings EffectSettings(const std::vector<std::pair<const char*, std::int32_t>>& values) {
  ConvertSettings settings;
  for (const auto& [name, value] : values) {
    const std::string key = name;
    if (key == "outline") settings.outlineQuarters = value;
    if (key == "shadowX") {
      settings.shadow = true;
      settings.shadowX = value;
    }
    if (key == "shadowY") settings.shadowY = value;
    if (key == "blur") settings.shadowBlur = value;
    if (key == "padding") {
      settings.padding.top = value;
      settings.padding.right = value + 1;
      settings.padding.bottom = value + 2;
      settings.padding.left = value + 3;
    }
    if (key == "channels") settings.effectLayout = EffectLayout::Channels;
  }
  return settings;
}

const std::uint32_t kCodes[] = {'A', 'g', 'o', '%', 0x3042 /* あ */, 0x6F22 /* 漢 */};

// The Channels layout keeps the glyph's coverage in red and the outline's in
// alpha apart, so each can be held against FreeType on its own: red against
// the glyph's render, alpha against the stroked border's render (never below
// the glyph's own coverage), both at their own bitmap offsets.
TEST(GlyphEffects, OutlineIsFreeTypesStrokedBorderAndRedTheGlyph) {
  struct Case {
    std::string path;
    std::int32_t quarters;
    bool mono;
  };
  const Case cases[] = {{testing::kDejaVuSans, 4, false}, {testing::kDejaVuSans, 6, false},
                        {testing::kIpaGothic, 8, false},  {testing::kIpaGothic, 6, false},
                        {testing::kDejaVuSans, 8, true},  {testing::kIpaGothic, 4, true}};
  for (const Case& test : cases) {
    const std::string& path = test.path;
    const std::int32_t quarters = test.quarters;
    SCOPED_TRACE(path + " outline " + std::to_string(quarters) + "/4" + (test.mono ? " monochrome" : ""));
    const FontFace face = testing::OpenSizedFace(path, 32);
    ConvertSettings settings = EffectSettings({{"outline", quarters}, {"channels", 1}});
    if (test.mono) settings.pixelMode = PixelMode::Monochrome;
    GlyphRasterizer rasterizer(face, GlyphStyleOf(settings));
    const testing::ReferenceFace reference = testing::OpenReferenceFace(path, 32);
    const std::int32_t border = (quarters + 3) / 4;
    for (const std::uint32_t code : kCodes) {
      if (FT_Get_Char_Index(reference.face.get(), code) == 0) continue;
      SCOPED_TRACE(code);
      const Placed glyph = ReferenceGlyph(reference.face.get(), code, test.mono);
      const Placed outline = ReferenceOutline(reference.face.get(), code, quarters * 16, test.mono);
      GlyphMetrics metrics;
      ASSERT_EQ(rasterizer.Measure(code, metrics), GlyphLoad::Rendered);
      BitmapView bitmap;
      ASSERT_TRUE(rasterizer.Render(code, bitmap));
      ASSERT_EQ(bitmap.format, BitmapFormat::Rgba);
      ASSERT_EQ(bitmap.width, static_cast<std::uint32_t>(glyph.width + 2 * border));
      ASSERT_EQ(bitmap.rows, static_cast<std::uint32_t>(glyph.rows + 2 * border));
      EXPECT_EQ(metrics.width, bitmap.width);
      EXPECT_EQ(metrics.height, bitmap.rows);
      // The bitmap's corner is the grown box's: the glyph's own corner moved out.
      const std::int32_t left = glyph.left - border;
      const std::int32_t top = glyph.top + border;
      // The bearings move out by the border: FreeType's metrics in grey, and
      // in monochrome where FreeType placed the bitmap.
      EXPECT_EQ(metrics.bearingX, (test.mono ? glyph.left : glyph.bearingX) - border);
      EXPECT_EQ(metrics.bearingY, (test.mono ? glyph.top : glyph.bearingY) + border);
      // The stroked border stays inside the grown box.
      EXPECT_GE(outline.left, left);
      EXPECT_LE(outline.top, top);
      EXPECT_LE(outline.left + outline.width, left + static_cast<std::int32_t>(bitmap.width));
      EXPECT_GE(outline.top - outline.rows, top - static_cast<std::int32_t>(bitmap.rows));
      int mismatches = 0;
      for (std::int32_t row = 0; row < static_cast<std::int32_t>(bitmap.rows); ++row) {
        for (std::int32_t column = 0; column < static_cast<std::int32_t>(bitmap.width); ++column) {
          const std::uint8_t* pixel = bitmap.buffer + row * bitmap.pitch + column * 4;
          const std::uint8_t g = glyph.At(left + column, top - row);
          const std::uint8_t o = std::max(g, outline.At(left + column, top - row));
          if (pixel[0] != g || pixel[1] != 0 || pixel[2] != 0 || pixel[3] != o) ++mismatches;
        }
      }
      EXPECT_EQ(mismatches, 0);
    }
  }
}

// With no blur the shadow is the glyph's coverage moved by the offset; the
// page pixel is the white glyph over the shadow colour, composed here in
// straight alpha from FreeType's own coverage.
TEST(GlyphEffects, ShadowIsTheGlyphMovedByTheOffsetUnderTheGlyph) {
  const std::int32_t offsets[][2] = {{3, 2}, {-2, 4}, {0, -3}};
  for (const auto& offset : offsets) {
    SCOPED_TRACE(std::to_string(offset[0]) + "," + std::to_string(offset[1]));
    const FontFace face = testing::OpenSizedFace(testing::kDejaVuSans, 24);
    ConvertSettings settings = EffectSettings({{"shadowX", offset[0]}, {"shadowY", offset[1]}, {"padding", 1}});
    settings.shadowColor = {20, 40, 200};
    const GlyphStyle style = GlyphStyleOf(settings);
    GlyphRasterizer rasterizer(face, style);
    const testing::ReferenceFace reference = testing::OpenReferenceFace(testing::kDejaVuSans, 24);
    for (const std::uint32_t code : {'A', 'g', '%'}) {
      const Placed glyph = ReferenceGlyph(reference.face.get(), code);
      BitmapView bitmap;
      ASSERT_TRUE(rasterizer.Render(code, bitmap));
      // Padding up 1, right 2, down 3, left 4, plus the shadow's reach.
      const std::int32_t left = glyph.left - 4 - std::max(0, -offset[0]);
      const std::int32_t top = glyph.top + 1 + std::max(0, -offset[1]);
      ASSERT_EQ(bitmap.width,
                static_cast<std::uint32_t>(glyph.width + 4 + 2 + std::max(0, -offset[0]) + std::max(0, offset[0])));
      ASSERT_EQ(bitmap.rows,
                static_cast<std::uint32_t>(glyph.rows + 1 + 3 + std::max(0, -offset[1]) + std::max(0, offset[1])));
      int farOff = 0;
      for (std::int32_t row = 0; row < static_cast<std::int32_t>(bitmap.rows); ++row) {
        for (std::int32_t column = 0; column < static_cast<std::int32_t>(bitmap.width); ++column) {
          const std::int32_t x = left + column;
          const std::int32_t y = top - row;
          const double g = glyph.At(x, y) / 255.0;
          // Shadow pixel (x, y) shows the glyph's pixel (x - dx, y + dy): y runs up.
          const double s = glyph.At(x - offset[0], y + offset[1]) / 255.0;
          const double white[3] = {255, 255, 255};
          const Straight shadow{{20, 40, 200}, s};
          const Straight expected = OverStraight(white, g, shadow);
          const std::uint8_t* pixel = bitmap.buffer + row * bitmap.pitch + column * 4;
          bool off = std::abs(pixel[3] - expected.alpha * 255) > 1;
          for (int c = 0; c < 3 && expected.alpha > 0; ++c) off = off || std::abs(pixel[c] - expected.colour[c]) > 1;
          if (off) ++farOff;
        }
      }
      EXPECT_EQ(farOff, 0) << code;
    }
  }
}

// The blur against a direct, non-separable Gaussian sum in double precision,
// with the same weights' definition (sigma half the radius, cut at the
// radius, summing to 1).
TEST(GlyphEffects, BlurIsAGaussianOfTheRadius) {
  CoverageLayer layer = EmptyLayer(23, 17);
  for (std::uint32_t i = 0; i < layer.values.size(); ++i) layer.values[i] = static_cast<std::uint8_t>((i * 37) % 256);
  for (std::uint32_t y = 5; y < 11; ++y) {
    for (std::uint32_t x = 6; x < 15; ++x) layer.values[y * 23 + x] = 255;
  }
  for (const std::int32_t radius : {1, 2, 5}) {
    CoverageLayer blurred = layer;
    BlurLayer(blurred, radius);
    const double sigma = radius / 2.0;
    double total = 0;
    for (std::int32_t d = -radius; d <= radius; ++d) total += std::exp(-d * d / (2 * sigma * sigma));
    for (std::int32_t y = 0; y < 17; ++y) {
      for (std::int32_t x = 0; x < 23; ++x) {
        double sum = 0;
        for (std::int32_t dy = -radius; dy <= radius; ++dy) {
          for (std::int32_t dx = -radius; dx <= radius; ++dx) {
            const std::int32_t sx = x + dx;
            const std::int32_t sy = y + dy;
            if (sx < 0 || sy < 0 || sx >= 23 || sy >= 17) continue;
            sum += layer.values[sy * 23 + sx] * std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
          }
        }
        EXPECT_NEAR(blurred.values[y * 23 + x], sum / (total * total), 1.0) << x << "," << y << " r" << radius;
      }
    }
  }
}

TEST(GlyphEffects, ColoursComposeGlyphOverOutlineOverShadow) {
  struct Case {
    std::uint8_t glyph, outline, shadow;
  };
  std::vector<Case> cases = {{255, 255, 255}, {0, 255, 0}, {0, 0, 128}, {128, 255, 255}, {64, 200, 30}, {0, 100, 100},
                             {200, 0, 0},     {0, 0, 0},   {1, 1, 1},   {255, 0, 255},   {30, 30, 255}};
  // Every coverage of the glyph's edge over an opaque outline, a partial one
  // and none, with and without a shadow below.
  for (int glyph = 0; glyph < 256; ++glyph) {
    for (const std::uint8_t outline : {255, 140, 0}) {
      for (const std::uint8_t shadow : {0, 255}) cases.push_back({static_cast<std::uint8_t>(glyph), outline, shadow});
    }
  }
  const Color outlineColour{10, 200, 90, 255};
  const Color shadowColour{250, 5, 60, 255};
  for (const Case& test : cases) {
    EffectLayers layers;
    layers.glyph = {1, 1, {test.glyph}};
    layers.outline = {1, 1, {test.outline}};
    layers.shadow = {1, 1, {test.shadow}};
    layers.outlineColor = outlineColour;
    layers.shadowColor = shadowColour;
    const std::vector<std::uint8_t> pixel = ComposeColours(layers);
    const double white[3] = {255, 255, 255};
    const double outline[3] = {10, 200, 90};
    Straight composed{{250, 5, 60}, test.shadow / 255.0};
    composed = OverStraight(outline, test.outline / 255.0, composed);
    composed = OverStraight(white, test.glyph / 255.0, composed);
    SCOPED_TRACE(std::to_string(test.glyph) + " " + std::to_string(test.outline) + " " + std::to_string(test.shadow));
    EXPECT_EQ(pixel[3], std::lround(composed.alpha * 255));
    if (composed.alpha == 0) {
      // Nothing covers it: it takes the lowest layer's colour, the shadow's.
      EXPECT_EQ(std::vector<std::uint8_t>(pixel.begin(), pixel.begin() + 3), (std::vector<std::uint8_t>{250, 5, 60}));
      continue;
    }
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(pixel[c], composed.colour[c], 0.5 + 1e-3) << c;
  }
}

// A bitmap glyph has no outline to stroke: its pixels grow by a disc.
TEST(GlyphEffects, DilationGrowsByADiscOfTheRadius) {
  CoverageLayer dot = EmptyLayer(9, 9);
  dot.values[4 * 9 + 4] = 200;
  const CoverageLayer grown = DilatedLayer(dot, 2);
  for (std::int32_t y = 0; y < 9; ++y) {
    for (std::int32_t x = 0; x < 9; ++x) {
      const bool inside = (x - 4) * (x - 4) + (y - 4) * (y - 4) <= 4;
      EXPECT_EQ(grown.values[y * 9 + x], inside ? 200 : 0) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace zep
