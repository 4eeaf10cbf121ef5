// The preview the tool writes, held against a composition made apart from its
// own preview code from the bake's JSON metrics and pages, with line metrics
// and kerning taken from FreeType.
#include <ft2build.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <string>
#include <vector>
#include FT_FREETYPE_H

#include "tests/support/png_file.h"
#include "tests/support/preview_composer.h"
#include "tests/support/reference_face.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

// The defaults are also what FactsOf hands back when the font does not open: zero metrics and no
// kerning.
struct FontFacts {
  std::int32_t ascender = 0;
  std::int32_t lineHeight = 0;
  std::vector<KerningPair> kerning;  // FreeType's own kerning table, between the text's characters
};

// Halves move away from zero on both sides, so 2.5 gives 3 and -2.5 gives -3; a bare cast would
// cut -1.8 down to -1.
std::int32_t RoundedHalfAway(double value) { return static_cast<std::int32_t>(std::lround(value)); }

// Tries every ordered pair, since kerning for A then V says nothing of V then A. A character that
// occurs twice in the text enters its pairs again, each time with the same amount.
FontFacts FactsOf(const std::string& fontPath, std::int32_t size, const std::u32string& characters) {
  FontFacts facts;
  const testing::ReferenceFace font = testing::OpenReferenceFace(fontPath, static_cast<FT_UInt>(size));
  const FT_Face face = font.face.get();
  // ASSERT_NE cannot stand in a function that returns a value, hence this check followed by an
  // early return.
  EXPECT_NE(face, nullptr) << fontPath;
  if (face == nullptr) return facts;
  // FreeType gives these in 1/64 pixel, so the shift leaves whole pixels: 1920 becomes 30.
  facts.ascender = static_cast<std::int32_t>(face->size->metrics.ascender >> 6);
  facts.lineHeight = static_cast<std::int32_t>(face->size->metrics.height >> 6);
  for (const char32_t first : characters) {
    for (const char32_t second : characters) {
      const FT_Pos units = testing::LegacyKerningUnits(face, first, second);
      // Font units become pixels, in floating point so that the fraction survives until the
      // rounding. With 2048 units per em at size 32, -131 units are -2.05 pixels, kept as -2,
      // while 20 units are 0.31 pixels and the pair is dropped.
      const std::int32_t amount = RoundedHalfAway(static_cast<double>(units) * size / face->units_per_EM);
      if (amount != 0) facts.kerning.push_back({first, second, amount});
    }
  }
  return facts;
}

// One text and font to preview. The warnings are compared with the run's whole standard error, so
// an empty string demands a silent run, and their order counts.
struct PreviewCase {
  const char* name;
  std::string fontPath;
  std::int32_t fontSize;
  std::vector<std::u32string> lines;
  std::string warnings;       // characters the bake lacks, each warned about once
  bool kerned;                // whether the text holds pairs the font kerns
  std::string fallback = "";  // FallbackFonts, none when empty
};

class PreviewRun : public ::testing::TestWithParam<PreviewCase> {};

