// Page sizes, packing and extended metrics of whole conversions through the
// real executable: every output's page sizes are held against the PNG files'
// own headers, the extended metrics against the BMFont file of the same bake
// and FreeType's size metrics.

#include <ft2build.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>
#include FT_FREETYPE_H

#include "tests/support/bmfont_readers.h"
#include "tests/support/png_file.h"
#include "tests/support/preview_composer.h"
#include "tests/support/reference_face.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

using testing::BMFontDocument;
using testing::DecodedPng;
using testing::DecodePngAsRgba;
using testing::kDejaVuSans;
using testing::kIpaGothic;
using testing::ParseJson;
using testing::ReadFileBytes;
using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

using Settings = testing::ConfigSettings;

// What a bake left in out/: its PNG pages decoded, its metrics and its
// BMFont text file read back.
struct Bake {
  std::vector<DecodedPng> pages;
  Json::Value metrics;
  BMFontDocument bmfont;
  bool hasBMFont = false;
  std::string binary;
};

// With `bmfont` a BMFont text file beside the pages; `warnings` is the
// standard error the run must give.
Bake Convert(const TempDirectory& directory, const std::string& font, const Settings& settings, bool bmfont = true,
             const std::string& warnings = "") {
  std::filesystem::remove_all(directory.File("out"));
  std::filesystem::create_directories(directory.File("out"));
  directory.Write("test.config", "FontPath = " + font + "\nOutputPath = out\nBMFontFormat = " +
                                     (bmfont ? "Text" : "None") + "\n" + testing::ConfigText(settings));
  const ToolRun run = RunTool({"test.config"}, {{"LANG", "en_US.UTF-8"}}, directory.Path());
  EXPECT_EQ(run.exitStatus, 0) << run.error;
  EXPECT_EQ(run.error, warnings);
  Bake bake;
  for (std::uint32_t page = 0; std::filesystem::exists(directory.File(testing::PageFileName("out/font", page)));
       ++page) {
    bake.pages.push_back(DecodePngAsRgba(directory.File(testing::PageFileName("out/font", page))));
  }
  bake.metrics = ParseJson(ReadFileBytes(directory.File("out/font_metrics.json")));
  std::string error;
  if (bmfont) {
    EXPECT_TRUE(testing::ReadBMFontText(ReadFileBytes(directory.File("out/font.fnt")), bake.bmfont, error)) << error;
  }
  bake.hasBMFont = bmfont;
  bake.binary = ReadFileBytes(directory.File("out/font_metrics.bin"));
  return bake;
}

// The JSON's page count and per-page sizes, the BMFont file's page list and
// scaleW/scaleH (the first page's size) all tell the PNG files' own sizes,
// and every character's cell lies inside its page.
void ExpectSizesOfThePngFiles(const Bake& bake) {
  const Json::Value& info = bake.metrics["fontMetrics"]["fontInfo"];
  ASSERT_FALSE(bake.pages.empty());
  EXPECT_EQ(info["texturePageCount"].asUInt64(), bake.pages.size());
  ASSERT_EQ(info["pageWidth"].size(), bake.pages.size());
  ASSERT_EQ(info["pageHeight"].size(), bake.pages.size());
  for (Json::ArrayIndex page = 0; page < bake.pages.size(); ++page) {
    ASSERT_TRUE(bake.pages[page].ok);
    EXPECT_EQ(info["pageWidth"][page].asUInt(), bake.pages[page].width) << "page " << page;
    EXPECT_EQ(info["pageHeight"][page].asUInt(), bake.pages[page].height) << "page " << page;
  }
  if (bake.hasBMFont) {
    EXPECT_EQ(bake.bmfont.pages, static_cast<std::int64_t>(bake.pages.size()));
    // The one size it states is every page's.
    for (const DecodedPng& page : bake.pages) {
      EXPECT_EQ(bake.bmfont.scaleW, page.width);
      EXPECT_EQ(bake.bmfont.scaleH, page.height);
    }
  }
  for (const Json::Value& c : bake.metrics["fontMetrics"]["characterInfo"]) {
    const DecodedPng& page = bake.pages.at(c["texturePage"].asUInt());
    EXPECT_LT(c["textureX"].asUInt() + c["textureWidth"].asUInt(), page.width) << c["code"];
    EXPECT_LT(c["textureY"].asUInt() + c["textureHeight"].asUInt(), page.height) << c["code"];
  }
}

