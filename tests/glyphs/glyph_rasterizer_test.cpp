#include "glyphs/glyph_rasterizer.h"

#include <gtest/gtest.h>

#include <string>

#include "font/freetype_face.h"
#include "platform/file_reading.h"
#include "tests/support/reference_face.h"
#include "tests/support/sized_face.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

// Measuring loads a glyph but renders it only when FreeType's preset size
// cannot be trusted, so every measurement must equal what a full render of
// the same glyph gives.
class GlyphRasterizerTest : public ::testing::Test {
 protected:
  // Checks every `step`-th code in [first, last] the face maps.
  void ExpectMeasureEqualsRender(const std::string& path, std::int32_t pixelSize, PixelMode mode, std::uint32_t first,
                                 std::uint32_t last, std::uint32_t step) {
    const FontFace face = testing::OpenSizedFace(path, pixelSize);
    GlyphRasterizer rasterizer(face, mode);
    int checked = 0;
    for (std::uint32_t code = first; code <= last; code += step) {
      GlyphMetrics measured;
      const GlyphLoad load = rasterizer.Measure(code, measured);
      if (load == GlyphLoad::Undefined) continue;
      ASSERT_EQ(load, GlyphLoad::Rendered) << code;
      // An outline without contours (a space) has no ink to place.
      ASSERT_EQ(FT_Load_Char(FreeTypeAccess::FaceOf(face), code, FT_LOAD_NO_HINTING), 0) << code;
      const FT_GlyphSlot loaded = FreeTypeAccess::FaceOf(face)->glyph;
      const bool hasContours = loaded->format != FT_GLYPH_FORMAT_OUTLINE || loaded->outline.n_contours > 0;
      BitmapView bitmap;
      ASSERT_TRUE(rasterizer.Render(code, bitmap)) << code;
      const FT_Glyph_Metrics& metrics = FreeTypeAccess::FaceOf(face)->glyph->metrics;
      ASSERT_EQ(measured.width, bitmap.width) << "U+" << std::hex << code;
      ASSERT_EQ(measured.height, bitmap.rows) << "U+" << std::hex << code;
      ASSERT_EQ(measured.advance, static_cast<std::uint32_t>(metrics.horiAdvance >> 6)) << code;
      // A monochrome bitmap sits where FreeType placed it; a grayscale one at
      // the outline's bearings, which are the same place there.
      const FT_GlyphSlot slot = FreeTypeAccess::FaceOf(face)->glyph;
      const bool placed = mode == PixelMode::Monochrome && hasContours && bitmap.width > 0 && bitmap.rows > 0;
      ASSERT_EQ(measured.bearingX, placed ? slot->bitmap_left : metrics.horiBearingX >> 6) << code;
      ASSERT_EQ(measured.bearingY, placed ? slot->bitmap_top : metrics.horiBearingY >> 6) << code;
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
  const FontFace face = testing::OpenSizedFace(testing::kDejaVuSans, 0xFFFF);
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
  const FontFace huge = testing::OpenSizedFace(kHugeOutlineFont, 16);
  GlyphRasterizer rasterizer(huge, PixelMode::GrayScale, PageLimit{256, 256});
  GlyphMetrics metrics;
  ASSERT_EQ(rasterizer.Measure('A', metrics), GlyphLoad::Rendered);
  EXPECT_EQ(metrics.width, 20006u);
  EXPECT_EQ(metrics.height, 15782u);
  EXPECT_EQ(FreeTypeAccess::FaceOf(huge)->glyph->format, FT_GLYPH_FORMAT_OUTLINE);  // loaded, never rendered

  // Beyond the rasterizer's range a render fails; on a page the glyph cannot
  // fit, the preset size stands instead.
  const FontFace dejaVu = testing::OpenSizedFace(testing::kDejaVuSans, 0xFFFF);
  GlyphRasterizer onPage(dejaVu, PixelMode::Monochrome, PageLimit{256, 256});
  ASSERT_EQ(onPage.Measure('W', metrics), GlyphLoad::Rendered);
  EXPECT_GE(metrics.width, 256u);
}

TEST_F(GlyphRasterizerTest, EachGlyphIsMeasuredOnceHoweverManyCodesMapToIt) {
  const FontFace face = testing::OpenSizedFace(kHugeOutlineFont, 16);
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

// FreeType's own placement of a glyph rendered by a face of its own, apart
// from the rasterizer.
struct Placement {
  FT_Int left = 0;
  FT_Int top = 0;
  unsigned width = 0;
  unsigned rows = 0;
  FT_Pos bearingX = 0;  // the outline metrics, 26.6
  FT_Pos bearingY = 0;
};
Placement ReferencePlacement(FT_Face face, std::uint32_t code, FT_Int32 loadFlags, FT_Render_Mode mode) {
  Placement placement;
  if (FT_Load_Char(face, code, loadFlags) != 0 || FT_Render_Glyph(face->glyph, mode) != 0) return placement;
  const FT_GlyphSlot slot = face->glyph;
  return {slot->bitmap_left, slot->bitmap_top,           slot->bitmap.width,
          slot->bitmap.rows, slot->metrics.horiBearingX, slot->metrics.horiBearingY};
}

// In Monochrome FreeType puts many bitmaps a pixel away from the outline's
// rounded bearings (DejaVu Sans at 16 px: about half of ASCII); the bearings
// must be where FreeType put the pixels, or every output draws them off.
TEST_F(GlyphRasterizerTest, MonochromeBearingsAreWhereFreeTypePlacesTheBitmap) {
  const testing::ReferenceFace reference = testing::OpenReferenceFace(testing::kDejaVuSans, 16);
  ASSERT_NE(reference.face, nullptr);
  const FontFace face = testing::OpenSizedFace(testing::kDejaVuSans, 16);
  GlyphRasterizer mono(face, PixelMode::Monochrome);
  GlyphRasterizer gray(face, PixelMode::GrayScale);
  int offByAPixel = 0;
  for (std::uint32_t code = 0x21; code < 0x7F; ++code) {
    SCOPED_TRACE(code);
    const Placement placed =
        ReferencePlacement(reference.face.get(), code, FT_LOAD_DEFAULT | FT_LOAD_MONOCHROME, FT_RENDER_MODE_MONO);
    GlyphMetrics measured;
    ASSERT_EQ(mono.Measure(code, measured), GlyphLoad::Rendered);
    EXPECT_EQ(measured.bearingX, placed.left);
    EXPECT_EQ(measured.bearingY, placed.top);
    if (placed.left != placed.bearingX >> 6 || placed.top != placed.bearingY >> 6) ++offByAPixel;
    // Grayscale keeps the outline bearings.
    const Placement smooth = ReferencePlacement(reference.face.get(), code, FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL);
    ASSERT_EQ(gray.Measure(code, measured), GlyphLoad::Rendered);
    EXPECT_EQ(measured.bearingX, smooth.bearingX >> 6);
    EXPECT_EQ(measured.bearingY, smooth.bearingY >> 6);
  }
  EXPECT_GT(offByAPixel, 20);  // the fault this guards against is there to see
}

// IPAGothic's hinting snaps these thin strokes to no rows at 16 px: hinted,
// the characters would draw as nothing. They are drawn with light hinting.
TEST_F(GlyphRasterizerTest, AGlyphHintingErasesIsDrawnWithLightHinting) {
  const testing::ReferenceFace reference = testing::OpenReferenceFace(testing::kIpaGothic, 16);
  ASSERT_NE(reference.face, nullptr);
  const FontFace face = testing::OpenSizedFace(testing::kIpaGothic, 16);
  GlyphRasterizer rasterizer(face, PixelMode::GrayScale);
  for (const std::uint32_t code : {0x5Fu, 0x203Eu, 0xFFE3u}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ReferencePlacement(reference.face.get(), code, FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL).rows, 0u);
    const Placement light = ReferencePlacement(reference.face.get(), code, FT_LOAD_TARGET_LIGHT, FT_RENDER_MODE_NORMAL);
    GlyphMetrics measured;
    ASSERT_EQ(rasterizer.Measure(code, measured), GlyphLoad::Rendered);
    EXPECT_TRUE(measured.hintingMended);
    EXPECT_EQ(measured.width, light.width);
    EXPECT_EQ(measured.height, light.rows);
    EXPECT_GT(measured.height, 0u);
    EXPECT_EQ(measured.bearingX, light.bearingX >> 6);
    EXPECT_EQ(measured.bearingY, light.bearingY >> 6);
    BitmapView bitmap;
    ASSERT_TRUE(rasterizer.Render(code, bitmap));
    EXPECT_EQ(bitmap.width, measured.width);
    EXPECT_EQ(bitmap.rows, measured.height);
  }
  // What hinting keeps is not touched, and unhinted or lightly hinted loads
  // have nothing to mend.
  GlyphRasterizer normal(face, PixelMode::GrayScale);
  GlyphMetrics metrics;
  ASSERT_EQ(normal.Measure('A', metrics), GlyphLoad::Rendered);
  EXPECT_FALSE(metrics.hintingMended);
  for (const Hinting hinting : {Hinting::Light, Hinting::None}) {
    GlyphRasterizer unmended(face, PixelMode::GrayScale, {}, hinting);
    ASSERT_EQ(unmended.Measure('_', metrics), GlyphLoad::Rendered);
    EXPECT_FALSE(metrics.hintingMended);
    EXPECT_GT(metrics.height, 0u);
  }
}

// A hairline of no height on a pixel's edge covers no row however it is
// hinted: light hinting keeps nothing either, so the glyph stays as hinted
// and nothing was mended (no note of a mend that did not happen).
TEST_F(GlyphRasterizerTest, NoMendIsNotedWhereLightHintingKeepsNothingEither) {
  const testing::ReferenceFace reference = testing::OpenReferenceFace(ZEP_HAIRLINE_FONT, 16);
  ASSERT_NE(reference.face, nullptr);
  EXPECT_EQ(ReferencePlacement(reference.face.get(), '_', FT_LOAD_DEFAULT, FT_RENDER_MODE_NORMAL).rows, 0u);
  EXPECT_EQ(ReferencePlacement(reference.face.get(), '_', FT_LOAD_TARGET_LIGHT, FT_RENDER_MODE_NORMAL).rows, 0u);
  const FontFace face = testing::OpenSizedFace(ZEP_HAIRLINE_FONT, 16);
  GlyphRasterizer rasterizer(face, PixelMode::GrayScale);
  GlyphMetrics metrics;
  ASSERT_EQ(rasterizer.Measure('_', metrics), GlyphLoad::Rendered);
  EXPECT_FALSE(metrics.hintingMended);
  EXPECT_EQ(metrics.height, 0u);
  ASSERT_EQ(rasterizer.Measure('A', metrics), GlyphLoad::Rendered);
  EXPECT_FALSE(metrics.hintingMended);
  EXPECT_GT(metrics.height, 0u);
}

// Each Hinting value loads as FreeType's matching load flag does.
TEST_F(GlyphRasterizerTest, HintingSetsTheLoadOfEveryGlyph) {
  const testing::ReferenceFace reference = testing::OpenReferenceFace(testing::kDejaVuSans, 13);
  ASSERT_NE(reference.face, nullptr);
  const FontFace face = testing::OpenSizedFace(testing::kDejaVuSans, 13);
  struct Case {
    Hinting hinting;
    FT_Int32 flags;
  };
  const Case cases[] = {{Hinting::Normal, FT_LOAD_DEFAULT},
                        {Hinting::Light, FT_LOAD_TARGET_LIGHT},
                        {Hinting::None, FT_LOAD_NO_HINTING},
                        {Hinting::Auto, FT_LOAD_FORCE_AUTOHINT}};
  for (const Case& c : cases) {
    GlyphRasterizer rasterizer(face, PixelMode::GrayScale, {}, c.hinting);
    for (std::uint32_t code = 0x21; code < 0x7F; ++code) {
      SCOPED_TRACE(code);
      const Placement expected = ReferencePlacement(reference.face.get(), code, c.flags, FT_RENDER_MODE_NORMAL);
      GlyphMetrics measured;
      ASSERT_EQ(rasterizer.Measure(code, measured), GlyphLoad::Rendered);
      ASSERT_EQ(measured.width, expected.width);
      ASSERT_EQ(measured.height, expected.rows);
      ASSERT_EQ(measured.bearingX, expected.bearingX >> 6);
    }
  }
}

}  // namespace
}  // namespace zep
