/*
 * Loads whole configuration files through LoadSettings and checks the ConvertSettings record it
 * fills, the warnings and errors it prints in English and Japanese, and the small functions beside
 * it that join paths, split lists, compare key names and list the known keys. LoadText writes a
 * configuration to a temporary file and Load reads it with the console captured, so a test sees
 * the return value, the record and both output streams together. Since FontPath is required,
 * tables put "FontPath = f" before the lines under test. Expected messages are compared in full,
 * so a change of wording or of the order of checks shows up here.
 */
#include "config/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "config/key_warnings.h"
#include "messages/message_catalogue.h"
#include "platform/console.h"
#include "tests/support/message_language.h"
#include "tests/support/settings_fields.h"
#include "tests/support/temp_directory.h"

namespace zep {
namespace {

using zep::testing::DefaultsWithFontPath;
using zep::testing::FieldsOf;
using zep::testing::ScopedLocale;
using zep::testing::TempDirectory;

// What one LoadSettings call left behind. The combined text holds both streams, which lets a test
// check that a hint comes after the error, or with one comparison that nothing was printed at all.
struct LoadResult {
  bool ok = false;
  ConvertSettings settings;
  std::string output;
  std::string error;
  std::string combined;
};

// The record is passed by value: LoadSettings writes into this copy, which is then returned in the
// result. A test may hand in a record with old contents to see what survives a load.
LoadResult Load(const std::string& path, ConvertSettings settings = {}) {
  LoadResult result;
  platform::ScopedConsoleCapture capture;
  result.ok = LoadSettings(path, settings);
  result.settings = settings;
  result.output = capture.Output();
  result.error = capture.Error();
  result.combined = capture.Combined();
  return result;
}

// The directory lives until Load has returned, so the file is there while it is being read. The
// text is written as raw bytes, which allows marks and UTF-16.
LoadResult LoadText(const std::string& config, ConvertSettings settings = {}) {
  TempDirectory directory;
  return Load(directory.Write("test.config", config), settings);
}

// Comparable views of the effect fields.
std::vector<std::int32_t> EffectFields(const ConvertSettings& s) {
  // The order is a contract with the rows of ReadsTheEffectKeys, counted from 0: padding top,
  // right, bottom, left at 0 to 3, spacing at 4 and 5, outline width in quarter pixels at 6 and
  // its colour at 7 to 9, the shadow flag at 10, offset at 11 and 12, colour at 13 to 15, blur at
  // 16, layout at 17. Moving a field silently changes the meaning of those rows.
  return {s.padding.top,       s.padding.right,    s.padding.bottom,
          s.padding.left,      s.spacingX,         s.spacingY,
          s.outlineQuarters,   s.outlineColor.red, s.outlineColor.green,
          s.outlineColor.blue, s.shadow ? 1 : 0,   s.shadowX,
          s.shadowY,           s.shadowColor.red,  s.shadowColor.green,
          s.shadowColor.blue,  s.shadowBlur,       static_cast<std::int32_t>(s.effectLayout)};
}

TEST(LoadSettings, ReadsThePreviewBackground) {
  struct Case {
    const char* config;
    RgbValue background;
  };
  // Blanks round the commas are allowed, and a key with nothing after its '=' keeps the default of
  // 24, 24, 32, the same as leaving the key out.
  const Case cases[] = {
      {"", {24, 24, 32}},
      {"PreviewBackground = 255,255,255\n", {255, 255, 255}},
      {"PreviewBackground = 0, 128 ,7\n", {0, 128, 7}},
      {"PreviewBackground =\n", {24, 24, 32}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.config);
    const LoadResult result = LoadText(std::string("FontPath = f\n") + test.config);
    // The assertion leaves the whole test at the first row that fails to load, since the record of
    // a failed load says nothing about the key.
    ASSERT_TRUE(result.ok) << result.combined;
    EXPECT_EQ(result.combined, "");
    const RgbValue& read = result.settings.previewBackground;
    // The extra parentheses are needed: without them the preprocessor would take the commas inside
    // the braces as ends of the macro's arguments.
    EXPECT_EQ((std::vector<std::int32_t>{read.red, read.green, read.blue}),
              (std::vector<std::int32_t>{test.background.red, test.background.green, test.background.blue}));
  }
}

TEST(LoadSettings, FontPathAloneGivesEveryOtherDefault) {
  // Every field is written, so nothing of an earlier record survives.
  ConvertSettings stale;
  // A value set here is of use only if it differs from the default, because a field that
  // LoadSettings forgot would otherwise pass unnoticed. A new setting should get a line here with
  // a value that is not its default.
  stale.textFiles = {"old.txt"};
  stale.fallbackFonts = {"old.ttf"};
  stale.fontSize = 1;
  stale.palletWidth = stale.palletHeight = 1;
  stale.pixelMode = PixelMode::Monochrome;
  stale.outputBasePath = "old";
  stale.appendAsciiCharacter = false;
  stale.appendHiragana = stale.appendKatakana = true;
  stale.outputJSONMetrics = stale.outputBinaryMetrics = false;
  stale.alignmentSize = 64;
  stale.dependencyFile = "old.d";
  stale.bmfontFormat = BMFontFormat::Binary;
  stale.pageBackground = PageBackground::White;
  stale.colorGlyphPages = ColorGlyphPages::Separate;
  stale.pageSize = PageSize::FitSquare;
  stale.maxPageSize = 16;
  stale.packing = Packing::Skyline;
  stale.trimLastPage = stale.extendedMetrics = true;
  stale.faceIndex = 2;
  stale.hinting = Hinting::None;
  stale.distanceField = DistanceField::SDF;
  stale.distanceFieldSpread = 30;
  stale.missingCharacters = MissingCharacters::Fail;
  stale.outlineQuarters = 8;
  stale.shadow = true;
  stale.spacingFromTopLeft = true;
  stale.characterRanges = {{0x41, 0x42}};
  const LoadResult result = LoadText("FontPath = x.ttf\n", stale);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.combined, "");
  EXPECT_EQ(FieldsOf(result.settings), FieldsOf(DefaultsWithFontPath("x.ttf")));
  // The stale record had an outline of 8 quarters and a shadow; both have to be back at the values
  // of a new record.
  EXPECT_EQ(EffectFields(result.settings), EffectFields(ConvertSettings{}));
  EXPECT_FALSE(result.settings.spacingFromTopLeft);
  EXPECT_TRUE(result.settings.characterRanges.empty());
}

// Only a Spacing the configuration gives keeps its gap from the page's top
// and left edges; the default gap of 1 does not.
TEST(LoadSettings, SpacingGivenKeepsItsGapFromTheTopAndLeftEdges) {
  // The second row asks for the same gap as the default, yet the flag turns true: whether the key
  // is present decides, not the number it holds.
  const std::pair<const char*, bool> cases[] = {
      {"FontPath = f\n", false}, {"FontPath = f\nSpacing = 1\n", true}, {"FontPath = f\nSpacing = 0,2\n", true}};
  for (const auto& [config, fromTopLeft] : cases) {
    const LoadResult result = LoadText(config);
    ASSERT_TRUE(result.ok) << config;
    EXPECT_EQ(result.settings.spacingFromTopLeft, fromTopLeft) << config;
  }
}

TEST(LoadSettings, ReadsEveryKey) {
  // The values are written in different forms on purpose: words with and without quotes, flags as
  // Yes, no, false and 1, reals where whole numbers are expected, and a number with blanks after
  // it. Each form must be taken without a message.
  const LoadResult result = LoadText(
      "FontPath = \"~/fonts/My Font.ttf\"\n"
      "OutputPath = out\n"
      "NamePrefix = game\n"
      "TextFiles = a.txt:!b.txt\n"
      "FallbackFonts = \"a.ttc#1::b.otf\"\n"
      "OutputJSONMetrics = No\n"
      "OutputBinaryMetrics = false\n"
      "AppendAsciiCharacter = no\n"
      "AppendHiragana = Yes\n"
      "AppendKatakana = 1\n"
      "FontSize = 0\n"
      "PalletWidth = -512\n"
      "PalletHeight = 1024.9\n"
      "AlignmentSize = 16.9\n"
      "PixelMode = \"Monochrome\"\n"
      "Threads = 7  \n"
      "PngCompression = Fast\n"
      "DependencyFile = \"build/font deps.d\"\n"
      "BMFontFormat = XML\n"
      "PageBackground = \"White\"\n"
      "ConfigFormatVersion = whatever\n"
      "UnknownKey = 1\n");
  ASSERT_TRUE(result.ok);
  // Silence matters here too. "UnknownKey" resembles no known name closely enough to be taken for
  // a misspelling, and ConfigFormatVersion accepts the word "whatever" without complaint.
  EXPECT_EQ(result.combined, "");
  const ConvertSettings& s = result.settings;
  EXPECT_EQ(s.fontPath, "~/fonts/My Font.ttf");
  EXPECT_EQ(s.textFiles, (std::vector<std::string>{"a.txt", "!b.txt"}));
  // The two colons in a row leave an empty entry, which stays in its place in the list. The '#' in
  // "a.ttc#1" is part of the entry, not the start of a comment.
  EXPECT_EQ(s.fallbackFonts, (std::vector<std::string>{"a.ttc#1", "", "b.otf"}));
  EXPECT_EQ(s.fontSize, 0);
  // Zero and negative sizes come through a load as written, here a font size of 0 and a width of
  // -512. A loaded record can therefore hold a size that is not positive.
  EXPECT_EQ(s.palletWidth, -512);
  EXPECT_EQ(s.palletHeight, 1024);
  EXPECT_EQ(s.pixelMode, PixelMode::Monochrome);
  // OutputPath and NamePrefix have no check of their own here: they are seen joined, "out" and
  // "game" giving "out/game".
  EXPECT_EQ(s.outputBasePath, "out/game");
  EXPECT_FALSE(s.appendAsciiCharacter);
  EXPECT_TRUE(s.appendHiragana);
  EXPECT_TRUE(s.appendKatakana);
  EXPECT_FALSE(s.outputJSONMetrics);
  EXPECT_FALSE(s.outputBinaryMetrics);
  // 16.9 is cut to 16 before the alignment is checked, so it passes as one of the accepted sizes.
  EXPECT_EQ(s.alignmentSize, 16);
  EXPECT_EQ(s.threads, 7);
  EXPECT_EQ(s.pngCompression, PngCompression::Fast);
  EXPECT_EQ(s.dependencyFile, "build/font deps.d");
  EXPECT_EQ(s.bmfontFormat, BMFontFormat::XML);
  EXPECT_EQ(s.pageBackground, PageBackground::White);
}

TEST(LoadSettings, ReadsEachBMFontFormatAndPageBackground) {
  const std::pair<const char*, BMFontFormat> formats[] = {{"None", BMFontFormat::None},
                                                          {"Text", BMFontFormat::Text},
                                                          {"XML", BMFontFormat::XML},
                                                          {"Binary", BMFontFormat::Binary}};
  // A name has to match letter for letter; "text" in lower case is refused in kErrorCases. The
  // second key in each text shows that a valid format and a page background load together without
  // a message.
  for (const auto& [name, format] : formats) {
    const LoadResult result =
        LoadText(std::string("FontPath = f\nBMFontFormat = ") + name + "\nPageBackground = Black\n");
    ASSERT_TRUE(result.ok) << name;
    EXPECT_EQ(result.combined, "") << name;
    EXPECT_EQ(result.settings.bmfontFormat, format) << name;
    EXPECT_EQ(result.settings.pageBackground, PageBackground::Black) << name;
  }
}

TEST(LoadSettings, ReadsColorGlyphPages) {
  const std::pair<const char*, ColorGlyphPages> choices[] = {{"Shared", ColorGlyphPages::Shared},
                                                             {"Separate", ColorGlyphPages::Separate}};
  for (const auto& [name, choice] : choices) {
    const LoadResult result = LoadText(std::string("FontPath = f\nColorGlyphPages = ") + name + "\n");
    ASSERT_TRUE(result.ok) << name;
    EXPECT_EQ(result.combined, "") << name;
    EXPECT_EQ(result.settings.colorGlyphPages, choice) << name;
  }
  // With the key left out the answer is Shared, so the loop's first row alone could not tell a key
  // that was read from one that was ignored; the Separate row does.
  EXPECT_EQ(LoadText("FontPath = f\n").settings.colorGlyphPages, ColorGlyphPages::Shared);
}

// The page keys, each value they take and the edges of MaxPageSize.
TEST(LoadSettings, ReadsThePageKeys) {
  struct Case {
    const char* config;
    PageSize pageSize;
    std::int32_t maxPageSize;
    Packing packing;
    bool trimLastPage, extendedMetrics;
  };
  // The first row states the defaults and the second writes the same values out, so both must give
  // the same record. 16 and 16384 are the two ends MaxPageSize accepts, and 15 is refused in
  // kErrorCases. A word may stand in quotes, as "FitPowerOfTwo" does, and blanks after a number do
  // no harm.
  const Case cases[] = {
      {"", PageSize::Fixed, 4096, Packing::Rows, false, false},
      {"PageSize = Fixed\nPacking = Rows\nTrimLastPage = No\nExtendedMetrics = No\n", PageSize::Fixed, 4096,
       Packing::Rows, false, false},
      {"PageSize = FitSquare\nMaxPageSize = 16\nPacking = Skyline\n", PageSize::FitSquare, 16, Packing::Skyline, false,
       false},
      {"PageSize = \"FitPowerOfTwo\"\nMaxPageSize = 16384  \nTrimLastPage = Yes\nExtendedMetrics = Yes\n",
       PageSize::FitPowerOfTwo, 16384, Packing::Rows, true, true},
      {"Packing = MaxRects\n", PageSize::Fixed, 4096, Packing::MaxRects, false, false},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.config);
    const LoadResult result = LoadText(std::string("FontPath = f\n") + test.config);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.combined, "");
    EXPECT_EQ(result.settings.pageSize, test.pageSize);
    EXPECT_EQ(result.settings.maxPageSize, test.maxPageSize);
    EXPECT_EQ(result.settings.packing, test.packing);
    EXPECT_EQ(result.settings.trimLastPage, test.trimLastPage);
    EXPECT_EQ(result.settings.extendedMetrics, test.extendedMetrics);
  }
}