// The README's example font and characters with FitPowerOfTwo: one page, a
// power of two wide, as high or half as high, that no smaller candidate
// replaces; with either packer.
TEST(PageSizeConversion, FitPowerOfTwoGivesOnePageOfThePngsSize) {
  TempDirectory directory;
  for (const std::string packing : {"Rows", "Skyline", "MaxRects"}) {
    SCOPED_TRACE(packing);
    const Bake bake = Convert(directory, kIpaGothic,
                              {{"FontSize", "24"},
                               {"AppendHiragana", "Yes"},
                               {"AppendKatakana", "Yes"},
                               {"PageSize", "FitPowerOfTwo"},
                               {"Packing", packing}});
    ExpectSizesOfThePngFiles(bake);
    ASSERT_EQ(bake.pages.size(), 1u);
    const std::uint32_t width = bake.pages[0].width;
    EXPECT_EQ(width & (width - 1), 0u);
    EXPECT_TRUE(bake.pages[0].height == width || bake.pages[0].height * 2 == width);
    EXPECT_LE(width, 1024u);  // some 260 glyphs of 24 pixels: far below 1024 x 1024
  }
}

// FitSquare with a MaxPageSize too small for one page: full pages of that
// size, a smaller square last.
TEST(PageSizeConversion, FitSquareOverflowsOntoPagesOfMaxPageSize) {
  TempDirectory directory;
  const Bake bake = Convert(directory, kIpaGothic,
                            {{"FontSize", "24"},
                             {"AppendHiragana", "Yes"},
                             {"PageSize", "FitSquare"},
                             {"MaxPageSize", "160"},
                             {"Packing", "Skyline"}},
                            false);
  ExpectSizesOfThePngFiles(bake);
  ASSERT_GT(bake.pages.size(), 1u);
  for (std::size_t page = 0; page + 1 < bake.pages.size(); ++page) {
    EXPECT_EQ(bake.pages[page].width, 160u);
    EXPECT_EQ(bake.pages[page].height, 160u);
  }
  EXPECT_EQ(bake.pages.back().width, bake.pages.back().height);
  EXPECT_EQ(bake.pages.back().width % 4, 0u);
  EXPECT_LT(bake.pages.back().width, 160u);
}

// A CJK bake on fixed pages ends in a short page with TrimLastPage; the other
// pages and every placement stay as without it.
TEST(PageSizeConversion, TrimLastPageEndsInAShortPage) {
  TempDirectory directory;
  directory.Write("kanji.txt", "一二三四五六七八九十百千万円年月日時分秒上下左右大小中山川田人口目耳手足");
  const Settings common{{"AppendHiragana", "Yes"}, {"AppendKatakana", "Yes"}, {"TextFiles", "kanji.txt"}};
  const Bake full = Convert(directory, kIpaGothic, common, false);
  Settings trimmedSettings = common;
  trimmedSettings.push_back({"TrimLastPage", "Yes"});
  const Bake trimmed = Convert(directory, kIpaGothic, trimmedSettings, false);
  ExpectSizesOfThePngFiles(trimmed);
  ASSERT_EQ(trimmed.pages.size(), full.pages.size());
  ASSERT_GT(trimmed.pages.size(), 1u);
  EXPECT_EQ(trimmed.metrics["fontMetrics"]["characterInfo"], full.metrics["fontMetrics"]["characterInfo"]);
  const DecodedPng& last = trimmed.pages.back();
  EXPECT_EQ(last.width, 256u);
  EXPECT_LT(last.height, 256u);
  EXPECT_EQ(last.height % 4, 0u);
  // The trimmed page is the top of the full one, pixel for pixel.
  const DecodedPng& uncut = full.pages.back();
  ASSERT_EQ(uncut.height, 256u);
  EXPECT_TRUE(std::equal(last.pixels.begin(), last.pixels.end(), uncut.pixels.begin()));
  // ... and nothing of the full page's pixels is lost below it.
  EXPECT_TRUE(std::all_of(uncut.pixels.begin() + static_cast<std::ptrdiff_t>(last.pixels.size()), uncut.pixels.end(),
                          [](std::uint8_t byte) { return byte == 0; }));
}

