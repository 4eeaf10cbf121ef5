#include "glyphs/glyph_rasterizer.h"

#include <gtest/gtest.h>

#include <string>

#include "font/freetype_handles.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

// Measuring loads a glyph but renders it only when FreeType's preset size
// cannot be trusted, so every measurement must equal what a full render of
// the same glyph gives.
class GlyphRasterizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    library_.reset(library);
  }

  FreeTypeFace Open(const std::string& path, FT_UInt pixelSize) {
    FT_Face face = nullptr;
    if (FT_New_Face(library_.get(), path.c_str(), 0, &face) != 0) return nullptr;
    FreeTypeFace owned(face);
    if (FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) return nullptr;
    return owned;
  }

  // Checks every `step`-th code in [first, last] the face maps.
  void ExpectMeasureEqualsRender(const std::string& path, FT_UInt pixelSize, FT_Render_Mode mode,
                                 std::uint32_t first, std::uint32_t last, std::uint32_t step) {
    const FreeTypeFace face = Open(path, pixelSize);
    ASSERT_NE(face, nullptr) << path;
    GlyphRasterizer rasterizer(face.get(), mode);
    int checked = 0;
    for (std::uint32_t code = first; code <= last; code += step) {
      GlyphMetrics measured;
      const GlyphLoad load = rasterizer.Measure(code, measured);
      if (load == GlyphLoad::Undefined) continue;
      ASSERT_EQ(load, GlyphLoad::Rendered) << code;
      const FT_Bitmap* bitmap = rasterizer.Render(code);
      ASSERT_NE(bitmap, nullptr) << code;
      const FT_Glyph_Metrics& metrics = face->glyph->metrics;
      ASSERT_EQ(measured.width, bitmap->width) << "U+" << std::hex << code;
      ASSERT_EQ(measured.height, bitmap->rows) << "U+" << std::hex << code;
      ASSERT_EQ(measured.advance, static_cast<std::uint32_t>(metrics.horiAdvance >> 6)) << code;
      ASSERT_EQ(measured.bearingX, metrics.horiBearingX >> 6) << code;
      ASSERT_EQ(measured.bearingY, metrics.horiBearingY >> 6) << code;
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }

  FreeTypeLibrary library_;
};

TEST_F(GlyphRasterizerTest, MeasureGivesTheRenderedSizeInBothModes) {
  struct Case {
    const std::string& font;
    FT_UInt size;
    std::uint32_t first, last, step;
  };
  const Case cases[] = {
      {testing::kDejaVuSans, 7, 0x20, 0x2FFF, 1},    {testing::kDejaVuSans, 17, 0x20, 0x2FFF, 1},
      {testing::kDejaVuSans, 64, 0x20, 0x24FF, 3},   {testing::kIpaGothic, 12, 0x20, 0x9FFF, 7},
      {testing::kIpaGothic, 32, 0x3000, 0x9FFF, 11}, {testing::kIpaGothic, 47, 0x20, 0x9FFF, 29},
  };
  for (const Case& test : cases) {
    for (const FT_Render_Mode mode : {FT_RENDER_MODE_NORMAL, FT_RENDER_MODE_MONO}) {
      SCOPED_TRACE(test.font + " at " + std::to_string(test.size) + (mode == FT_RENDER_MODE_MONO ? " mono" : " gray"));
      ExpectMeasureEqualsRender(test.font, test.size, mode, test.first, test.last, test.step);
    }
  }
}

TEST_F(GlyphRasterizerTest, GlyphsBeyondTheRasterizersRangeAreMeasuredByRendering) {
  // At this size outlines reach past 16-bit pixel coordinates: rendering
  // fails, and the measurement must say so rather than trust the preset.
  const FreeTypeFace face = Open(testing::kDejaVuSans, 0xFFFF);
  ASSERT_NE(face, nullptr);
  GlyphRasterizer rasterizer(face.get(), FT_RENDER_MODE_NORMAL);
  GlyphMetrics metrics;
  EXPECT_EQ(rasterizer.Measure('W', metrics), GlyphLoad::Failed);
  EXPECT_EQ(rasterizer.Render('W'), nullptr);
  EXPECT_EQ(rasterizer.Measure(0x4E00, metrics), GlyphLoad::Undefined);
}

}  // namespace
}  // namespace zep