// Reads one number or a full list for the cell keys. "Padding = 3" fills all four sides, while "1,
// 2,3 ,64" goes to top, right, bottom and left in that order. "Spacing = 0" sets both directions,
// and without the key both are 1.
TEST(LoadSettings, ReadsTheEffectKeys) {
  struct Case {
    const char* config;
    std::vector<std::int32_t> fields;  // as EffectFields lists them
  };
  // Outline widths are stored as quarters of a pixel: 2 becomes 8, 0.25 becomes 1, 31.750 becomes
  // 127 and 32 becomes 128. Giving ShadowOffset is what turns the shadow on, even as 0,0. In
  // "ShadowColor = # red" nothing is stored, so the 1,2,3 from the line before stays. A key under
  // [Other] has another full name and leaves the plain key at its default. The last number is 1
  // for the Channels layout.
  const Case cases[] = {
      {"", {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"Padding = 3\nSpacing = 0\n", {3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"Padding = 1, 2,3 ,64\nSpacing = 4,64\n", {1, 2, 3, 64, 4, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"OutlineWidth = 2\nOutlineColor = 255,128,0\n", {0, 0, 0, 0, 1, 1, 8, 255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"OutlineWidth = 0.25\n", {0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"OutlineWidth = 31.750\n", {0, 0, 0, 0, 1, 1, 127, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"OutlineWidth = 32\nEffectLayout = Channels\n", {0, 0, 0, 0, 1, 1, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"ShadowOffset = -32,32\nShadowColor = 1,2,3\nShadowBlur = 16\nEffectLayout = Baked\n",
       {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, -32, 32, 1, 2, 3, 16, 0}},
      {"ShadowOffset = 0,0\n", {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}},
      // A line with no value stores nothing, also where a comment follows the '='.
      {"OutlineColor =\nShadowColor = 1,2,3\nShadowColor = # red\n",
       {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0}},
      {"[Other]\nOutlineColor = #FF0000\n", {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.config);
    const LoadResult result = LoadText(std::string("FontPath = f\n") + test.config);
    ASSERT_TRUE(result.ok) << result.combined;
    EXPECT_EQ(result.combined, "");
    EXPECT_EQ(EffectFields(result.settings), test.fields);
  }
}

TEST(LoadSettings, AcceptsEdgeValuesThatPassTheChecks) {
  // Turning the ASCII characters off is allowed as long as something else supplies text:
  // AppendKatakana is enough, and so is a TextFiles entry, although this test writes no file of
  // that name. The alignments 0 and 64 are the ends of the accepted list. The real 2147483648.0
  // parses and falls back without a warning, unlike the whole number 2147483648, which is a parser
  // error.
  const std::string configs[] = {
      "FontPath = \"\"",  // an empty FontPath is still a FontPath
      "FontPath = f\nAlignmentSize = 0",
      "FontPath = f\nAlignmentSize = 64",
      "FontPath = f\nAppendAsciiCharacter = No\nAppendKatakana = yes",
      "FontPath = f\nAppendAsciiCharacter = No\nTextFiles = x",
      "FontPath = f\nFontSize = 2147483648.0",  // too large for GetInt: default
  };
  for (const std::string& config : configs) {
    const LoadResult result = LoadText(config);
    EXPECT_TRUE(result.ok) << config;
    EXPECT_EQ(result.combined, "") << config;
  }
}

TEST(JoinOutputBasePath, JoinsAsPosixPaths) {
  // A '/' is put between the parts unless the path is empty or already ends in one. A prefix that
  // starts with '/' replaces the path: "out" and "/abs/font" give "/abs/font". Nothing is tidied
  // up, so "out//" keeps both slashes, and an empty prefix leaves "out/". Backslashes and "C:"
  // have no special meaning, whatever platform the paths came from.
  const struct {
    std::string outputPath;
    std::string namePrefix;
    std::string joined;
  } cases[] = {
      {"./", "font", "./font"},
      {"out", "font", "out/font"},
      {"out/", "font", "out/font"},
      {"out//", "font", "out//font"},
      {"", "font", "font"},
      {"/", "font", "/font"},
      {"out", "sub/font", "out/sub/font"},
      {"out", "/abs/font", "/abs/font"},
      {"", "/abs/font", "/abs/font"},
      {"out\\", "font", "out\\/font"},  // a backslash is an ordinary character
      {"out", "\\font", "out/\\font"},
      {"C:", "font", "C:/font"},
      {"out", "", "out/"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    // The quotes in the failure message make an empty path or prefix visible.
    EXPECT_EQ(JoinOutputBasePath(c.outputPath, c.namePrefix), c.joined)
        << "'" << c.outputPath << "' + '" << c.namePrefix << "'";
  }
}

TEST(LoadSettings, JoinsOutputPathAndNamePrefix) {
  // The three bytes E6 96 87 are one character outside ASCII in UTF-8; they must reach the path
  // unchanged, as must the blank in the quoted directory name.
  const LoadResult result = LoadText("FontPath = f\nOutputPath = \"my out\"\nNamePrefix = \"\xE6\x96\x87\"\n");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.settings.outputBasePath, "my out/\xE6\x96\x87");
}

// A configuration that must be refused, with the complete text expected on standard error. That
// includes a warning or a parser message printed before the final error, so the strings may hold
// several lines.
struct ErrorCase {
  const char* name;
  std::string config;
  // Both languages; "{}" stands for the configuration file's path.
  std::string englishError;
  std::string japaneseError;
  bool usageHint;  // the hint follows on standard output
};

// The line after a refused PixelMode or AlignmentSize: the values it takes.
const std::string kPixelModes = "  'PixelMode' takes one of: Monochrome, GrayScale.\n";
// Key and value names stay in Latin letters, since those are what the configuration accepts; just
// the words round them are translated.
const std::string kJapanesePixelModes = "  'PixelMode'に指定できる値: Monochrome, GrayScale．\n";
// The refused size in the line before this one is expected as an unsigned 32-bit number. -1
// appears as 4294967295, and -2.5 is first cut to -2 and then appears as 4294967294.
const std::string kAlignmentSizes = "  'AlignmentSize' takes one of: 0, 2, 4, 8, 16, 32, 64.\n";
const std::string kJapaneseAlignmentSizes = "  'AlignmentSize'に指定できる値: 0, 2, 4, 8, 16, 32, 64．\n";

// Rows with two faults fix the order of the checks, since only the first may be reported. A
// missing FontPath comes before a bad PixelMode, PixelMode before the word keys such as
// BMFontFormat, those before missing input text, and missing input before a bad AlignmentSize. The
// usage hint is expected just for texts the parser refuses; a file that parses but holds a wrong
// value gives its error alone. Word values are matched with their letter case, so "fast" and
// "WHITE" are refused.
const ErrorCase kErrorCases[] = {
    {"syntax error", "FontPath = f\n\"open\n",
     "parser error: line 2\n  A '\"' starts a quoted value that the line does not close: end the value with a second "
     "'\"' on the same line.\nError: Failed to read '{}'.\n",
     "parser error: line 2\n  '\"'で始まる値がこの行の中で閉じられていません．同じ行の値の終わりにもう一つ'\"'を"
     "書いてください．\nError: '{}'の読み込みに失敗しました．\n",
     true},
    {"a family name with a property, unquoted", "FontPath = Noto Sans CJK JP:style=Bold\n",
     "parser error: line 1\n  The value of 'FontPath' is cut short by a '=' in it or a '[' at its start: put the "
     "whole value in double quotes, as in FontPath = \"Noto Sans CJK JP:style=Bold\"\nError: Failed to read '{}'.\n",
     "parser error: line 1\n  'FontPath'の値が，途中の'='か先頭の'['で切れてしまいます．値全体を二重引用符で囲んで"
     "ください．例: FontPath = \"Noto Sans CJK JP:style=Bold\"\nError: '{}'の読み込みに失敗しました．\n",
     true},
    {"no equals sign", "FontPath = f\nFontSize 32\n",
     "parser error: line 2\n  The line has no '=': a setting is written as 'Key = value', a section as '[Name]'.\n"
     "Error: Failed to read '{}'.\n",
     "parser error: line 2\n  この行には'='がありません．設定は'キー = 値'，セクションは'[名前]'の形で書いて"
     "ください．\nError: '{}'の読み込みに失敗しました．\n",
     true},
    {"empty file", "", "Error: 'FontPath' is not specified.\n", "Error: 'FontPath'が未指定です．\n", false},
    {"mark only", "\xEF\xBB\xBF", "Error: 'FontPath' is not specified.\n", "Error: 'FontPath'が未指定です．\n", false},
    {"FontPath without value", "FontPath =\n", "Error: 'FontPath' is not specified.\n",
     "Error: 'FontPath'が未指定です．\n", false},
    {"FontPath in a section", "[Font]\nFontPath = f\n", "Error: 'FontPath' is not specified.\n",
     "Error: 'FontPath'が未指定です．\n", false},
    {"FontPath in lower case", "fontpath = f\n",
     "Warning: Unknown key 'fontpath' is ignored: did you mean 'FontPath'?\nError: 'FontPath' is not specified.\n",
     "Warning: 不明なキー'fontpath'は無視されます．'FontPath'の誤りではありませんか？\n"
     "Error: 'FontPath'が未指定です．\n",
     false},
    {"FontPath missing and pixel mode bad", "PixelMode = x\nAlignmentSize = 3\n",
     "Error: 'FontPath' is not specified.\n", "Error: 'FontPath'が未指定です．\n", false},
    {"pixel mode in lower case", "FontPath = f\nPixelMode = grayscale\n",
     "Error: Unsupported pixel mode: grayscale\n" + kPixelModes,
     "Error: 未対応のピクセルモード: grayscale\n" + kJapanesePixelModes, false},
    {"pixel mode as a number", "FontPath = f\nPixelMode = 1  \n", "Error: Unsupported pixel mode: 1  \n" + kPixelModes,
     "Error: 未対応のピクセルモード: 1  \n" + kJapanesePixelModes, false},
    {"pixel mode empty", "FontPath = f\nPixelMode = \"\"\n", "Error: Unsupported pixel mode: \n" + kPixelModes,
     "Error: 未対応のピクセルモード: \n" + kJapanesePixelModes, false},
    {"pixel mode bad and no input", "FontPath = f\nPixelMode = Mono\nAppendAsciiCharacter = No\n",
     "Error: Unsupported pixel mode: Mono\n" + kPixelModes,
     "Error: 未対応のピクセルモード: Mono\n" + kJapanesePixelModes, false},
    {"no input text", "FontPath = f\nAppendAsciiCharacter = No\n", "Error: Input text is not specified.\n",
     "Error: 入力テキストが未指定です．\n", false},
    {"empty quoted text files", "FontPath = f\nTextFiles = \"\"\nAppendAsciiCharacter = 0\n",
     "Error: Input text is not specified.\n", "Error: 入力テキストが未指定です．\n", false},
    {"no input and bad alignment", "FontPath = f\nAppendAsciiCharacter = No\nAlignmentSize = 3\n",
     "Error: Input text is not specified.\n", "Error: 入力テキストが未指定です．\n", false},
    {"alignment 1", "FontPath = f\nAlignmentSize = 1\n",
     "Error: The alignment size is incorrect: 1\n" + kAlignmentSizes,
     "Error: アライメントサイズが正しくありません: 1\n" + kJapaneseAlignmentSizes, false},
    {"alignment 3", "FontPath = f\nAlignmentSize = 3\n",
     "Error: The alignment size is incorrect: 3\n" + kAlignmentSizes,
     "Error: アライメントサイズが正しくありません: 3\n" + kJapaneseAlignmentSizes, false},
    {"alignment 128", "FontPath = f\nAlignmentSize = 128\n",
     "Error: The alignment size is incorrect: 128\n" + kAlignmentSizes,
     "Error: アライメントサイズが正しくありません: 128\n" + kJapaneseAlignmentSizes, false},
    {"alignment -1", "FontPath = f\nAlignmentSize = -1\n",
     "Error: The alignment size is incorrect: 4294967295\n" + kAlignmentSizes,
     "Error: アライメントサイズが正しくありません: 4294967295\n" + kJapaneseAlignmentSizes, false},
    {"alignment -2147483648", "FontPath = f\nAlignmentSize = -2147483648\n",
     "Error: The alignment size is incorrect: 2147483648\n" + kAlignmentSizes,
     "Error: アライメントサイズが正しくありません: 2147483648\n" + kJapaneseAlignmentSizes, false},
    {"alignment -2.5", "FontPath = f\nAlignmentSize = -2.5\n",
     "Error: The alignment size is incorrect: 4294967294\n" + kAlignmentSizes,
     "Error: アライメントサイズが正しくありません: 4294967294\n" + kJapaneseAlignmentSizes, false},
    {"threads past 256", "FontPath = f\nThreads = 257\n",
     "Error: 'Threads' must be a whole number from 0 to 256: 257\n",
     "Error: 'Threads'には0から256までの整数を指定してください: 257\n", false},
    {"threads below 0", "FontPath = f\nThreads = -1\n", "Error: 'Threads' must be a whole number from 0 to 256: -1\n",
     "Error: 'Threads'には0から256までの整数を指定してください: -1\n", false},
    {"threads a fraction", "FontPath = f\nThreads = 2.5\n",
     "Error: 'Threads' must be a whole number from 0 to 256: 2.5\n",
     "Error: 'Threads'には0から256までの整数を指定してください: 2.5\n", false},
    {"threads a word", "FontPath = f\nThreads = all\n", "Error: 'Threads' must be a whole number from 0 to 256: all\n",
     "Error: 'Threads'には0から256までの整数を指定してください: all\n", false},
    {"threads with a comment", "FontPath = f\nThreads = 2 # two\n",
     "Error: 'Threads' must be a whole number from 0 to 256: 2 # two\n",
     "Error: 'Threads'には0から256までの整数を指定してください: 2 # two\n", false},
    {"compression in lower case", "FontPath = f\nPngCompression = fast\n",
     "Error: 'PngCompression' cannot be 'fast': use one of Default, Fast.\n",
     "Error: 'PngCompression'に'fast'は指定できません．Default, Fastのいずれかを指定してください．\n", false},
    {"BMFont format in lower case", "FontPath = f\nBMFontFormat = text\n",
     "Error: 'BMFontFormat' cannot be 'text': use one of None, Text, XML, Binary, JSON.\n",
     "Error: 'BMFontFormat'に'text'は指定できません．None, Text, XML, Binary, JSONのいずれかを指定してください．\n",
     false},
    {"BMFont format as a number", "FontPath = f\nBMFontFormat = 1\n",
     "Error: 'BMFontFormat' cannot be '1': use one of None, Text, XML, Binary, JSON.\n",
     "Error: 'BMFontFormat'に'1'は指定できません．None, Text, XML, Binary, JSONのいずれかを指定してください．\n",
     false},
    {"BMFont format empty", "FontPath = f\nBMFontFormat = \"\"\n",
     "Error: 'BMFontFormat' cannot be '': use one of None, Text, XML, Binary, JSON.\n",
     "Error: 'BMFontFormat'に''は指定できません．None, Text, XML, Binary, JSONのいずれかを指定してください．\n", false},
    {"page background Grey", "FontPath = f\nPageBackground = Grey\n",
     "Error: 'PageBackground' cannot be 'Grey': use one of Black, White.\n",
     "Error: 'PageBackground'に'Grey'は指定できません．Black, Whiteのいずれかを指定してください．\n", false},
    {"page background in upper case", "FontPath = f\nPageBackground = WHITE\n",
     "Error: 'PageBackground' cannot be 'WHITE': use one of Black, White.\n",
     "Error: 'PageBackground'に'WHITE'は指定できません．Black, Whiteのいずれかを指定してください．\n", false},
    {"colour glyph pages in lower case", "FontPath = f\nColorGlyphPages = separate\n",
     "Error: 'ColorGlyphPages' cannot be 'separate': use one of Shared, Separate.\n",
     "Error: 'ColorGlyphPages'に'separate'は指定できません．Shared, Separateのいずれかを指定してください．\n", false},
    {"page size Square", "FontPath = f\nPageSize = Square\n",
     "Error: 'PageSize' cannot be 'Square': use one of Fixed, FitSquare, FitPowerOfTwo.\n",
     "Error: 'PageSize'に'Square'は指定できません．Fixed, FitSquare, FitPowerOfTwoのいずれかを指定してください．\n",
     false},
    {"max page size 15", "FontPath = f\nMaxPageSize = 15\n",
     "Error: 'MaxPageSize' must be a whole number from 16 to 16384: 15\n",
     "Error: 'MaxPageSize'には16から16384までの整数を指定してください: 15\n", false},
    {"packing in lower case", "FontPath = f\nPacking = skyline\n",
     "Error: 'Packing' cannot be 'skyline': use one of Rows, Skyline, MaxRects.\n",
     "Error: 'Packing'に'skyline'は指定できません．Rows, Skyline, MaxRectsのいずれかを指定してください．\n", false},
    {"trim last page in lower case", "FontPath = f\nTrimLastPage = yes\n",
     "Error: 'TrimLastPage' cannot be 'yes': use one of No, Yes.\n",
     "Error: 'TrimLastPage'に'yes'は指定できません．No, Yesのいずれかを指定してください．\n", false},
    // The word keys are checked after the pixel mode and before the input.
    {"pixel mode and BMFont format bad", "FontPath = f\nPixelMode = x\nBMFontFormat = y\n",
     "Error: Unsupported pixel mode: x\n" + kPixelModes, "Error: 未対応のピクセルモード: x\n" + kJapanesePixelModes,
     false},
    // The cell and effect keys.
    {"padding of three numbers", "FontPath = f\nPadding = 1,2,3\n",
     "Error: 'Padding' must be one whole number or 4 separated by commas, each from 0 to 64: 1,2,3\n",
     "Error: 'Padding'には整数を1個，またはコンマで区切って4個指定してください（それぞれ0から64まで）: 1,2,3\n", false},
    {"spacing past 64", "FontPath = f\nSpacing = 1,65\n",
     "Error: 'Spacing' must be one whole number or 2 separated by commas, each from 0 to 64: 1,65\n",
     "Error: 'Spacing'には整数を1個，またはコンマで区切って2個指定してください（それぞれ0から64まで）: 1,65\n", false},
    {"outline width not in quarters", "FontPath = f\nOutlineWidth = 1.3\n",
     "Error: 'OutlineWidth' must be a number of pixels from 0 to 32 in steps of 0.25: 1.3\n",
     "Error: 'OutlineWidth'には0から32までのピクセル数を0.25刻みで指定してください: 1.3\n", false},
    {"preview background past 255", "FontPath = f\nPreviewBackground = 256,0,0\n",
     "Error: 'PreviewBackground' must be 3 whole numbers separated by commas, each from 0 to 255: 256,0,0\n",
     "Error: 'PreviewBackground'にはコンマで区切った3個の整数を指定してください（それぞれ0から255まで）: 256,0,0\n",
     false},
    {"outline colour of two numbers", "FontPath = f\nOutlineColor = 255,0\n",
     "Error: 'OutlineColor' must be 3 whole numbers separated by commas, each from 0 to 255: 255,0\n",
     "Error: 'OutlineColor'にはコンマで区切った3個の整数を指定してください（それぞれ0から255まで）: 255,0\n", false},
    // "#RRGGBB" is a comment to the parser, which would leave the default colour without a word.
    {"shadow colour written as #RRGGBB", "FontPath = f\nShadowColor = #FF8000  \n",
     "Error: 'ShadowColor' must be 3 whole numbers separated by commas, each from 0 to 255: #FF8000\n",
     "Error: 'ShadowColor'にはコンマで区切った3個の整数を指定してください（それぞれ0から255まで）: #FF8000\n", false},
    {"shadow in the channels layout", "FontPath = f\nShadowOffset = 2,2\nEffectLayout = Channels\n",
     "Error: EffectLayout = Channels holds only the glyph and its outline, so a shadow cannot be baked into it: use "
     "EffectLayout = Baked, or leave out ShadowOffset.\n",
     "Error: EffectLayout = Channelsには文字と縁取りしか入らないため，影は焼き込めません．EffectLayout = "
     "Bakedを指定するか，ShadowOffsetを外してください．\n",
     false},
    {"outline with a distance field", "FontPath = f\nDistanceField = SDF\nOutlineWidth = 1\n",
     "Error: 'OutlineWidth' cannot be used with 'DistanceField = SDF': engines draw outlines and shadows from the "
     "distance field at run time. Leave the key out, or bake without a distance field.\n",
     "Error: 'DistanceField = "
     "SDF'では'OutlineWidth'は使用できません．縁取りや影は，エンジンが実行時に距離場から描くため"
     "です．このキーを外すか，距離場なしで出力してください．\n",
     false},
    {"BMFont format bad and no input", "FontPath = f\nBMFontFormat = y\nAppendAsciiCharacter = No\n",
     "Error: 'BMFontFormat' cannot be 'y': use one of None, Text, XML, Binary, JSON.\n",
     "Error: 'BMFontFormat'に'y'は指定できません．None, Text, XML, Binary, JSONのいずれかを指定してください．\n",
     false},
    {"distance field in lower case", "FontPath = f\nDistanceField = sdf\n",
     "Error: 'DistanceField' cannot be 'sdf': use one of None, SDF, MSDF, MTSDF.\n",
     "Error: 'DistanceField'に'sdf'は指定できません．None, SDF, MSDF, MTSDFのいずれかを指定してください．\n", false},
    {"distance field spread 64", "FontPath = f\nDistanceField = SDF\nDistanceFieldSpread = 64\n",
     "Error: 'DistanceFieldSpread' must be a whole number from 2 to 32: 64\n",
     "Error: 'DistanceFieldSpread'には2から32までの整数を指定してください: 64\n", false},
    {"distance field in a binary BMFont file", "FontPath = f\nDistanceField = SDF\nBMFontFormat = Binary\n",
     "Error: 'BMFontFormat' cannot be 'Binary' with 'DistanceField = SDF': the binary form has no field that tells an "
     "engine the pages hold a distance field. Use Text, XML or JSON.\n",
     "Error: 'DistanceField = "
     "SDF'では'BMFontFormat'に'Binary'は指定できません．バイナリ形式にはページが距離場であることを"
     "エンジンに伝える項目がないためです．Text，XML，JSONのいずれかを指定してください．\n",
     false},
    {"MTSDF in a binary BMFont file", "FontPath = f\nDistanceField = MTSDF\nBMFontFormat = Binary\n",
     "Error: 'BMFontFormat' cannot be 'Binary' with 'DistanceField = MTSDF': the binary form has no field that tells "
     "an engine the pages hold a distance field. Use Text, XML or JSON.\n",
     "Error: 'DistanceField = "
     "MTSDF'では'BMFontFormat'に'Binary'は指定できません．バイナリ形式にはページが距離場であることを"
     "エンジンに伝える項目がないためです．Text，XML，JSONのいずれかを指定してください．\n",
     false},
    {"a shadow with MSDF", "FontPath = f\nDistanceField = MSDF\nShadowOffset = 2,2\n",
     "Error: 'ShadowOffset' cannot be used with 'DistanceField = MSDF': engines draw outlines and shadows from the "
     "distance field at run time. Leave the key out, or bake without a distance field.\n",
     "Error: 'DistanceField = "
     "MSDF'では'ShadowOffset'は使用できません．縁取りや影は，エンジンが実行時に距離場から描くため"
     "です．このキーを外すか，距離場なしで出力してください．\n",
     false},
};

// Puts the path in place of the first "{}". Rows that name no file have no such mark and come back
// unchanged. The table cannot hold the path itself, because it exists only once the row's file has
// been written.
std::string WithPath(std::string text, const std::string& path) {
  const std::size_t at = text.find("{}");
  if (at != std::string::npos) text.replace(at, 2, path);
  return text;
}

// Expected on standard output, while the error it follows goes to standard error.
const std::string kEnglishHint = "Type 'zep-glyfbake --help' for usage.\n";
const std::string kJapaneseHint = "使用方法を知りたい場合は 'zep-glyfbake --help' と入力してください．\n";

TEST(LoadSettings, ReportsTheFirstProblemInEitherLanguage) {
  for (const bool japanese : {false, true}) {
    // Stays in force for one pass over the table, so each load below has to happen inside this
    // scope to get the language under test.
    ScopedLocale language(std::map<std::string, std::string>{{"LANG", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8"}});
    for (const ErrorCase& c : kErrorCases) {
      SCOPED_TRACE(std::string(c.name) + (japanese ? " (Japanese)" : " (English)"));
      // Each row writes its file into a directory of its own, so one row's configuration cannot be
      // read by the next.
      TempDirectory directory;
      const std::string path = directory.Write("test.config", c.config);
      const LoadResult result = Load(path);
      EXPECT_FALSE(result.ok);
      // Picks the text for the language of this pass and fills in the path of the file just
      // written, so the message must repeat the path exactly as it was handed to LoadSettings.
      const std::string error = WithPath(japanese ? c.japaneseError : c.englishError, path);
      const std::string hint = c.usageHint ? (japanese ? kJapaneseHint : kEnglishHint) : "";
      EXPECT_EQ(result.error, error);
      EXPECT_EQ(result.output, hint);
      // The two streams compared one by one would not show their order. This comparison demands
      // the error first and the hint after it.
      EXPECT_EQ(result.combined, error + hint);
    }
  }
}

// Keys and values the settings cannot use are still taken as before (an
// unknown key is ignored, a word where a number or flag belongs gives the
// default), but no longer in silence.
TEST(LoadSettings, WarnsAboutMisspeltKeysAndValuesOfTheWrongKind) {
  // The start shared by the messages about unknown keys; the rows add the key as written and the
  // suggestion.
  const std::string unknown = "Warning: Unknown key '";
  struct Case {
    std::string lines;  // after "FontPath = f"
    std::string warnings;
  };
  // Two kinds of unknown key get a suggestion. "FontSzie" is close to a known name, while
  // "PageWidth" is three edits away from "PalletWidth" and "TextureWidth" further still, so such
  // names need a rule beyond spelling. A quoted value gets advice to drop the quotes only where
  // that would help: "Yes" and " no " would then be flags, but "Maybe" would not, so it is told
  // which values the key takes. The warnings name the default that is used instead.
  const Case cases[] = {
      {"FontSzie = 48", unknown + "FontSzie' is ignored: did you mean 'FontSize'?\n"},
      {"fontsize = 48", unknown + "fontsize' is ignored: did you mean 'FontSize'?\n"},
      {"PalletWidht = 512", unknown + "PalletWidht' is ignored: did you mean 'PalletWidth'?\n"},
      {"TextFile = a.txt", unknown + "TextFile' is ignored: did you mean 'TextFiles'?\n"},
      {"ConfigFormatVersoin = 1", unknown + "ConfigFormatVersoin' is ignored: did you mean 'ConfigFormatVersion'?\n"},
      {"FontSize = 24   # pixels",
       "Warning: 'FontSize' cannot be '24   # pixels', so the default 32 is used: a '#' after a value does not "
       "start a comment.\n"},
      {"FontSize = large", "Warning: 'FontSize' takes a number, not 'large': the default 32 is used.\n"},
      {"PalletHeight = \"512\"",
       "Warning: 'PalletHeight' cannot be \"512\" in quotes, so the default 256 is used: write the value without the "
       "quotes.\n"},
      {"AppendHiragana = \"Yes\"",
       "Warning: 'AppendHiragana' cannot be \"Yes\" in quotes, so the default No is used: write the value without the "
       "quotes.\n"},
      {"OutputBinaryMetrics = \" no \"",
       "Warning: 'OutputBinaryMetrics' cannot be \" no \" in quotes, so the default Yes is used: write the value "
       "without the quotes.\n"},
      {"AppendHiragana = \"Maybe\"",
       "Warning: 'AppendHiragana' takes Yes or No, not 'Maybe': the default No is used.\n"},
      // A '#' after a blank in a text value, unquoted.
      {"NamePrefix = ui # the UI font",
       "Warning: 'NamePrefix' is 'ui # the UI font' as written: a '#' after a value does not start a comment. Move "
       "the comment to a line of its own, or quote the value to keep the '#'.\n"},
      {"OutputPath = out\t# build dir",
       "Warning: 'OutputPath' is 'out\t# build dir' as written: a '#' after a value does not start a comment. Move "
       "the comment to a line of its own, or quote the value to keep the '#'.\n"},
      // Common names of the page size.
      {"PageWidth = 512", unknown + "PageWidth' is ignored: did you mean 'PalletWidth'?\n"},
      {"PaletteWidth = 512", unknown + "PaletteWidth' is ignored: did you mean 'PalletWidth'?\n"},
      {"texturewidth = 512", unknown + "texturewidth' is ignored: did you mean 'PalletWidth'?\n"},
      {"PageHeight = 512", unknown + "PageHeight' is ignored: did you mean 'PalletHeight'?\n"},
      {"PaletteHeight = 512", unknown + "PaletteHeight' is ignored: did you mean 'PalletHeight'?\n"},
      {"TextureHeight = 512", unknown + "TextureHeight' is ignored: did you mean 'PalletHeight'?\n"},
      {"AppendHiragana = on", "Warning: 'AppendHiragana' takes Yes or No, not 'on': the default No is used.\n"},
      {"OutputJSONMetrics = Yes # json",
       "Warning: 'OutputJSONMetrics' cannot be 'Yes # json', so the default Yes is used: a '#' after a value does "
       "not start a comment.\n"},
      // One warning per key, in byte order of the keys.
      {"PalletWidht = 1\nAppendHiragana = on",
       "Warning: 'AppendHiragana' takes Yes or No, not 'on': the default No is used.\n" + unknown +
           "PalletWidht' is ignored: did you mean 'PalletWidth'?\n"},
      // Silent: keys far from every known one, keys under a section (other
      // programs' keys), text keys whatever their value, numbers for flags.
      {"Colour = red\nFonts = 3\nUnknownKey = 1\nConfigVersion = 1", ""},
      {"[Engine]\nFontSzie = 1\nFontSize = big\n[]\nAlignmentSize = 4", ""},
      {"NamePrefix = 12\nTextFiles = 3.5\nOutputPath = \"#out\"\nAppendKatakana = 0.0", ""},
      {"TextFiles = take#16.txt:#2.txt\nNamePrefix = \"ui # x\"\nFontPath = \"f # 1\"", ""},
  };
  for (const Case& c : cases) {
    const LoadResult result = LoadText("FontPath = f\n" + c.lines + "\n");
    // A warning never makes the load fail; the return value is the same as for a file without the
    // mistake.
    EXPECT_TRUE(result.ok) << c.lines;
    // The whole stream is compared, so a row with an empty string asserts silence, and a row with
    // two mistakes fixes the order: "AppendHiragana" sorts before "PalletWidht", although the file
    // has them the other way round.
    EXPECT_EQ(result.error, c.warnings) << c.lines;
    EXPECT_EQ(result.output, "") << c.lines;
  }
  // The settings are what they were without the warnings.
  const LoadResult typo = LoadText(
      "FontPath = f\nFontSzie = 48\nFontSize = 24 # pixels\nAppendHiragana = on\nAppendKatakana = \"Yes\"\n"
      "PageWidth = 512\nPalletHeight = \"512\"\n");
  // Each line after FontPath holds a mistake, and none of them may leave a trace. "24 # pixels" is
  // not a number, "on" is not a flag, the quoted values are text, and the misspelt keys are
  // ignored, so the record equals one made from FontPath alone.
  EXPECT_EQ(FieldsOf(typo.settings), FieldsOf(DefaultsWithFontPath("f")));
  // For a text key the '#' and what follows are part of the value, so the warning changes nothing:
  // the font path is "f # font" and the prefix is the whole of "ui # the UI font".
  const LoadResult comment = LoadText("FontPath = f # font\nNamePrefix = ui # the UI font\n");
  ConvertSettings expected = DefaultsWithFontPath("f # font");
  // OutputPath was not given, so the prefix is joined to its default "./".
  expected.outputBasePath = JoinOutputBasePath("./", "ui # the UI font");
  EXPECT_EQ(FieldsOf(comment.settings), FieldsOf(expected));
}

TEST(LoadSettings, WarningsComeInTheUsersLanguageBeforeAnyError) {
  ScopedLocale japanese(std::map<std::string, std::string>{{"LANG", "ja_JP.UTF-8"}});
  // Three messages are expected from two lines. The misspelt FontPth and the number with a comment
  // are warned about first; then the load fails, because ignoring FontPth leaves FontPath unset.
  // The warning thus stands right above the error it explains.
  const LoadResult result = LoadText("FontPth = f.ttf\nFontSize = 24 # px\n");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(
      result.error,
      "Warning: 不明なキー'FontPth'は無視されます．'FontPath'の誤りではありませんか？\n"
      "Warning: 'FontSize'に'24 # px'は指定できないため，既定値32を使用します．値の後の'#'はコメントになりません．\n"
      "Error: 'FontPath'が未指定です．\n");
}

TEST(KeyWarnings, EditDistanceIgnoresLetterCaseAndStopsPastTheLimit) {
  struct Case {
    std::string a;
    std::string b;
    std::size_t distance;  // with a limit of 2; 3 stands for anything beyond
  };
  // Exchanging two neighbouring letters costs two edits, as in "FontSzie". Anything beyond the
  // limit gives 3, whether the real distance is 3, as for "kitten" and "sitting", or 4, as for
  // "Font" and "FontSize". Letter case costs nothing. The row of 100000 letters asks for the same
  // capped answer for a very long key.
  const Case cases[] = {
      {"FontSize", "FontSize", 0},
      {"fontSIZE", "FontSize", 0},
      {"FontSzie", "FontSize", 2},
      {"FontSiz", "FontSize", 1},
      {"FontSizes", "FontSize", 1},
      {"", "ab", 2},
      {"", "abc", 3},
      {"kitten", "sitting", 3},
      {"Font", "FontSize", 3},
      {std::string(100000, 'x'), "FontSize", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EditDistanceWithin(c.a, c.b, 2), c.distance) << c.a.substr(0, 20) << " / " << c.b;
    // Asks again with the names exchanged, since the answer must not depend on which of them is
    // the shorter or comes first. The messages show just the start of a name, so the longest row
    // does not flood the report.
    EXPECT_EQ(EditDistanceWithin(c.b, c.a, 2), c.distance) << c.b << " / " << c.a.substr(0, 20);
  }
}

TEST(KeyWarnings, KnownKeysAreEachListedOnce) {
  std::set<std::string> names;
  // Inserting a name a second time returns false, so a duplicate fails here by name; the set alone
  // would hide it from the comparison below.
  for (const KnownKey& key : KnownSettingKeys()) EXPECT_TRUE(names.insert(key.name).second) << key.name;
  // The full list of keys the settings know. A key added to or taken from KnownSettingKeys must be
  // changed here as well, and a misspelt entry shows up as a difference in both directions.
  const std::set<std::string> expected = {"FontPath",
                                          "OutputPath",
                                          "NamePrefix",
                                          "TextFiles",
                                          "OutputJSONMetrics",
                                          "AppendHiragana",
                                          "OutputBinaryMetrics",
                                          "AppendAsciiCharacter",
                                          "AppendKatakana",
                                          "FontSize",
                                          "PalletWidth",
                                          "PalletHeight",
                                          "AlignmentSize",
                                          "PixelMode",
                                          "ConfigFormatVersion",
                                          "Threads",
                                          "PngCompression",
                                          "DependencyFile",
                                          "PreviewText",
                                          "FallbackFonts",
                                          "CharacterRanges",
                                          "MissingCharacters",
                                          "BMFontFormat",
                                          "PageBackground",
                                          "DistanceField",
                                          "DistanceFieldSpread",
                                          "Padding",
                                          "Spacing",
                                          "OutlineWidth",
                                          "OutlineColor",
                                          "ShadowOffset",
                                          "ShadowColor",
                                          "ShadowBlur",
                                          "EffectLayout",
                                          "PreviewBackground",
                                          "PageSize",
                                          "MaxPageSize",
                                          "Packing",
                                          "TrimLastPage",
                                          "ExtendedMetrics",
                                          "AlphaMode",
                                          "MipmapLevels",
                                          "AtlasJSON",
                                          "FaceIndex",
                                          "Hinting",
                                          "TextEncoding",
                                          "ColorGlyphPages"};
  EXPECT_EQ(names, expected);
}

TEST(LoadSettings, ReportsFilesItCannotReadWithTheirPathAndWhy) {
  TempDirectory directory;
  struct Case {
    std::string path;
    std::string lines;  // after the ReadFailed line
  };
  // Each path fails in a different way. "missing.config" is named but never written, the directory
  // itself is no file, and /dev/null opens but is refused without a reason from the system. A path
  // that looks like an option gets a pointer to the help text instead. The last file can be read,
  // but its one quote is never closed; its name holds blanks and a non-ASCII character, which the
  // message must repeat unchanged.
  const Case cases[] = {
      {directory.File("missing.config"), "  The system says: no such file or directory.\n"},
      {directory.Path(), "  The system says: it is a directory.\n"},
      {"/dev/null", ""},  // opens, but is no regular file: the system names no fault
      {"-h", "  '-h' is no option: 'zep-glyfbake --help' lists the options.\n"},
      {directory.Write("odd \xE6\x96\x87 name", "\""), ""},  // the parser's line says why
  };
  for (const Case& c : cases) {
    const LoadResult result = Load(c.path);
    EXPECT_FALSE(result.ok);
    // Index 4 is the row with the unclosed quote, the only one that gets as far as the parser. A
    // row inserted before it would mean changing this index.
    const std::string parserLine = c.path == cases[4].path
                                       ? "parser error: line 1\n  A '\"' starts a quoted value that "
                                         "the line does not close: end the value with a second "
                                         "'\"' on the same line.\n"
                                       : "";
    // The parser's line comes before the error that names the file, while the system's reason or
    // the remark about options comes after it.
    EXPECT_EQ(result.error, parserLine + "Error: Failed to read '" + c.path + "'.\n" + c.lines);
    // The usage hint is expected whether the file could not be opened or its text did not parse.
    EXPECT_EQ(result.output, kEnglishHint);
  }
}

TEST(LoadSettings, ReadsEncodedFiles) {
  // UTF-16 LE with CR LF, ending on an incomplete unit.
  const LoadResult result = LoadText("\xFF\xFE" + testing::Utf16Le("FontPath = a.ttf\r\nAlignmentSize = 4\r\n") + "x");
  ASSERT_TRUE(result.ok);
  // The CR before the line end must not stick to the value, and the stray "x" after the last line
  // must neither add a setting nor fail the load.
  EXPECT_EQ(result.settings.fontPath, "a.ttf");
  EXPECT_EQ(result.settings.alignmentSize, 4);
}

TEST(SplitListValue, EntriesSplitLikeDelimitedStreamItems) {
  struct Case {
    std::string value;
    std::vector<std::string> entries;
  };
  // A colon ends an entry rather than separating two, so "a.txt:" has one entry and ":" has one
  // empty entry, while an empty value has none. Blanks are kept, as is the '!' in front of a name.
  // A drive letter gets no special treatment: "D:\chars.txt" is split after the "D", so such a
  // path cannot be given as one entry.
  const Case cases[] = {
      {"", {}},
      {"a.txt", {"a.txt"}},
      {"a.txt:b.txt", {"a.txt", "b.txt"}},
      {"a.txt::b.txt", {"a.txt", "", "b.txt"}},
      {"a.txt:", {"a.txt"}},
      {":a.txt", {"", "a.txt"}},
      {":", {""}},
      {"::", {"", ""}},
      {"D:\\chars.txt", {"D", "\\chars.txt"}},
      {" a.txt : !b.txt", {" a.txt ", " !b.txt"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitListValue(c.value), c.entries) << c.value;
}

}  // namespace
}  // namespace zep
