#include "glyphs/glyph_mode.h"

#include <ft2build.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include FT_FREETYPE_H
#include <string>
#include <utility>
#include <vector>

#include "glyphs/distance_field_glyph.h"
#include "glyphs/freetype_shape.h"
#include "glyphs/glyph_mode_facts.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/outline_field.h"
#include "glyphs/outline_field_mode.h"
#include "tests/support/reference_face.h"
#include "tests/support/sized_face.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

const std::string kBitmapFont = std::string(ZEP_FUZZ_CORPUS_DIR) + "/font/tiny.bdf";

// Every mode the settings choose, over an outline font and a bitmap font,
// and those that take colour over a font of colour layers and one of colour
// strikes (the colour mode). A new mode adds its settings here.
struct ModeCase {
  const char* name;
  std::function<void(ConvertSettings&)> set;
};

const std::vector<ModeCase>& ModeCases() {
  static const std::vector<ModeCase> cases = {
      {"coverage", [](ConvertSettings&) {}},
      {"monochrome", [](ConvertSettings& s) { s.pixelMode = PixelMode::Monochrome; }},
      {"padding",
       [](ConvertSettings& s) {
         s.padding = {1, 2, 3, 4};
       }},
      {"outline", [](ConvertSettings& s) { s.outlineQuarters = 6; }},
      {"shadow",
       [](ConvertSettings& s) {
         s.shadow = true;
         s.shadowX = 2;
         s.shadowY = -1;
         s.shadowBlur = 1;
       }},
      {"monochrome outline and shadow",
       [](ConvertSettings& s) {
         s.pixelMode = PixelMode::Monochrome;
         s.outlineQuarters = 4;
         s.shadow = true;
         s.shadowX = 1;
         s.shadowY = 1;
       }},
      {"channels",
       [](ConvertSettings& s) {
         s.outlineQuarters = 8;
         s.effectLayout = EffectLayout::Channels;
       }},
      {"distance field", [](ConvertSettings& s) { s.distanceField = DistanceField::SDF; }},
      {"padded distance field",
       [](ConvertSettings& s) {
         s.distanceField = DistanceField::SDF;
         s.distanceFieldSpread = 3;
         s.padding = {2, 0, 1, 0};
       }},
      {"multi-channel field", [](ConvertSettings& s) { s.distanceField = DistanceField::MSDF; }},
      {"padded multi-channel and true field",
       [](ConvertSettings& s) {
         s.distanceField = DistanceField::MTSDF;
         s.padding = {1, 2, 0, 3};
       }},
  };
  return cases;
}

// The byte of channel `channel` (0 red .. 3 alpha) of every pixel of an RGBA bitmap.
std::vector<std::uint8_t> ChannelOf(const BitmapView& bitmap, int channel) {
  std::vector<std::uint8_t> values;
  for (std::uint32_t row = 0; row < bitmap.rows; ++row) {
    const std::uint8_t* pixel = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    for (std::uint32_t column = 0; column < bitmap.width; ++column) values.push_back(pixel[column * 4 + channel]);
  }
  return values;
}

// Whether a channel that the facts say holds zero or one does so in every
// pixel of the mode's four-channel bitmaps.
void ExpectChannelHolds(const BitmapView& bitmap, int channel, ChannelHolds holds) {
  if (bitmap.format != BitmapFormat::Rgba || (holds != ChannelHolds::Zero && holds != ChannelHolds::One)) return;
  const std::uint8_t expected = holds == ChannelHolds::Zero ? 0 : 255;
  for (const std::uint8_t value : ChannelOf(bitmap, channel)) ASSERT_EQ(value, expected) << "channel " << channel;
}

