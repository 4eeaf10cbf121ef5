// Whole runs with colour fonts: the emoji of a text baked in colour at the
// size of the text around them, held against FreeType's strike scaled by the
// test's own area filter, and every output's colour flags read back by the
// independent readers.
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/bmfont_readers.h"
#include "tests/support/colour_reference.h"
#include "tests/support/png_file.h"
#include "tests/support/preview_composer.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

using testing::ConfigSettings;
using testing::TempDirectory;
using testing::ToolRun;

constexpr std::int32_t kStrikePixels = 109;  // Noto Color Emoji's one strike
// Rocket, thumbs up, party popper, sushi: neither DejaVu Sans nor IPAGothic has them.
const std::vector<std::uint32_t> kEmoji = {0x1F680, 0x1F44D, 0x1F389, 0x1F363};

std::string TestText() {
  std::string text = "Go ";
  for (const std::uint32_t code : kEmoji) text += EncodeUtf8(code);
  return text + " ok\n";
}

// Bakes the test text with `settings` (FontPath and the rest) into out/.
ToolRun Bake(const TempDirectory& directory, ConfigSettings settings) {
  directory.Write("text.txt", TestText());
  settings.insert(settings.end(), {{"TextFiles", "text.txt"}, {"AppendAsciiCharacter", "No"}, {"OutputPath", "out"}});
  directory.Write("run.config", testing::ConfigText(settings));
  std::filesystem::create_directory(directory.File("out"));
  return testing::RunTool({"run.config"}, {}, directory.Path());
}

bool IsEmoji(std::uint32_t code) { return std::find(kEmoji.begin(), kEmoji.end(), code) != kEmoji.end(); }

std::int32_t RoundedScaled(std::int32_t strikePixels, std::int32_t size) {
  return static_cast<std::int32_t>(std::lround(static_cast<double>(strikePixels) * size / kStrikePixels));
}

// The cell of a character on its page, premultiplied, from the page as
// libpng reads it.
testing::ColourImage CellOf(const testing::DecodedPng& page, const Json::Value& character) {
  testing::ColourImage cell{character["width"].asUInt(), character["height"].asUInt(), {}};
  for (std::uint32_t y = 0; y < cell.height; ++y) {
    for (std::uint32_t x = 0; x < cell.width; ++x) {
      const std::size_t at =
          ((std::size_t{character["textureY"].asUInt()} + y) * page.width + character["textureX"].asUInt() + x) * 4;
      const double alpha = page.pixels[at + 3];
      for (int channel = 0; channel < 3; ++channel) cell.values.push_back(page.pixels[at + channel] * alpha / 255.0);
      cell.values.push_back(alpha);
    }
  }
  return cell;
}

double MeanDifference(const testing::ColourImage& a, const testing::ColourImage& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.values.size(); ++i) sum += std::abs(a.values[i] - b.values[i]);
  return a.values.empty() ? 0.0 : sum / static_cast<double>(a.values.size());
}

// Whether every pixel that shows is white: a text glyph's, or nothing.
bool OnlyWhiteShows(const testing::DecodedPng& page) {
  for (std::size_t i = 0; i < page.pixels.size(); i += 4) {
    const bool white = page.pixels[i] == 255 && page.pixels[i + 1] == 255 && page.pixels[i + 2] == 255;
    if (page.pixels[i + 3] != 0 && !white) return false;
  }
  return true;
}

struct EmojiCase {
  const char* name;
  std::string textFont;
  std::int32_t size;
};

class EmojiFallback : public ::testing::TestWithParam<EmojiCase> {};