// A BMFont file states one page size, so with one written the last page is
// not made smaller than the others: a warning names the key that asked for
// it, and the pages and places are those of the bake without the key. A
// bake of one page is still trimmed, as its one size is the one stated.
TEST(PageSizeConversion, WithABMFontFileEveryPageKeepsTheOneSize) {
  TempDirectory directory;
  directory.Write("kanji.txt", "一二三四五六七八九十百千万円年月日時分秒上下左右大小中山川田人口目耳手足");
  const Settings common{{"AppendHiragana", "Yes"}, {"AppendKatakana", "Yes"}, {"TextFiles", "kanji.txt"}};
  struct Case {
    Settings extra;
    std::string warning;
  };
  const Case cases[] = {
      {{{"TrimLastPage", "Yes"}},
       "Warning: A BMFont file states one page size for all its pages, so 'TrimLastPage' does not make the last "
       "page smaller: every page is 256 x 256.\n"},
      {{{"PageSize", "FitSquare"}, {"MaxPageSize", "160"}},
       "Warning: A BMFont file states one page size for all its pages, so 'PageSize' does not make the last page "
       "smaller: every page is 160 x 160.\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.extra[0].first);
    Settings settings = common;
    settings.insert(settings.end(), test.extra.begin(), test.extra.end());
    const Bake bake = Convert(directory, kIpaGothic, settings, true, test.warning);
    ExpectSizesOfThePngFiles(bake);
    ASSERT_GT(bake.pages.size(), 1u);
    const Bake withoutBMFont = Convert(directory, kIpaGothic, settings, false);
    EXPECT_EQ(bake.metrics["fontMetrics"]["characterInfo"], withoutBMFont.metrics["fontMetrics"]["characterInfo"]);
    EXPECT_LT(withoutBMFont.pages.back().height, bake.pages.back().height);
  }
  const Bake trimmedAlone = Convert(
      directory, kIpaGothic, {{"AppendAsciiCharacter", "No"}, {"TextFiles", "kanji.txt"}, {"TrimLastPage", "Yes"}});
  ExpectSizesOfThePngFiles(trimmedAlone);
  ASSERT_EQ(trimmedAlone.pages.size(), 1u);
  EXPECT_LT(trimmedAlone.pages[0].height, 256u);
}

// A Spacing the configuration gives is kept from every page edge, so that a
// filtering engine clamping at the edge draws no glyph cut off; without the
// key, cells start at the page's corner as ever.
TEST(PageSizeConversion, SpacingGivenKeepsCellsOffTheTopAndLeftEdges) {
  TempDirectory directory;
  for (const char* packing : {"Rows", "Skyline", "MaxRects"}) {
    SCOPED_TRACE(packing);
    std::uint32_t leftmost[2] = {};
    std::uint32_t topmost[2] = {};
    for (const bool spacing : {false, true}) {
      Settings settings{{"FontSize", "24"}, {"PalletWidth", "128"}, {"PalletHeight", "128"}, {"Packing", packing}};
      if (spacing) settings.push_back({"Spacing", "1,2"});
      const Bake bake = Convert(directory, kDejaVuSans, settings);
      leftmost[spacing] = topmost[spacing] = 128;
      for (const Json::Value& c : bake.metrics["fontMetrics"]["characterInfo"]) {
        leftmost[spacing] = std::min(leftmost[spacing], c["textureX"].asUInt());
        topmost[spacing] = std::min(topmost[spacing], c["textureY"].asUInt());
      }
    }
    EXPECT_EQ(leftmost[0], 0u);
    EXPECT_EQ(topmost[0], 0u);
    EXPECT_EQ(leftmost[1], 1u);
    EXPECT_EQ(topmost[1], 2u);
  }
}

std::uint32_t BinaryWord(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t k = 0; k < 4; ++k) value |= std::uint32_t{static_cast<unsigned char>(bytes.at(at + k))} << (8 * k);
  return value;
}