// What each mode measures is what it renders, and what it renders is what
// its facts tell the outputs: one channel of coverage, bits or field, or
// four whose constant channels the facts name.
TEST(GlyphModes, RenderWhatTheyMeasureAndWhatTheirFactsSay) {
  for (const std::string& path :
       {testing::kDejaVuSans, kBitmapFont, std::string(ZEP_COLOUR_FONT), std::string(ZEP_EMOJI_FONT)}) {
    const FontFace face = testing::OpenSizedFace(path, path == kBitmapFont ? 8 : 20);
    for (const ModeCase& mode : ModeCases()) {
      SCOPED_TRACE(std::string(mode.name) + " of " + path);
      ConvertSettings settings;
      mode.set(settings);
      const GlyphStyle style = GlyphStyleOf(settings);
      // The converter refuses a colour font in the styles that cannot hold colour.
      if (face.HasColourGlyphs() && !ColourFontsAllowed(style)) continue;
      const GlyphModeFacts facts = FactsOf(style, face.HasColourGlyphs());
      GlyphRasterizer rasterizer(face, style);
      for (const std::uint32_t code : {U'A', U'g', U' ', U'_', U'@', U'B', U'C', U'\U0001F680'}) {
        SCOPED_TRACE(code);
        GlyphMetrics measured;
        if (rasterizer.Measure(code, measured) == GlyphLoad::Undefined) continue;
        BitmapView bitmap;
        ASSERT_TRUE(rasterizer.Render(code, bitmap));
        EXPECT_EQ(bitmap.width, measured.width);
        EXPECT_EQ(bitmap.rows, measured.height);
        if (bitmap.width == 0 || bitmap.rows == 0) continue;
        if (facts.fieldType != nullptr) {
          // One channel of field, or three (and alpha) for a multi-channel one.
          EXPECT_EQ(bitmap.format,
                    facts.shading == PageShading::DistanceField ? BitmapFormat::Gray : BitmapFormat::Rgba);
        }
        EXPECT_EQ(facts.smooth, facts.ink == GlyphInk::Coverage);
        ExpectChannelHolds(bitmap, 0, facts.channels.red);
        ExpectChannelHolds(bitmap, 1, facts.channels.green);
        ExpectChannelHolds(bitmap, 2, facts.channels.blue);
        ExpectChannelHolds(bitmap, 3, facts.channels.alpha);
      }
    }
  }
}

// A one-channel field comes from the outline itself from 20 px up, where
// that rebuilds closer to FreeType's rendering than the coverage sampled
// finer, which draws the smaller sizes: each size's glyph is the field its
// route computes from FreeType's own load of the glyph.
TEST(GlyphModes, AOneChannelFieldComesFromTheOutlineFromTwentyPixelsUp) {
  for (const std::int32_t size : {12, 19, 20, 32}) {
    SCOPED_TRACE(size);
    ConvertSettings settings;
    settings.distanceField = DistanceField::SDF;
    settings.fontSize = size;
    const GlyphStyle style = GlyphStyleOf(settings);
    const FontFace face = testing::OpenSizedFace(testing::kDejaVuSans, size);
    GlyphRasterizer rasterizer(face, style);
    GlyphMetrics measured;
    ASSERT_NE(rasterizer.Measure(U'R', measured), GlyphLoad::Undefined);
    BitmapView bitmap;
    ASSERT_TRUE(rasterizer.Render(U'R', bitmap));
    ASSERT_EQ(bitmap.format, BitmapFormat::Gray);
    std::vector<std::uint8_t> rendered;
    for (std::uint32_t row = 0; row < bitmap.rows; ++row)
      rendered.insert(rendered.end(), bitmap.buffer + row * bitmap.pitch,
                      bitmap.buffer + row * bitmap.pitch + bitmap.width);

    const testing::ReferenceFace reference =
        testing::OpenReferenceFace(testing::kDejaVuSans, static_cast<FT_UInt>(size));
    ASSERT_EQ(FT_Load_Char(reference.face.get(), U'R', kDistanceFieldLoadFlags), 0);
    FT_GlyphSlot slot = reference.face->glyph;
    const GlyphMetrics metrics = MeasureFieldGlyph(slot, style.spread);
    const FieldGrid grid = FieldGridOf(metrics);
    const std::vector<std::uint8_t> fromOutline =
        OutlineDistanceField(ShapeOfOutline(slot->outline), OutlineFieldKind::Single, grid, style.spread).values;
    std::vector<std::uint8_t> fromCoverage;
    ASSERT_TRUE(RenderFieldGlyph(slot, style.spread, fromCoverage));
    ASSERT_NE(fromOutline, fromCoverage);
    EXPECT_EQ(rendered, size >= 20 ? fromOutline : fromCoverage);
    // Their pages are deflated by runs alone, as the multi-channel fields' are.
    EXPECT_EQ(FactsOf(style).runLengthPages, size >= 20);
  }
}