// Noto Color Emoji (cut to a few emoji) as the fallback of a text font: each
// emoji in colour within a small mean difference of FreeType's strike scaled
// by the test, its advance and bearings the strike's scaled and rounded, on
// the text's baseline; the text glyphs white.
TEST_P(EmojiFallback, EmojiAreBakedInColourAtTheTextsSize) {
  const EmojiCase& c = GetParam();
  TempDirectory directory;
  const ToolRun run = Bake(directory, {{"FontPath", c.textFont},
                                       {"FallbackFonts", ZEP_EMOJI_FONT},
                                       {"FontSize", std::to_string(c.size)},
                                       {"PalletWidth", "512"},
                                       {"PalletHeight", "512"}});
  ASSERT_EQ(run.exitStatus, 0) << run.error;
  EXPECT_EQ(run.error, "");
  const Json::Value root = testing::ParseJson(testing::ReadFileBytes(directory.File("out/font_metrics.json")));
  const testing::DecodedPng page = testing::DecodePngAsRgba(directory.File("out/font_00.png"));
  ASSERT_TRUE(page.ok);
  std::set<std::uint32_t> colourCodes;
  for (const Json::Value& character : root["fontMetrics"]["characterInfo"]) {
    const std::uint32_t code = character["code"].asUInt();
    SCOPED_TRACE(::testing::Message() << "U+" << std::hex << code);
    ASSERT_TRUE(character["color"].isBool());
    if (!character["color"].asBool()) continue;
    colourCodes.insert(code);
    const testing::StrikeGlyph strike = testing::ReferenceStrikeGlyph(ZEP_EMOJI_FONT, code);
    EXPECT_EQ(character["advance"].asInt(), RoundedScaled(strike.advance, c.size));
    EXPECT_EQ(character["bearingX"].asInt(), RoundedScaled(strike.left, c.size));
    // Above the baseline as the strike's top is, scaled: on the text's line.
    EXPECT_EQ(character["bearingY"].asInt(), RoundedScaled(strike.top, c.size));
    const testing::ColourImage expected =
        testing::AreaDownscaled(strike.image, static_cast<double>(c.size) / kStrikePixels, character["width"].asUInt(),
                                character["height"].asUInt());
    EXPECT_LT(MeanDifference(CellOf(page, character), expected), 1.0);
  }
  EXPECT_EQ(colourCodes, std::set<std::uint32_t>(kEmoji.begin(), kEmoji.end()));
}