// Premultiplied pages are the straight ones with each colour channel times
// alpha, plain and with an outline and a shadow composed; both metrics files
// say so, and the preview, which undoes it, looks as the straight one does.
TEST(PageSizeConversion, PremultipliedPagesAreTheStraightOnesTimesAlpha) {
  TempDirectory directory;
  directory.Write("preview.txt", "AVOID wavy glyphs\n");
  const Settings plain{
      {"FontSize", "24"}, {"PalletWidth", "256"}, {"PalletHeight", "256"}, {"PreviewText", "preview.txt"}};
  Settings effects = plain;
  effects.insert(effects.end(),
                 {{"OutlineWidth", "2"}, {"OutlineColor", "255,64,0"}, {"ShadowOffset", "2,2"}, {"ShadowBlur", "1"}});
  for (const Settings& common : {plain, effects}) {
    SCOPED_TRACE(common.size());
    const Bake straight = Convert(directory, kDejaVuSans, common);
    const DecodedPng straightPreview = DecodePngAsRgba(directory.File("out/font_preview.png"));
    Settings premultipliedSettings = common;
    premultipliedSettings.push_back({"AlphaMode", "Premultiplied"});
    const Bake premultiplied = Convert(directory, kDejaVuSans, premultipliedSettings);
    const DecodedPng premultipliedPreview = DecodePngAsRgba(directory.File("out/font_preview.png"));
    ASSERT_EQ(premultiplied.pages.size(), straight.pages.size());
    for (std::size_t page = 0; page < straight.pages.size(); ++page) {
      const std::vector<std::uint8_t>& before = straight.pages[page].pixels;
      const std::vector<std::uint8_t>& after = premultiplied.pages[page].pixels;
      ASSERT_EQ(after.size(), before.size());
      std::size_t differing = 0;
      for (std::size_t at = 0; at < before.size(); at += 4) {
        const unsigned alpha = before[at + 3];
        for (std::size_t c = 0; c < 3; ++c) differing += after[at + c] != (before[at + c] * alpha + 127) / 255;
        differing += after[at + 3] != alpha;
      }
      EXPECT_EQ(differing, 0u) << "page " << page;
    }
    EXPECT_EQ(premultiplied.metrics["fontMetrics"]["fontInfo"]["alphaMode"], "premultiplied");
    EXPECT_FALSE(straight.metrics["fontMetrics"]["fontInfo"].isMember("alphaMode"));
    EXPECT_EQ(BinaryWord(premultiplied.binary, 4), 1u);
    EXPECT_EQ(BinaryWord(straight.binary, 4), 0u);
    ASSERT_TRUE(straightPreview.ok && premultipliedPreview.ok);
    ASSERT_EQ(premultipliedPreview.pixels.size(), straightPreview.pixels.size());
    int worst = 0;
    for (std::size_t at = 0; at < straightPreview.pixels.size(); ++at) {
      worst = std::max(worst, std::abs(premultipliedPreview.pixels[at] - straightPreview.pixels[at]));
    }
    EXPECT_LE(worst, 3);  // the rounding of the multiplication, undone
  }
}

// With MipmapLevels = 2 every cell starts on a multiple of 4 pixels and keeps
// 4 pixels from every other cell and every page edge, on pages of multiples
// of 4; without a BMFont file the fitted page too.
TEST(PageSizeConversion, MipmapLevelsPlaceCellsOnTheirGrid) {
  TempDirectory directory;
  for (const char* pageSize : {"Fixed", "FitSquare"}) {
    SCOPED_TRACE(pageSize);
    const Bake bake = Convert(directory, kDejaVuSans,
                              {{"FontSize", "20"},
                               {"PalletWidth", "128"},
                               {"PalletHeight", "128"},
                               {"PageSize", pageSize},
                               {"Packing", "MaxRects"},
                               {"MipmapLevels", "2"}});
    ASSERT_FALSE(bake.pages.empty());
    for (const DecodedPng& page : bake.pages) {
      EXPECT_EQ(page.width % 4, 0u);
      EXPECT_EQ(page.height % 4, 0u);
    }
    for (const Json::Value& c : bake.metrics["fontMetrics"]["characterInfo"]) {
      const DecodedPng& page = bake.pages.at(c["texturePage"].asUInt());
      EXPECT_EQ(c["textureX"].asUInt() % 4, 0u) << c["code"];
      EXPECT_EQ(c["textureY"].asUInt() % 4, 0u) << c["code"];
      EXPECT_GE(c["textureX"].asUInt(), 4u) << c["code"];
      EXPECT_GE(c["textureY"].asUInt(), 4u) << c["code"];
      const std::uint32_t right = (c["textureX"].asUInt() + c["textureWidth"].asUInt() + 3) / 4 * 4;
      const std::uint32_t bottom = (c["textureY"].asUInt() + c["textureHeight"].asUInt() + 3) / 4 * 4;
      EXPECT_LE(right + 4, page.width) << c["code"];
      EXPECT_LE(bottom + 4, page.height) << c["code"];
    }
  }
}