// A glyph slot holding one closed contour of straight lines through `points`.
struct OneContourSlot {
  explicit OneContourSlot(std::vector<FT_Vector> through)
      : points(std::move(through)), tags(points.size(), FT_CURVE_TAG_ON), last(static_cast<short>(points.size() - 1)) {
    slot.format = FT_GLYPH_FORMAT_OUTLINE;
    slot.outline.n_points = static_cast<short>(points.size());
    slot.outline.n_contours = 1;
    slot.outline.points = points.data();
    slot.outline.tags = tags.data();
    slot.outline.contours = &last;
  }
  OneContourSlot(const OneContourSlot&) = delete;
  OneContourSlot& operator=(const OneContourSlot&) = delete;

  std::vector<FT_Vector> points;
  std::vector<char> tags;
  short last;
  FT_GlyphSlotRec slot{};
};

// A multi-channel field's work grows with the outline's points: an outline
// of more than 4096 points (no text font's) is left out when measured, so a
// font repeating such a glyph costs no hours; one of 4096 is measured.
TEST(GlyphModes, AMultiChannelFieldRefusesAnOutlineOfTooManyPoints) {
  ConvertSettings settings;
  settings.distanceField = DistanceField::MSDF;
  const std::unique_ptr<GlyphMode> mode = MakeGlyphMode(GlyphStyleOf(settings));
  for (const short points : {short{4096}, short{4097}}) {
    SCOPED_TRACE(points);
    OneContourSlot glyph(std::vector<FT_Vector>(static_cast<std::size_t>(points), FT_Vector{64, 64}));
    GlyphMetrics metrics;
    EXPECT_EQ(mode->Measure(&glyph.slot, PageLimit{}, metrics), points <= 4096);
  }
}

// So does one whose edges cross one another at every turn (a zigzag across
// the glyph, a few hundred points crossing itself tens of thousands of
// times, which cost seconds before anything was drawn); a star of as many
// points, each edge crossing only its neighbours' neighbours, is measured.
TEST(GlyphModes, AMultiChannelFieldRefusesAnOutlineThatCrossesItselfOverAndOver) {
  ConvertSettings settings;
  settings.distanceField = DistanceField::MSDF;
  const std::unique_ptr<GlyphMode> mode = MakeGlyphMode(GlyphStyleOf(settings));
  constexpr int kPoints = 600;
  struct Case {
    const char* name;
    int step;  // point k lies at angle k * step / kPoints of a turn
    bool measured;
  };
  // Step 1 goes round once (a polygon); step 299 jumps almost across each
  // time, so every edge crosses nearly every other.
  for (const Case& c : {Case{"polygon", 1, true}, Case{"zigzag", 299, false}}) {
    SCOPED_TRACE(c.name);
    std::vector<FT_Vector> vectors;
    for (int k = 0; k < kPoints; ++k) {
      const double angle = 2 * 3.14159265358979 * k * c.step / kPoints;
      vectors.push_back({static_cast<FT_Pos>(std::lround(640 + 600 * std::cos(angle))),
                         static_cast<FT_Pos>(std::lround(640 + 600 * std::sin(angle)))});
    }
    OneContourSlot glyph(std::move(vectors));
    GlyphMetrics metrics;
    EXPECT_EQ(mode->Measure(&glyph.slot, PageLimit{}, metrics), c.measured);
  }
}

}  // namespace
}  // namespace zep