INSTANTIATE_TEST_SUITE_P(TextFonts, EmojiFallback,
                         ::testing::Values(EmojiCase{"DejaVuSans16", testing::kDejaVuSans, 16},
                                           EmojiCase{"DejaVuSans24", testing::kDejaVuSans, 24},
                                           EmojiCase{"DejaVuSans32", testing::kDejaVuSans, 32},
                                           EmojiCase{"DejaVuSans48", testing::kDejaVuSans, 48},
                                           EmojiCase{"IPAGothic16", testing::kIpaGothic, 16},
                                           EmojiCase{"IPAGothic24", testing::kIpaGothic, 24},
                                           EmojiCase{"IPAGothic32", testing::kIpaGothic, 32},
                                           EmojiCase{"IPAGothic48", testing::kIpaGothic, 48}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The colour trailer of the binary metrics, found by walking the file as a
// reader does: header, records, the extended trailer and its pairs.
struct ColourTrailer {
  bool found = false;
  std::vector<std::uint32_t> pages;
  std::vector<std::uint32_t> codes;
};

// A little-endian 32-bit word; 0 past the end.
std::uint32_t WordAt(const std::string& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return 0;
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return word;
}

ColourTrailer ReadColourTrailer(const std::string& bytes) {
  ColourTrailer trailer;
  std::size_t at = 32 + std::size_t{WordAt(bytes, 8)} * 44;
  if (WordAt(bytes, at) == 0x5458455A) at += 20 + std::size_t{WordAt(bytes, at + 16)} * 12;  // "ZEXT"
  if (WordAt(bytes, at) != 0x4C4F435A) return trailer;                                       // "ZCOL"
  trailer.found = true;
  const std::uint32_t pages = WordAt(bytes, at + 4);
  at += 8;
  for (std::uint32_t i = 0; i < pages; ++i, at += 4) trailer.pages.push_back(WordAt(bytes, at));
  const std::uint32_t codes = WordAt(bytes, at);
  at += 4;
  for (std::uint32_t i = 0; i < codes; ++i, at += 4) trailer.codes.push_back(WordAt(bytes, at));
  EXPECT_EQ(at, bytes.size()) << "bytes after the colour trailer";
  return trailer;
}

struct FormCase {
  const char* form;
  const char* file;
  bool (*read)(const std::string&, testing::BMFontDocument&, std::string&);
  bool pagesSayColour;  // the text and XML forms mark each colour page
};

// Every output says which glyphs and pages are colour, with the colour
// glyphs on pages of their own after the text pages (Separate), whose pixels
// are all white.
TEST(ColourRun, EveryOutputSaysWhichGlyphsAndPagesAreColourAndSeparatePagesHoldOnlyThem) {
  const FormCase forms[] = {{"Text", "out/font.fnt", testing::ReadBMFontText, true},
                            {"XML", "out/font.fnt", testing::ReadBMFontXml, true},
                            {"JSON", "out/font.json", testing::ReadBMFontJson, false},
                            {"Binary", "out/font.fnt", testing::ReadBMFontBinary, false}};
  for (const FormCase& form : forms) {
    SCOPED_TRACE(form.form);
    TempDirectory directory;
    const ToolRun run = Bake(directory, {{"FontPath", testing::kDejaVuSans},
                                         {"FallbackFonts", ZEP_EMOJI_FONT},
                                         {"FontSize", "32"},
                                         {"BMFontFormat", form.form},
                                         {"ExtendedMetrics", "Yes"},
                                         {"ColorGlyphPages", "Separate"}});
    ASSERT_EQ(run.exitStatus, 0) << run.error;
    const Json::Value root = testing::ParseJson(testing::ReadFileBytes(directory.File("out/font_metrics.json")));
    const Json::Value& info = root["fontMetrics"]["fontInfo"];
    ASSERT_EQ(info["texturePageCount"].asUInt(), 2u);
    ASSERT_EQ(info["colorPages"].size(), 1u);
    EXPECT_EQ(info["colorPages"][0].asUInt(), 1u);
    for (const Json::Value& character : root["fontMetrics"]["characterInfo"]) {
      const std::uint32_t code = character["code"].asUInt();
      EXPECT_EQ(character["color"].asBool(), IsEmoji(code)) << code;
      EXPECT_EQ(character["texturePage"].asUInt(), IsEmoji(code) ? 1u : 0u) << code;
    }
    EXPECT_TRUE(OnlyWhiteShows(testing::DecodePngAsRgba(directory.File("out/font_00.png"))));
    EXPECT_FALSE(OnlyWhiteShows(testing::DecodePngAsRgba(directory.File("out/font_01.png"))));

    const ColourTrailer trailer = ReadColourTrailer(testing::ReadFileBytes(directory.File("out/font_metrics.bin")));
    EXPECT_TRUE(trailer.found);
    EXPECT_EQ(trailer.pages, std::vector<std::uint32_t>{1});
    EXPECT_EQ(std::set<std::uint32_t>(trailer.codes.begin(), trailer.codes.end()),
              std::set<std::uint32_t>(kEmoji.begin(), kEmoji.end()));

    testing::BMFontDocument document;
    std::string error;
    ASSERT_TRUE(form.read(testing::ReadFileBytes(directory.File(form.file)), document, error)) << error;
    for (const testing::BMFontChar& character : document.chars) {
      EXPECT_EQ(character.chnl, IsEmoji(static_cast<std::uint32_t>(character.id)) ? 15 : 8) << character.id;
    }
    EXPECT_EQ(document.alphaChnl, 0);
    EXPECT_EQ(document.redChnl, 0);
    EXPECT_EQ(document.greenChnl, 0);
    EXPECT_EQ(document.blueChnl, 0);
    EXPECT_EQ(document.colourPages, form.pagesSayColour ? std::vector<std::int64_t>{1} : std::vector<std::int64_t>{});
  }
}

// A BMFont file states one page size for all its pages: the colour pages of
// their own, laid out after the text pages, take it too, trimmed or fitted.
TEST(ColourRun, SeparateColourPagesKeepTheBMFontFilesOnePageSize) {
  const FormCase forms[] = {{"Text", "out/font.fnt", testing::ReadBMFontText, true},
                            {"Binary", "out/font.fnt", testing::ReadBMFontBinary, false}};
  for (const FormCase& form : forms) {
    for (const char* sizing : {"Fixed", "FitSquare"}) {
      SCOPED_TRACE(std::string(form.form) + " " + sizing);
      TempDirectory directory;
      const ToolRun run = Bake(directory, {{"FontPath", testing::kDejaVuSans},
                                           {"FallbackFonts", ZEP_EMOJI_FONT},
                                           {"FontSize", "32"},
                                           {"BMFontFormat", form.form},
                                           {"PalletWidth", "256"},
                                           {"PalletHeight", "256"},
                                           {"PageSize", sizing},
                                           {"TrimLastPage", "Yes"},
                                           {"ColorGlyphPages", "Separate"}});
      ASSERT_EQ(run.exitStatus, 0) << run.error;
      testing::BMFontDocument document;
      std::string error;
      ASSERT_TRUE(form.read(testing::ReadFileBytes(directory.File(form.file)), document, error)) << error;
      ASSERT_GE(document.pages, 2);
      for (std::int64_t page = 0; page < document.pages; ++page) {
        const std::string name = "out/font_0" + std::to_string(page) + ".png";
        const testing::DecodedPng image = testing::DecodePngAsRgba(directory.File(name));
        ASSERT_TRUE(image.ok) << name;
        EXPECT_EQ(static_cast<std::int64_t>(image.width), document.scaleW) << name;
        EXPECT_EQ(static_cast<std::int64_t>(image.height), document.scaleH) << name;
      }
    }
  }
}

// Shared (the default) keeps them with the text; a bake without colour
// glyphs says nothing of colour anywhere.
TEST(ColourRun, SharedPagesHoldBothAndABakeWithoutColourSaysNothingOfIt) {
  TempDirectory shared;
  ASSERT_EQ(Bake(shared, {{"FontPath", testing::kDejaVuSans}, {"FallbackFonts", ZEP_EMOJI_FONT}}).exitStatus, 0);
  const Json::Value root = testing::ParseJson(testing::ReadFileBytes(shared.File("out/font_metrics.json")));
  EXPECT_EQ(root["fontMetrics"]["fontInfo"]["texturePageCount"].asUInt(), 1u);
  EXPECT_EQ(root["fontMetrics"]["fontInfo"]["colorPages"][0].asUInt(), 0u);

  TempDirectory plain;
  ASSERT_EQ(Bake(plain, {{"FontPath", testing::kDejaVuSans}, {"BMFontFormat", "Text"}}).exitStatus, 0);
  EXPECT_EQ(testing::ReadFileBytes(plain.File("out/font_metrics.json")).find("color"), std::string::npos);
  EXPECT_EQ(testing::ReadFileBytes(plain.File("out/font.fnt")).find("color"), std::string::npos);
  EXPECT_FALSE(ReadColourTrailer(testing::ReadFileBytes(plain.File("out/font_metrics.bin"))).found);
}

// The COLR font baked on its own: its layers on the page in their palette's
// colours (tests/fonts/make_colour_font.py), straight alpha.
TEST(ColourRun, LayeredGlyphsKeepTheirPalettesColoursOnThePage) {
  TempDirectory directory;
  directory.Write("text.txt", "AB\n");
  directory.Write("run.config", testing::ConfigText({{"FontPath", ZEP_COLOUR_FONT},
                                                     {"FontSize", "20"},
                                                     {"TextFiles", "text.txt"},
                                                     {"AppendAsciiCharacter", "No"},
                                                     {"OutputPath", "out"}}));
  std::filesystem::create_directory(directory.File("out"));
  const ToolRun run = testing::RunTool({"run.config"}, {}, directory.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.error;
  const Json::Value root = testing::ParseJson(testing::ReadFileBytes(directory.File("out/font_metrics.json")));
  const testing::DecodedPng page = testing::DecodePngAsRgba(directory.File("out/font_00.png"));
  ASSERT_TRUE(page.ok);
  auto pixel = [&](const Json::Value& character, std::uint32_t x, std::uint32_t y) {
    const std::size_t at =
        ((std::size_t{character["textureY"].asUInt()} + y) * page.width + character["textureX"].asUInt() + x) * 4;
    return std::vector<int>{page.pixels[at], page.pixels[at + 1], page.pixels[at + 2], page.pixels[at + 3]};
  };
  for (const Json::Value& character : root["fontMetrics"]["characterInfo"]) {
    EXPECT_TRUE(character["color"].asBool());
    if (character["code"].asUInt() == 'A') {
      EXPECT_EQ(pixel(character, 8, 8), (std::vector<int>{0, 0, 255, 255}));  // blue
      EXPECT_EQ(pixel(character, 1, 1), (std::vector<int>{255, 0, 0, 255}));  // over red
    } else {
      EXPECT_EQ(pixel(character, 8, 8), (std::vector<int>{0, 128, 0, 128}));  // half-opaque green, straight
    }
  }
}

}  // namespace
}  // namespace zep