// The extended metrics against the BMFont file of the same bake and
// FreeType's own size metrics, in both metrics files.
TEST(PageSizeConversion, ExtendedMetricsMatchTheBMFontFileAndFreeType) {
  TempDirectory directory;
  directory.Write("latin1.txt", "AVAWAT To Ty Yo LT P. F, \xC3\x84V \xC3\xA9");
  const Bake bake =
      Convert(directory, kDejaVuSans, {{"FontSize", "24"}, {"TextFiles", "latin1.txt"}, {"ExtendedMetrics", "Yes"}});
  ExpectSizesOfThePngFiles(bake);
  const testing::ReferenceFace reference = testing::OpenReferenceFace(kDejaVuSans, 24);
  ASSERT_NE(reference.face, nullptr);
  const FT_Size_Metrics& size = reference.face->size->metrics;
  const Json::Value& info = bake.metrics["fontMetrics"]["fontInfo"];
  EXPECT_EQ(info["lineHeight"].asInt64(), size.height >> 6);
  EXPECT_EQ(info["ascender"].asInt64(), size.ascender >> 6);
  EXPECT_EQ(info["descender"].asInt64(), size.descender >> 6);
  EXPECT_LT(info["descender"].asInt64(), 0);
  EXPECT_EQ(info["lineHeight"].asInt64(), bake.bmfont.lineHeight);
  EXPECT_EQ(info["ascender"].asInt64(), bake.bmfont.base);
  const Json::Value& kerning = bake.metrics["kerning"];
  ASSERT_TRUE(bake.bmfont.hasKernings);
  ASSERT_EQ(kerning.size(), bake.bmfont.kernings.size());
  for (Json::ArrayIndex i = 0; i < kerning.size(); ++i) {
    EXPECT_EQ(kerning[i]["first"].asInt64(), bake.bmfont.kernings[i].first);
    EXPECT_EQ(kerning[i]["second"].asInt64(), bake.bmfont.kernings[i].second);
    EXPECT_EQ(kerning[i]["amount"].asInt64(), bake.bmfont.kernings[i].amount);
  }
  // The binary trailer, read as the README lays it out: after the records,
  // "ZEXT", line height, ascender, descender, pair count, then pairs of
  // first, second, amount; little-endian 32-bit fields.
  const auto field = [&bake](std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bake.binary.at(offset + i));
    return static_cast<std::int64_t>(static_cast<std::int32_t>(value));
  };
  const std::size_t start = 32 + 44 * static_cast<std::size_t>(field(8));
  ASSERT_GE(bake.binary.size(), start + 20);
  EXPECT_EQ(bake.binary.substr(start, 4), "ZEXT");
  EXPECT_EQ(field(start + 4), bake.bmfont.lineHeight);
  EXPECT_EQ(field(start + 8), bake.bmfont.base);
  EXPECT_EQ(field(start + 12), size.descender >> 6);
  const auto pairs = static_cast<std::size_t>(field(start + 16));
  ASSERT_EQ(pairs, bake.bmfont.kernings.size());
  ASSERT_EQ(bake.binary.size(), start + 20 + 12 * pairs);
  for (std::size_t i = 0; i < pairs; ++i) {
    EXPECT_EQ(field(start + 20 + 12 * i), bake.bmfont.kernings[i].first);
    EXPECT_EQ(field(start + 24 + 12 * i), bake.bmfont.kernings[i].second);
    EXPECT_EQ(field(start + 28 + 12 * i), bake.bmfont.kernings[i].amount);
  }
}

}  // namespace
}  // namespace zep