// The composition starts from the metrics and pages this same run wrote, so the comparison judges
// how glyphs are placed and blended, not whether the pages hold the right glyphs.
TEST_P(PreviewRun, MatchesAnIndependentComposition) {
  const PreviewCase& c = GetParam();
  TempDirectory directory;
  std::u32string all;
  std::string text;
  for (const std::u32string& line : c.lines) {
    // Lines are joined here without a break, so pairs across a line end are looked up too. The
    // file does get a newline after each line, which keeps an empty line as a line of its own.
    all += line;
    for (const char32_t character : line) text += EncodeUtf8(character);
    text += "\n";
  }
  directory.Write("preview.txt", text);
  // A fallback's characters come from the preview text itself.
  const std::string fallback =
      c.fallback.empty() ? "" : "FallbackFonts = " + c.fallback + "\nTextFiles = preview.txt\n";
  directory.Write("run.config", "FontPath = " + c.fontPath + "\nFontSize = " + std::to_string(c.fontSize) +
                                    "\nOutputPath = out\nAppendHiragana = Yes\nPreviewText = preview.txt\n" + fallback);
  std::filesystem::create_directory(directory.File("out"));
  const ToolRun run = RunTool({"run.config"}, {}, directory.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.error;
  EXPECT_EQ(run.error, c.warnings);

  const FontFacts facts = FactsOf(c.fontPath, c.fontSize, all);
  // Guards the case itself: without a kerned pair in the text, a matching picture would prove
  // nothing about kerning.
  EXPECT_EQ(facts.kerning.empty(), !c.kerned);
  // Ascender and line height come from the main font even when a fallback supplies some of the
  // glyphs.
  const testing::PreviewRequest request{c.lines, facts.ascender, facts.lineHeight, c.fontSize, facts.kerning};
  const testing::ComposedPreview expected =
      testing::ComposePreview(directory.File("out/font_metrics.json"), directory.File("out/font"), request);
  ASSERT_TRUE(expected.ok);
  const testing::DecodedPng preview = testing::DecodePngAsStored(directory.File("out/font_preview.png"));
  ASSERT_TRUE(preview.ok);
  EXPECT_EQ(preview.storedFormat, static_cast<std::uint32_t>(PNG_FORMAT_RGB));
  // Sizes come first, so that a mismatch is reported in numbers rather than as differing pixels.
  ASSERT_EQ(preview.width, expected.width);
  ASSERT_EQ(preview.height, expected.height);
  EXPECT_TRUE(preview.pixels == expected.pixels) << "the preview differs from the composition";
}

// PreviewBackground paints the canvas in its colour; the glyphs over it
// stay as they were.
TEST(PreviewRunBackground, TheCanvasTakesTheGivenColour) {
  TempDirectory directory;
  const std::u32string line = U"AVATAR To Wa";
  // Must spell the same text as `line`: the tool reads this one, the composition the other.
  directory.Write("preview.txt", "AVATAR To Wa\n");
  directory.Write("run.config", "FontPath = " + testing::kDejaVuSans +
                                    "\nFontSize = 32\nOutputPath = out\nPreviewText = preview.txt\n"
                                    "PreviewBackground = 200,210,220\n");
  std::filesystem::create_directory(directory.File("out"));
  const ToolRun run = RunTool({"run.config"}, {}, directory.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.error;
  const FontFacts facts = FactsOf(testing::kDejaVuSans, 32, line);
  testing::PreviewRequest request{{line}, facts.ascender, facts.lineHeight, 32, facts.kerning};
  request.background = {200, 210, 220};
  const testing::ComposedPreview expected =
      testing::ComposePreview(directory.File("out/font_metrics.json"), directory.File("out/font"), request);
  ASSERT_TRUE(expected.ok);
  const testing::DecodedPng preview = testing::DecodePngAsStored(directory.File("out/font_preview.png"));
  ASSERT_TRUE(preview.ok);
  ASSERT_EQ(preview.width, expected.width);
  ASSERT_EQ(preview.height, expected.height);
  // The first three bytes are the top left pixel, which no glyph covers, so the colour is checked
  // here without relying on the composition.
  EXPECT_EQ(std::vector<std::uint8_t>(preview.pixels.begin(), preview.pixels.begin() + 3),
            (std::vector<std::uint8_t>{200, 210, 220}));
  EXPECT_TRUE(preview.pixels == expected.pixels) << "the preview differs from the composition";
}

// The last argument names each instance after its case, so names must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Fonts, PreviewRun,
    ::testing::Values(
        // Kerned Latin; the kana come from no font here.
        PreviewCase{"DejaVuSans",
                    testing::kDejaVuSans,
                    32,
                    {U"AVATAR To Wa", U"Tokyo \u3068\u3046\u304D\u3087\u3046"},
                    "Warning: The preview text holds a character the bake lacks: U+3068(\u3068)\n"
                    "Warning: The preview text holds a character the bake lacks: U+3046(\u3046)\n"
                    "Warning: The preview text holds a character the bake lacks: U+304D(\u304D)\n"
                    "Warning: The preview text holds a character the bake lacks: U+3087(\u3087)\n",
                    true},
        // Latin and kana from a font without kerning.
        PreviewCase{
            "IPAGothic", testing::kIpaGothic, 24, {U"\u3053\u3093\u306B\u3061\u306F", U"", U"Hello, AV!"}, "", false},
        // Emoji in colour from Noto Color Emoji's strike among the text.
        PreviewCase{"ColourEmoji",
                    testing::kIpaGothic,
                    24,
                    {U"GG \U0001F44D\U0001F680 \u3059\u3054\u3044"},
                    "",
                    false,
                    ZEP_EMOJI_FONT}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace zep
