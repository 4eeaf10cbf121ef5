// BMFont files and page backgrounds of whole conversions through the real
// executable. Each descriptor is read back by a reader apart from the writer
// and held against the JSON metrics of the same bake, FreeType's size metrics
// and FreeType's reading of the font's legacy kerning table; pages are
// decoded with libpng.

#include <ft2build.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include "tests/support/bmfont_readers.h"
#include "tests/support/png_file.h"
#include "tests/support/preview_composer.h"
#include "tests/support/reference_face.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

using testing::BMFontChar;
using testing::BMFontDocument;
using testing::BMFontKerning;
using testing::DecodedPng;
using testing::DecodePngAsRgba;
using testing::Describe;
using testing::FilesIn;
using testing::kDejaVuSans;
using testing::kIpaGothic;
using testing::ParseJson;
using testing::ReadFileBytes;
using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

using Settings = testing::ConfigSettings;

// Converts `settings` with "test.config" in `directory`; expects status 0.
ToolRun Convert(const TempDirectory& directory, const Settings& settings) {
  directory.Write("test.config", testing::ConfigText(settings));
  const ToolRun run = RunTool({"test.config"}, {{"LANG", "en_US.UTF-8"}}, directory.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.error;
  return run;
}

Settings With(Settings settings, const Settings& more) {
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

std::string Utf8Range(std::uint32_t first, std::uint32_t last) {
  std::string text;
  for (std::uint32_t code = first; code <= last; ++code) text += EncodeUtf8(code);
  return text;
}

// ---------------------------------------------------------------------------
// What FreeType says of the font, apart from the tool

class FreeTypeReference {
 public:
  FreeTypeReference(const std::string& path, FT_UInt pixelSize)
      : font_(testing::OpenReferenceFace(path, pixelSize)), pixelSize_(pixelSize) {}

  bool Opened() const { return font_.face != nullptr; }
  std::int64_t LineHeight() const { return font_.face->size->metrics.height / 64; }
  std::int64_t Base() const { return font_.face->size->metrics.ascender / 64; }

  // The legacy kerning table's value for an ordered pair, in whole pixels:
  // font units scaled to the pixel size, halves away from zero.
  std::int64_t LegacyKerning(std::uint32_t first, std::uint32_t second) const {
    const FT_Pos units = testing::LegacyKerningUnits(font_.face.get(), first, second);
    return std::lround(static_cast<double>(units) * pixelSize_ / font_.face->units_per_EM);
  }

  // Every non-zero pair of `codes`, by first and then second code.
  std::vector<BMFontKerning> LegacyKerning(const std::vector<std::uint32_t>& codes) const {
    std::vector<BMFontKerning> pairs;
    for (std::uint32_t first : codes) {
      for (std::uint32_t second : codes) {
        const std::int64_t amount = LegacyKerning(first, second);
        if (amount != 0) pairs.push_back({first, second, amount});
      }
    }
    return pairs;
  }

 private:
  testing::ReferenceFace font_;
  FT_UInt pixelSize_;
};

// ---------------------------------------------------------------------------
// The descriptor a bake should have, from its JSON metrics and FreeType

struct BakeFacts {
  std::string family;
  std::int64_t size = 0;
  bool smooth = true;
  std::int64_t pageWidth = 0;
  std::int64_t pageHeight = 0;
  std::string pagePrefix;  // the NamePrefix without its directories
};

BMFontDocument ExpectedDocument(const Json::Value& metrics, const FreeTypeReference& font, const BakeFacts& facts) {
  BMFontDocument d;
  d.face = facts.family;
  d.size = facts.size;
  d.unicode = 1;
  d.stretchH = 100;
  d.smooth = facts.smooth ? 1 : 0;
  d.aa = 1;
  d.padding = {0, 0, 0, 0};
  d.spacing = {1, 1};
  d.lineHeight = font.LineHeight();
  d.base = font.Base();
  d.scaleW = facts.pageWidth;
  d.scaleH = facts.pageHeight;
  d.pages = metrics["fontMetrics"]["fontInfo"]["texturePageCount"].asInt64();
  d.redChnl = d.greenChnl = d.blueChnl = 4;
  for (std::int64_t page = 0; page < d.pages; ++page) {
    d.pageFiles.push_back(testing::PageFileName(facts.pagePrefix, static_cast<std::uint32_t>(page)));
  }
  std::vector<std::uint32_t> codes;
  for (const Json::Value& c : metrics["fontMetrics"]["characterInfo"]) {
    d.chars.push_back({c["code"].asInt64(), c["textureX"].asInt64(), c["textureY"].asInt64(), c["width"].asInt64(),
                       c["height"].asInt64(), c["bearingX"].asInt64(), d.base - c["bearingY"].asInt64(),
                       c["advance"].asInt64(), c["texturePage"].asInt64(), 15});
    codes.push_back(c["code"].asUInt());
  }
  d.kernings = font.LegacyKerning(codes);
  d.hasKernings = !d.kernings.empty();
  return d;
}

bool ReadDescriptor(const std::string& format, const std::string& bytes, BMFontDocument& document, std::string& error) {
  if (format == "Text") return ReadBMFontText(bytes, document, error);
  if (format == "XML") return ReadBMFontXml(bytes, document, error);
  if (format == "JSON") return ReadBMFontJson(bytes, document, error);
  return ReadBMFontBinary(bytes, document, error);
}

// The descriptor's file name for a form.
std::string DescriptorName(const std::string& prefix, const std::string& format) {
  return prefix + (format == "JSON" ? ".json" : ".fnt");
}

// Every file of a directory and its bytes.
std::map<std::string, std::string> Contents(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const std::string& name : FilesIn(directory)) files[name] = ReadFileBytes(directory + "/" + name);
  return files;
}

// ---------------------------------------------------------------------------

struct FontBake {
  const char* name;
  std::string fontPath;
  BakeFacts facts;
  Settings settings;  // besides FontPath and the output place
  std::size_t pairsAtLeast;
};

// DejaVu Sans kerns Latin-1 in both its legacy table and GPOS, which the tool
// reads; IPAGothic has no kerning. Small pages give several of them.
std::vector<FontBake> FontBakes(const TempDirectory& directory) {
  directory.Write("latin1.txt", Utf8Range(0xA0, 0xFF));
  return {
      {"DejaVu Sans",
       kDejaVuSans,
       {"DejaVu Sans", 24, true, 160, 128, "dejavu"},
       {{"FontSize", "24"}, {"PalletWidth", "160"}, {"PalletHeight", "128"}, {"TextFiles", "latin1.txt"}},
       600},
      {"IPAGothic",
       kIpaGothic,
       {"IPAGothic", 32, false, 256, 256, "ipa"},
       {{"FontSize", "32"},
        {"PixelMode", "Monochrome"},
        {"AppendHiragana", "Yes"},
        {"AppendKatakana", "Yes"},
        {"AlignmentSize", "4"}},
       0},
  };
}

// With each format, the .fnt lines up with the JSON metrics, FreeType's line
// metrics and legacy kerning, and every other output and the console stay as
// they are without the key.
TEST(BMFontConversion, EveryFormatLinesUpWithTheJsonMetricsAndFreeType) {
  TempDirectory directory;
  for (const FontBake& bake : FontBakes(directory)) {
    SCOPED_TRACE(bake.name);
    const FreeTypeReference font(bake.fontPath, static_cast<FT_UInt>(bake.facts.size));
    ASSERT_TRUE(font.Opened());
    const std::string prefix = bake.facts.pagePrefix;
    const Settings common =
        With({{"FontPath", bake.fontPath}, {"OutputPath", "out"}, {"NamePrefix", "sub/" + prefix}}, bake.settings);
    const auto emptyOutput = [&directory] {
      std::filesystem::remove_all(directory.File("out"));
      std::filesystem::create_directories(directory.File("out/sub"));
    };
    emptyOutput();
    const ToolRun plain = Convert(directory, common);
    const std::map<std::string, std::string> plainFiles = Contents(directory.File("out/sub"));
    ASSERT_EQ(plainFiles.count(prefix + ".fnt"), 0u);
    const Json::Value metrics = ParseJson(plainFiles.at(prefix + "_metrics.json"));
    const BMFontDocument expected = ExpectedDocument(metrics, font, bake.facts);
    EXPECT_GT(expected.pages, 1);
    EXPECT_GE(expected.kernings.size(), bake.pairsAtLeast);
    EXPECT_EQ(expected.hasKernings, bake.pairsAtLeast > 0);

    for (const std::string format : {"Text", "XML", "Binary", "JSON"}) {
      SCOPED_TRACE(format);
      emptyOutput();
      const ToolRun run = Convert(directory, With(common, {{"BMFontFormat", format}}));
      EXPECT_EQ(run.output, plain.output);
      EXPECT_EQ(run.error, "");
      std::map<std::string, std::string> files = Contents(directory.File("out/sub"));
      BMFontDocument document;
      std::string error;
      ASSERT_TRUE(ReadDescriptor(format, files[DescriptorName(prefix, format)], document, error)) << error;
      EXPECT_EQ(Describe(document), Describe(expected));
      files.erase(DescriptorName(prefix, format));
      // The record of a set beyond the usual one (see Publishing.*).
      EXPECT_EQ(files.erase("." + prefix + ".outputs"), 1u);
      EXPECT_TRUE(files == plainFiles);
    }
  }
}

// Pairs DejaVu Sans is known for, at 24 pixels.
TEST(BMFontConversion, KnownDejaVuPairsCarryTheirAmounts) {
  TempDirectory directory;
  Convert(directory, {{"FontPath", kDejaVuSans}, {"FontSize", "24"}, {"BMFontFormat", "Text"}});
  BMFontDocument document;
  std::string error;
  ASSERT_TRUE(ReadBMFontText(ReadFileBytes(directory.File("font.fnt")), document, error)) << error;
  std::map<std::pair<std::int64_t, std::int64_t>, std::int64_t> amounts;
  for (const BMFontKerning& pair : document.kernings) amounts[{pair.first, pair.second}] = pair.amount;
  const auto amount = [&amounts](char first, char second) {
    const auto found = amounts.find({first, second});
    return found != amounts.end() ? found->second : 0;
  };
  EXPECT_EQ(amount('T', 'o'), -4);
  EXPECT_EQ(amount('A', 'T'), -2);
  EXPECT_EQ(amount('o', 'o'), 0);
}

// A font whose legacy kerning reaches every pair of its 750 characters (each
// kerns the next by -100 of 1,000 units): more pairs than the kerning
// measures, so the pairs of the highest first characters are left out, with
// a warning, and the bake still succeeds.
TEST(BMFontConversion, KerningBeyondTheLimitIsCutWithAWarning) {
  constexpr std::uint32_t kFirst = 0x4E00, kCount = 750;
  TempDirectory directory;
  directory.Write("chars.txt", Utf8Range(kFirst, kFirst + kCount - 1));
  const ToolRun run = Convert(directory, {{"FontPath", ZEP_WIDE_KERNING_FONT},
                                          {"TextFiles", "chars.txt"},
                                          {"AppendAsciiCharacter", "No"},
                                          {"FontSize", "10"},
                                          {"PalletWidth", "512"},
                                          {"PalletHeight", "512"},
                                          {"BMFontFormat", "Text"}});
  EXPECT_EQ(run.error,
            "Warning: The font kerns too many pairs of these characters: pairs beginning with the characters of the "
            "highest codes are left out of the kerning.\n");
  BMFontDocument document;
  std::string error;
  ASSERT_TRUE(ReadBMFontText(ReadFileBytes(directory.File("font.fnt")), document, error)) << error;
  EXPECT_EQ(document.chars.size(), kCount);
  ASSERT_FALSE(document.kernings.empty());
  EXPECT_LT(document.kernings.size(), kCount - 1);
  for (std::size_t i = 0; i < document.kernings.size(); ++i) {
    const BMFontKerning& pair = document.kernings[i];
    EXPECT_EQ(pair.first, kFirst + i);
    EXPECT_EQ(pair.second, kFirst + i + 1);
    EXPECT_EQ(pair.amount, -1);
  }
}

// A font whose kern feature applies 1,000 differing lookups to each pair
// costs 125 times as much a pair: its 6,400 pairs pass the budget, the pairs
// of the highest first characters are left out whole, and the warning names
// the lookups. Every pair kerns by 1,000 times -50 units.
TEST(BMFontConversion, KerningOfManyLookupsIsCutWithAWarningNamingThem) {
  const std::filesystem::path fonts = std::filesystem::path(ZEP_WIDE_KERNING_FONT).parent_path();
  constexpr std::uint32_t kFirst = 0x4E00, kCount = 80;
  TempDirectory directory;
  directory.Write("chars.txt", Utf8Range(kFirst, kFirst + kCount - 1));
  const ToolRun run = Convert(directory, {{"FontPath", (fonts / "kerning_distinct_1000.ttf").string()},
                                          {"TextFiles", "chars.txt"},
                                          {"AppendAsciiCharacter", "No"},
                                          {"FontSize", "10"},
                                          {"BMFontFormat", "Text"}});
  EXPECT_EQ(run.error,
            "Warning: The font's kern feature applies 1000 lookups to each pair, too many to measure every pair of "
            "these characters: pairs beginning with the characters of the highest codes are left out of the "
            "kerning.\n");
  BMFontDocument document;
  std::string error;
  ASSERT_TRUE(ReadBMFontText(ReadFileBytes(directory.File("font.fnt")), document, error)) << error;
  ASSERT_FALSE(document.kernings.empty());
  ASSERT_EQ(document.kernings.size() % kCount, 0u);
  EXPECT_LT(document.kernings.size(), kCount * kCount);
  for (std::size_t i = 0; i < document.kernings.size(); ++i) {
    const BMFontKerning& pair = document.kernings[i];
    EXPECT_EQ(pair.first, kFirst + i / kCount);
    EXPECT_EQ(pair.second, kFirst + i % kCount);
    EXPECT_EQ(pair.amount, -500);
  }
}

// Each font kerns only the characters it gave, with its own tables, and the
// pairs of all fonts come out in one order: here the main font's characters
// (U+4E00 on; every pair kerns by -50 of 1,000 units) have higher codes than
// the fallback's kerned Latin ones, so the fonts' lists must be merged.
TEST(BMFontConversion, FallbackCharactersKernWithTheirOwnFontInOneOrder) {
  const std::filesystem::path fonts = std::filesystem::path(ZEP_WIDE_KERNING_FONT).parent_path();
  TempDirectory directory;
  directory.Write("chars.txt", Utf8Range(0x4E00, 0x4E02) + "AVTo.");
  Convert(directory, {{"FontPath", (fonts / "kerning_alike_1.ttf").string()},
                      {"FallbackFonts", (fonts / "kerning_gpos.ttf").string()},
                      {"TextFiles", "chars.txt"},
                      {"AppendAsciiCharacter", "No"},
                      {"FontSize", "10"},
                      {"BMFontFormat", "Text"}});
  BMFontDocument document;
  std::string error;
  ASSERT_TRUE(ReadBMFontText(ReadFileBytes(directory.File("font.fnt")), document, error)) << error;
  std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> pairs;
  for (const BMFontKerning& k : document.kernings) pairs.emplace_back(k.first, k.second, k.amount);
  // At 10 px: the fallback's pairs as make_kerning_font.py lists them, then
  // the nine Han pairs at -0.5 px, rounded away from zero.
  const std::vector<std::tuple<std::int64_t, std::int64_t, std::int64_t>> expected = {
      {'.', 'V', -1},       {'A', '.', -1},       {'A', 'V', 1},        {'T', 'o', -1},       {'V', '.', -1},
      {'V', 'A', -2},       {0x4E00, 0x4E00, -1}, {0x4E00, 0x4E01, -1}, {0x4E00, 0x4E02, -1}, {0x4E01, 0x4E00, -1},
      {0x4E01, 0x4E01, -1}, {0x4E01, 0x4E02, -1}, {0x4E02, 0x4E00, -1}, {0x4E02, 0x4E01, -1}, {0x4E02, 0x4E02, -1}};
  EXPECT_EQ(pairs, expected);
}

// A bitmap font's family name that is not UTF-8 reads alike in the console's
// face report, the JSON metrics and the BMFont file: each byte of an invalid
// sequence as U+FFFD, the bytes around it kept.
TEST(BMFontConversion, AFamilyNameThatIsNotUtf8ReadsAlikeInEveryOutput) {
  std::string font = testing::BitmapFont(true);
  font.replace(font.find("Zep Test"), 8, "A\xE8(B\xFF \x9B[2J");
  TempDirectory directory;
  directory.Write("name.bdf", font);
  const ToolRun run = Convert(directory, {{"FontPath", "name.bdf"}, {"FontSize", "16"}, {"BMFontFormat", "Text"}});
  const std::string r = "\xEF\xBF\xBD";
  const std::string name = "A" + r + "(B" + r + " " + r + "[2J";
  EXPECT_NE(run.output.find("\n family_name: " + name + "\n"), std::string::npos) << run.output;
  EXPECT_EQ(
      testing::ParseJson(ReadFileBytes(directory.File("font_metrics.json")))["fontMetrics"]["fontInfo"]["familyName"]
          .asString(),
      name);
  BMFontDocument document;
  std::string error;
  ASSERT_TRUE(ReadBMFontText(ReadFileBytes(directory.File("font.fnt")), document, error)) << error;
  EXPECT_EQ(document.face, name);
}

// On a white background every pixel of every page is white, and alpha alone
// carries the glyphs, as it does on the default black one.
// ---------------------------------------------------------------------------
// Padding, spacing, outline and shadow

struct EffectBake {
  const char* name;
  Settings settings;
  std::int64_t left, top, right, bottom;  // what the bitmap grows by on each side
  std::vector<std::int64_t> padding;      // info padding: up, right, down, left
  std::vector<std::int64_t> spacing;
  std::int64_t outline;
  std::int64_t alpha, red, green, blue;  // the channel values of the common line
};

std::map<std::int64_t, Json::Value> CharactersByCode(const Json::Value& metrics) {
  std::map<std::int64_t, Json::Value> characters;
  for (const Json::Value& c : metrics["fontMetrics"]["characterInfo"]) characters[c["code"].asInt64()] = c;
  return characters;
}

// Each effect bake's descriptor, in every form, reads back as its JSON
// metrics say, with the padding, spacing, outline and channel values of its
// keys; each glyph's bitmap is the plain bake's grown by the border, its
// bearings moved so that it is drawn where the plain glyph was; the padding
// is empty and no two bitmaps of a page come closer than the spacing.
TEST(EffectConversion, EveryFormLinesUpWithTheJsonMetricsAndGlyphsStayWhereTheyWere) {
  TempDirectory directory;
  directory.Write("text.txt", "Hello, world! gjpqy \xE3\x81\x82\xE3\x81\x84\xE6\xBC\xA2\xE5\xAD\x97");
  const Settings common = {{"FontPath", kDejaVuSans}, {"FallbackFonts", kIpaGothic}, {"TextFiles", "text.txt"},
                           {"FontSize", "24"},        {"OutputPath", "out"},         {"NamePrefix", "fx"},
                           {"PalletWidth", "128"},    {"PalletHeight", "128"}};
  const EffectBake bakes[] = {
      {"outline and shadow, baked",
       {{"Padding", "1,2,3,4"},
        {"Spacing", "2,3"},
        {"OutlineWidth", "2"},
        {"OutlineColor", "255,0,0"},
        {"ShadowOffset", "2,3"},
        {"ShadowBlur", "1"}},
       4 + 2 + 0,
       1 + 2 + 0,
       2 + 2 + 3,
       3 + 2 + 4,
       {1, 2, 3, 4},
       {2, 3},
       2,
       0,
       0,
       0,
       0},
      {"outline in channels",
       {{"Padding", "2"}, {"Spacing", "0"}, {"OutlineWidth", "1.5"}, {"EffectLayout", "Channels"}},
       4,
       4,
       4,
       4,
       {2, 2, 2, 2},
       {0, 0},
       2,
       1,
       0,
       3,
       3},
      {"padding alone", {{"Padding", "3"}}, 3, 3, 3, 3, {3, 3, 3, 3}, {1, 1}, 0, 0, 4, 4, 4},
  };
  const FreeTypeReference font(kDejaVuSans, 24);
  std::filesystem::create_directories(directory.File("out"));
  Convert(directory, common);
  const std::map<std::int64_t, Json::Value> plain =
      CharactersByCode(ParseJson(ReadFileBytes(directory.File("out/fx_metrics.json"))));
  for (const EffectBake& bake : bakes) {
    SCOPED_TRACE(bake.name);
    for (const std::string format : {"Text", "XML", "Binary", "JSON"}) {
      SCOPED_TRACE(format);
      std::filesystem::remove_all(directory.File("out"));
      std::filesystem::create_directories(directory.File("out"));
      const ToolRun run = Convert(directory, With(With(common, bake.settings), {{"BMFontFormat", format}}));
      EXPECT_EQ(run.error, "");
      const Json::Value metrics = ParseJson(ReadFileBytes(directory.File("out/fx_metrics.json")));
      const BakeFacts facts{"DejaVu Sans", 24, true, 128, 128, "fx"};
      BMFontDocument expected = ExpectedDocument(metrics, font, facts);
      expected.padding = bake.padding;
      expected.spacing = bake.spacing;
      expected.outline = bake.outline;
      expected.alphaChnl = bake.alpha;
      expected.redChnl = bake.red;
      expected.greenChnl = bake.green;
      expected.blueChnl = bake.blue;
      // Kerning is read for the main font's characters only.
      std::vector<std::uint32_t> latin;
      for (const Json::Value& c : metrics["fontMetrics"]["characterInfo"]) {
        if (c["code"].asUInt() < 0x3000) latin.push_back(c["code"].asUInt());
      }
      expected.kernings = font.LegacyKerning(latin);
      expected.hasKernings = !expected.kernings.empty();
      BMFontDocument document;
      std::string error;
      ASSERT_TRUE(
          ReadDescriptor(format, ReadFileBytes(directory.File("out/" + DescriptorName("fx", format))), document, error))
          << error;
      EXPECT_EQ(Describe(document), Describe(expected));

      const std::map<std::int64_t, Json::Value> grown = CharactersByCode(metrics);
      ASSERT_EQ(grown.size(), plain.size());
      std::map<std::int64_t, DecodedPng> pages;
      for (const auto& [code, c] : grown) {
        SCOPED_TRACE(code);
        const Json::Value& before = plain.at(code);
        EXPECT_EQ(c["advance"], before["advance"]);
        if (before["width"].asInt64() == 0 || before["height"].asInt64() == 0) {
          EXPECT_EQ(c["width"].asInt64() * c["height"].asInt64(), 0);
          continue;
        }
        EXPECT_EQ(c["width"].asInt64(), before["width"].asInt64() + bake.left + bake.right);
        EXPECT_EQ(c["height"].asInt64(), before["height"].asInt64() + bake.top + bake.bottom);
        EXPECT_EQ(c["bearingX"].asInt64(), before["bearingX"].asInt64() - bake.left);
        EXPECT_EQ(c["bearingY"].asInt64(), before["bearingY"].asInt64() + bake.top);
        // The padding rows and columns hold nothing.
        const std::int64_t page = c["texturePage"].asInt64();
        if (pages.count(page) == 0) {
          pages[page] =
              DecodePngAsRgba(directory.File(testing::PageFileName("out/fx", static_cast<std::uint32_t>(page))));
        }
        const DecodedPng& image = pages.at(page);
        ASSERT_TRUE(image.ok);
        const std::int64_t x0 = c["textureX"].asInt64();
        const std::int64_t y0 = c["textureY"].asInt64();
        const std::int64_t w = c["width"].asInt64();
        const std::int64_t h = c["height"].asInt64();
        std::size_t inkInPadding = 0;
        for (std::int64_t y = 0; y < h; ++y) {
          for (std::int64_t x = 0; x < w; ++x) {
            const bool padding =
                y < bake.padding[0] || x >= w - bake.padding[1] || y >= h - bake.padding[2] || x < bake.padding[3];
            if (padding && image.pixels[((y0 + y) * image.width + x0 + x) * 4 + 3] != 0) ++inkInPadding;
          }
        }
        EXPECT_EQ(inkInPadding, 0u);
        for (const auto& [otherCode, other] : grown) {
          if (otherCode >= code || other["texturePage"].asInt64() != page || other["width"].asInt64() == 0) continue;
          const std::int64_t ox = other["textureX"].asInt64();
          const std::int64_t oy = other["textureY"].asInt64();
          const bool apart = x0 >= ox + other["width"].asInt64() + bake.spacing[0] || ox >= x0 + w + bake.spacing[0] ||
                             y0 >= oy + other["height"].asInt64() + bake.spacing[1] || oy >= y0 + h + bake.spacing[1];
          EXPECT_TRUE(apart) << "U+" << std::hex << otherCode;
        }
        EXPECT_LE(x0 + w + bake.spacing[0], 128);
      }
    }
  }
}

// With a distance field, the padding adds to the field's border: every
// glyph with pixels grows by it, its bearings move with it, the BMFont file
// states the spread and the padding together, and the padding holds the
// field's farthest outside value, 0.
TEST(EffectConversion, PaddingAddsToADistanceFieldsBorder) {
  TempDirectory directory;
  const Settings common = {{"FontPath", kDejaVuSans}, {"FontSize", "24"},      {"OutputPath", "out"},
                           {"DistanceField", "SDF"},  {"BMFontFormat", "XML"}, {"PalletWidth", "512"},
                           {"PalletHeight", "512"}};
  std::filesystem::create_directories(directory.File("out"));
  Convert(directory, common);
  const std::map<std::int64_t, Json::Value> field =
      CharactersByCode(ParseJson(ReadFileBytes(directory.File("out/font_metrics.json"))));
  Convert(directory, With(common, {{"Padding", "1,2,3,4"}}));
  const std::map<std::int64_t, Json::Value> padded =
      CharactersByCode(ParseJson(ReadFileBytes(directory.File("out/font_metrics.json"))));
  BMFontDocument document;
  std::string error;
  ASSERT_TRUE(ReadBMFontXml(ReadFileBytes(directory.File("out/font.fnt")), document, error)) << error;
  EXPECT_EQ(document.padding, (std::vector<std::int64_t>{5, 6, 7, 8}));
  const DecodedPng page = DecodePngAsRgba(directory.File("out/font_00.png"));
  ASSERT_TRUE(page.ok);
  ASSERT_EQ(padded.size(), field.size());
  for (const auto& [code, c] : padded) {
    SCOPED_TRACE(code);
    const Json::Value& before = field.at(code);
    if (before["width"].asInt64() == 0) continue;
    EXPECT_EQ(c["width"].asInt64(), before["width"].asInt64() + 6);
    EXPECT_EQ(c["height"].asInt64(), before["height"].asInt64() + 4);
    EXPECT_EQ(c["bearingX"].asInt64(), before["bearingX"].asInt64() - 4);
    EXPECT_EQ(c["bearingY"].asInt64(), before["bearingY"].asInt64() + 1);
    if (c["texturePage"].asInt64() != 0) continue;
    const std::int64_t x0 = c["textureX"].asInt64();
    const std::int64_t y0 = c["textureY"].asInt64();
    for (std::int64_t x = 0; x < c["width"].asInt64(); ++x) {
      EXPECT_EQ(page.pixels[(y0 * page.width + x0 + x) * 4 + 3], 0) << "top row, column " << x;
    }
  }
}

// The preview draws the baked pages as they are: a red outline shows red.
TEST(EffectConversion, PreviewShowsTheOutlineColour) {
  TempDirectory directory;
  directory.Write("text.txt", "Hello \xE6\xBC\xA2");
  std::filesystem::create_directories(directory.File("out"));
  for (const char* layout : {"Baked", "Channels"}) {
    SCOPED_TRACE(layout);
    Convert(directory, {{"FontPath", kDejaVuSans},
                        {"FallbackFonts", kIpaGothic},
                        {"AppendAsciiCharacter", "No"},
                        {"TextFiles", "text.txt"},
                        {"PreviewText", "text.txt"},
                        {"OutputPath", "out"},
                        {"OutlineWidth", "2"},
                        {"OutlineColor", "255,0,0"},
                        {"EffectLayout", layout}});
    const DecodedPng preview = DecodePngAsRgba(directory.File("out/font_preview.png"));
    ASSERT_TRUE(preview.ok);
    std::size_t red = 0;
    std::size_t white = 0;
    for (std::size_t at = 0; at < preview.pixels.size(); at += 4) {
      const std::uint8_t* p = &preview.pixels[at];
      red += p[0] == 255 && p[1] == 0 && p[2] == 0;
      white += p[0] == 255 && p[1] == 255 && p[2] == 255;
    }
    EXPECT_GT(red, 200u);
    EXPECT_GT(white, 200u);
  }
}

TEST(PageBackgroundConversion, WhiteChangesOnlyTheColourOfEveryPixel) {
  for (const char* mode : {"GrayScale", "Monochrome"}) {
    SCOPED_TRACE(mode);
    TempDirectory directory;
    const Settings settings = {{"FontPath", kIpaGothic},  {"FontSize", "24"},     {"PixelMode", mode},
                               {"AppendHiragana", "Yes"}, {"PalletWidth", "192"}, {"PalletHeight", "160"}};
    std::filesystem::create_directories(directory.File("black"));
    std::filesystem::create_directories(directory.File("white"));
    Convert(directory, With(settings, {{"OutputPath", "black"}}));
    Convert(directory, With(settings, {{"OutputPath", "white"}, {"PageBackground", "White"}}));
    EXPECT_EQ(ReadFileBytes(directory.File("white/font_metrics.json")),
              ReadFileBytes(directory.File("black/font_metrics.json")));
    const std::set<std::string> pages = FilesIn(directory.File("black"));
    EXPECT_EQ(FilesIn(directory.File("white")), pages);
    std::size_t inked = 0;
    for (const std::string& name : pages) {
      if (name.find(".png") == std::string::npos) continue;
      const DecodedPng black = DecodePngAsRgba(directory.File("black/" + name));
      const DecodedPng white = DecodePngAsRgba(directory.File("white/" + name));
      ASSERT_TRUE(black.ok && white.ok) << name;
      ASSERT_EQ(white.pixels.size(), black.pixels.size()) << name;
      std::size_t differing = 0;
      for (std::size_t at = 0; at < white.pixels.size(); at += 4) {
        const bool whiteColour = white.pixels[at] == 255 && white.pixels[at + 1] == 255 && white.pixels[at + 2] == 255;
        differing += whiteColour && white.pixels[at + 3] == black.pixels[at + 3] ? 0 : 1;
        inked += white.pixels[at + 3] != 0;
      }
      EXPECT_EQ(differing, 0u) << name;
    }
    EXPECT_GT(inked, 1000u);
  }
}

// ---------------------------------------------------------------------------
// Distance fields

std::int64_t WordAt(const std::string& bytes, std::size_t offset) {
  std::uint32_t word = 0;
  for (int i = 3; i >= 0; --i) word = (word << 8) | static_cast<std::uint8_t>(bytes.at(offset + i));
  return static_cast<std::int32_t>(word);
}

// FreeType's unhinted outline box of a character, whole pixels: left, top,
// width, height.
std::vector<std::int64_t> UnhintedBox(FT_Face face, std::uint32_t code) {
  EXPECT_EQ(FT_Load_Char(face, code, FT_LOAD_NO_HINTING), 0);
  FT_BBox box;
  FT_Outline_Get_CBox(&face->glyph->outline, &box);
  const std::int64_t left = box.xMin >> 6;
  const std::int64_t top = (box.yMax + 63) >> 6;
  return {left, top, ((box.xMax + 63) >> 6) - left, top - (box.yMin >> 6)};
}

// The fields are the unhinted glyph boxes grown by the spread; the JSON and
// binary metrics and every BMFont form that can say so place them alike.
TEST(DistanceFieldConversion, EveryOutputPlacesTheFieldsAsFreeTypesBoxesGrownByTheSpread) {
  TempDirectory directory;
  constexpr std::int64_t kSpread = 6;
  const Settings common = {{"FontPath", kDejaVuSans}, {"OutputPath", "out"},        {"FontSize", "24"},
                           {"DistanceField", "SDF"},  {"DistanceFieldSpread", "6"}, {"AlignmentSize", "0"}};
  std::filesystem::create_directories(directory.File("out"));
  Convert(directory, common);
  const Json::Value metrics = ParseJson(ReadFileBytes(directory.File("out/font_metrics.json")));
  const Json::Value& fontInfo = metrics["fontMetrics"]["fontInfo"];
  EXPECT_EQ(fontInfo["distanceField"]["type"].asString(), "sdf");
  EXPECT_EQ(fontInfo["distanceField"]["spread"].asInt64(), kSpread);

  const std::string binary = ReadFileBytes(directory.File("out/font_metrics.bin"));
  EXPECT_EQ(WordAt(binary, 28), kSpread);
  const testing::ReferenceFace reference = testing::OpenReferenceFace(kDejaVuSans, 24);
  std::size_t record = 0;
  for (const Json::Value& c : metrics["fontMetrics"]["characterInfo"]) {
    const std::size_t at = 32 + 44 * record++;
    const std::vector<std::int64_t> fields = {c["code"].asInt64(),    c["width"].asInt64(),    c["height"].asInt64(),
                                              c["advance"].asInt64(), c["bearingX"].asInt64(), c["bearingY"].asInt64()};
    for (std::size_t field = 0; field < fields.size(); ++field)
      EXPECT_EQ(WordAt(binary, at + 4 * field), fields[field]);
    if (c["width"].asInt64() == 0) continue;
    const std::vector<std::int64_t> box = UnhintedBox(reference.face.get(), c["code"].asUInt());
    EXPECT_EQ(c["bearingX"].asInt64(), box[0] - kSpread) << c["code"];
    EXPECT_EQ(c["bearingY"].asInt64(), box[1] + kSpread) << c["code"];
    EXPECT_EQ(c["width"].asInt64(), box[2] + 2 * kSpread) << c["code"];
    EXPECT_EQ(c["height"].asInt64(), box[3] + 2 * kSpread) << c["code"];
  }

  // Every pixel of every page is white: alpha alone holds the fields.
  const DecodedPng page = DecodePngAsRgba(directory.File("out/font_00.png"));
  ASSERT_TRUE(page.ok);
  bool white = true;
  for (std::size_t at = 0; at < page.pixels.size(); at += 4) {
    white = white && page.pixels[at] == 255 && page.pixels[at + 1] == 255 && page.pixels[at + 2] == 255;
  }
  EXPECT_TRUE(white);

  const FreeTypeReference font(kDejaVuSans, 24);
  BMFontDocument expected = ExpectedDocument(metrics, font, {"DejaVu Sans", 24, true, 256, 256, "font"});
  expected.padding = {kSpread, kSpread, kSpread, kSpread};
  for (const std::string format : {"Text", "XML", "JSON"}) {
    SCOPED_TRACE(format);
    Convert(directory, With(common, {{"BMFontFormat", format}}));
    BMFontDocument document;
    std::string error;
    const std::string name = DescriptorName("out/font", format);
    ASSERT_TRUE(ReadDescriptor(format, ReadFileBytes(directory.File(name)), document, error)) << error;
    BMFontDocument expectedHere = expected;
    // The text form has no line for it: not every reader skips a line it does not know.
    if (format != "Text") {
      expectedHere.fieldType = "sdf";
      expectedHere.distanceRange = 2 * kSpread;
    }
    EXPECT_EQ(Describe(document), Describe(expectedHere));
  }
}

// A multi-channel field: every output says which one the pages hold, every
// colour channel holds the glyph (and alpha too for MTSDF, 255 for MSDF),
// and the pages outside the cells lie far outside in every channel; the
// cells are placed as the one-channel field's.
TEST(DistanceFieldConversion, MultiChannelFieldsSayWhatThePagesHold) {
  TempDirectory directory;
  constexpr std::int64_t kSpread = 4;
  struct Case {
    const char* value;
    const char* type;
    std::int64_t binaryFlags;
    std::int64_t alphaChnl;
    std::uint8_t outsideAlpha;
  };
  const Case cases[] = {{"MSDF", "msdf", 2, 4, 255}, {"MTSDF", "mtsdf", 4, 0, 0}};
  std::filesystem::create_directories(directory.File("out"));
  const Settings sdf = {{"FontPath", kDejaVuSans},
                        {"OutputPath", "out"},
                        {"FontSize", "24"},
                        {"DistanceField", "SDF"},
                        {"AlignmentSize", "0"}};
  Convert(directory, sdf);
  const Json::Value sdfMetrics = ParseJson(ReadFileBytes(directory.File("out/font_metrics.json")));
  for (const Case& test : cases) {
    SCOPED_TRACE(test.value);
    const Settings common = With(sdf, {{"DistanceField", test.value}});
    Convert(directory, common);
    const Json::Value metrics = ParseJson(ReadFileBytes(directory.File("out/font_metrics.json")));
    EXPECT_EQ(metrics["fontMetrics"]["fontInfo"]["distanceField"]["type"].asString(), test.type);
    EXPECT_EQ(metrics["fontMetrics"]["characterInfo"], sdfMetrics["fontMetrics"]["characterInfo"]);
    const std::string binary = ReadFileBytes(directory.File("out/font_metrics.bin"));
    EXPECT_EQ(WordAt(binary, 4), test.binaryFlags);
    EXPECT_EQ(WordAt(binary, 28), kSpread);

    // Outside every cell the page is far outside: black, alpha as the field's farthest.
    const DecodedPng page = DecodePngAsRgba(directory.File("out/font_00.png"));
    ASSERT_TRUE(page.ok);
    std::vector<bool> inCell(page.pixels.size() / 4, false);
    for (const Json::Value& c : metrics["fontMetrics"]["characterInfo"]) {
      if (c["texturePage"].asUInt() != 0) continue;
      for (std::uint32_t y = 0; y < c["textureHeight"].asUInt(); ++y) {
        for (std::uint32_t x = 0; x < c["textureWidth"].asUInt(); ++x) {
          inCell[(c["textureY"].asUInt() + y) * page.width + c["textureX"].asUInt() + x] = true;
        }
      }
    }
    std::size_t wrong = 0;
    for (std::size_t pixel = 0; pixel < inCell.size(); ++pixel) {
      const std::uint8_t* rgba = &page.pixels[pixel * 4];
      if (!inCell[pixel]) wrong += rgba[0] != 0 || rgba[1] != 0 || rgba[2] != 0 || rgba[3] != test.outsideAlpha;
      if (test.outsideAlpha == 255) wrong += rgba[3] != 255;
    }
    EXPECT_EQ(wrong, 0u);

    const FreeTypeReference font(kDejaVuSans, 24);
    BMFontDocument expected = ExpectedDocument(metrics, font, {"DejaVu Sans", 24, true, 256, 256, "font"});
    expected.padding = {kSpread, kSpread, kSpread, kSpread};
    expected.alphaChnl = test.alphaChnl;
    expected.redChnl = expected.greenChnl = expected.blueChnl = 0;
    expected.fieldType = test.type;
    expected.distanceRange = 2 * kSpread;
    for (const std::string format : {"Text", "XML", "JSON"}) {
      SCOPED_TRACE(format);
      Convert(directory, With(common, {{"BMFontFormat", format}}));
      BMFontDocument document;
      std::string error;
      const std::string name = DescriptorName("out/font", format);
      ASSERT_TRUE(ReadDescriptor(format, ReadFileBytes(directory.File(name)), document, error)) << error;
      EXPECT_EQ(Describe(document), Describe(expected));
    }
  }
}

}  // namespace
}  // namespace zep
