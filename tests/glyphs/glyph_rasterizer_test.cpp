#include "glyphs/glyph_rasterizer.h"

#include <gtest/gtest.h>

#include <string>

#include "font/freetype_face.h"
#include "platform/file_reading.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

// Measuring loads a glyph but renders it only when FreeType's preset size
// cannot be trusted, so every measurement must equal what a full render of
// the same glyph gives.
class GlyphRasterizerTest : public ::testing::Test {
 protected:
  static FontFace Open(const std::string& path, std::int32_t pixelSize) {
    std::vector<std::uint8_t> bytes;
    FontFace face;
    EXPECT_TRUE(platform::ReadWholeFile(path, bytes)) << path;
    EXPECT_EQ(face.Open(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), pixelSize),
              FaceOpening::Opened);
    return face;
  }

  // Checks every `step`-th code in [first, last] the face maps.
  void ExpectMeasureEqualsRender(const std::string& path, std::int32_t pixelSize, PixelMode mode, std::uint32_t first,
                                 std::uint32_t last, std::uint32_t step) {
    const FontFace face = Open(path, pixelSize);
    GlyphRasterizer rasterizer(face, mode);
    int checked = 0;
    for (std::uint32_t code = first; code <= last; code += step) {
      GlyphMetrics measured;
      const GlyphLoad load = rasterizer.Measure(code, measured);
      if (load == GlyphLoad::Undefined) continue;
      ASSERT_EQ(load, GlyphLoad::Rendered) << code;
      BitmapView bitmap;
      ASSERT_TRUE(rasterizer.Render(code, bitmap)) << code;
      const FT_Glyph_Metrics& metrics = FreeTypeAccess::FaceOf(face)->glyph->metrics;
      ASSERT_EQ(measured.width, bitmap.width) << "U+" << std::hex << code;
      ASSERT_EQ(measured.height, bitmap.rows) << "U+" << std::hex << code;
      ASSERT_EQ(measured.advance, static_cast<std::uint32_t>(metrics.horiAdvance >> 6)) << code;
      ASSERT_EQ(measured.bearingX, metrics.horiBearingX >> 6) << code;
      ASSERT_EQ(measured.bearingY, metrics.horiBearingY >> 6) << code;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
};

TEST_F(GlyphRasterizerTest, MeasureGivesTheRenderedSizeInBothModes) {
  struct Case {
    const std::string& font;
    std::int32_t size;
    std::uint32_t first, last, step;
  };
  const Case cases[] = {
      {testing::kDejaVuSans, 7, 0x20, 0x2FFF, 1},    {testing::kDejaVuSans, 17, 0x20, 0x2FFF, 1},
      {testing::kDejaVuSans, 64, 0x20, 0x24FF, 3},   {testing::kIpaGothic, 12, 0x20, 0x9FFF, 7},
      {testing::kIpaGothic, 32, 0x3000, 0x9FFF, 11}, {testing::kIpaGothic, 47, 0x20, 0x9FFF, 29},
  };
  for (const Case& test : cases) {
    for (const PixelMode mode : {PixelMode::GrayScale, PixelMode::Monochrome}) {
      SCOPED_TRACE(test.font + " at " + std::to_string(test.size) +
                   (mode == PixelMode::Monochrome ? " mono" : " gray"));
      ExpectMeasureEqualsRender(test.font, test.size, mode, test.first, test.last, test.step);
    }
  }
}

TEST_F(GlyphRasterizerTest, GlyphsBeyondTheRasterizersRangeAreMeasuredByRendering) {
  // At this size outlines reach past 16-bit pixel coordinates: rendering
  // fails, and the measurement must say so rather than trust the preset.
  const FontFace face = Open(testing::kDejaVuSans, 0xFFFF);
  GlyphRasterizer rasterizer(face, PixelMode::GrayScale);
  GlyphMetrics metrics;
  EXPECT_EQ(rasterizer.Measure('W', metrics), GlyphLoad::Failed);
  BitmapView bitmap;
  EXPECT_FALSE(rasterizer.Render('W', bitmap));
  EXPECT_EQ(rasterizer.Measure(0x4E00, metrics), GlyphLoad::Undefined);
}

// A seed font whose character map sends all of ASCII to one glyph, a box that
// renders at 20006 x 15782 pixels at 16 pixels per em.
const std::string kHugeOutlineFont = std::string(ZEP_FUZZ_CORPUS_DIR) + "/font/huge_outline.ttf";

TEST_F(GlyphRasterizerTest, AGlyphThatCannotFitThePageIsMeasuredWithoutRendering) {
  const FontFace huge = Open(kHugeOutlineFont, 16);
  GlyphRasterizer rasterizer(huge, PixelMode::GrayScale, PageLimit{256, 256});
  GlyphMetrics metrics;
  ASSERT_EQ(rasterizer.Measure('A', metrics), GlyphLoad::Rendered);
  EXPECT_EQ(metrics.width, 20006u);
  EXPECT_EQ(metrics.height, 15782u);
  EXPECT_EQ(FreeTypeAccess::FaceOf(huge)->glyph->format, FT_GLYPH_FORMAT_OUTLINE);  // loaded, never rendered

  // Beyond the rasterizer's range a render fails; on a page the glyph cannot
  // fit, the preset size stands instead.
  const FontFace dejaVu = Open(testing::kDejaVuSans, 0xFFFF);
  GlyphRasterizer onPage(dejaVu, PixelMode::Monochrome, PageLimit{256, 256});
  ASSERT_EQ(onPage.Measure('W', metrics), GlyphLoad::Rendered);
  EXPECT_GE(metrics.width, 256u);
}

TEST_F(GlyphRasterizerTest, EachGlyphIsMeasuredOnceHoweverManyCodesMapToIt) {
  const FontFace face = Open(kHugeOutlineFont, 16);
  const FT_Face freeType = FreeTypeAccess::FaceOf(face);
  GlyphRasterizer rasterizer(face, PixelMode::GrayScale, PageLimit{256, 256});
  GlyphMetrics first;
  ASSERT_EQ(rasterizer.Measure('A', first), GlyphLoad::Rendered);
  // Another glyph in the slot shows whether measuring 'B' loads glyph 1 again.
  ASSERT_EQ(FT_Load_Glyph(freeType, 0, FT_LOAD_DEFAULT), 0);
  GlyphMetrics second;
  ASSERT_EQ(rasterizer.Measure('B', second), GlyphLoad::Rendered);
  EXPECT_EQ(freeType->glyph->glyph_index, 0u);
  EXPECT_EQ(second.width, first.width);
  EXPECT_EQ(second.height, first.height);
  EXPECT_EQ(second.advance, first.advance);
}

}  // namespace
}  // namespace zep
