#include "app/font_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/environment.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::kDejaVuDirectory;
using testing::kDejaVuReport;
using testing::kDejaVuSans;
using testing::kIpaGothic;
using testing::ReadFileBytes;
using testing::TempDirectory;


// A bitmap-only font with one 16-pixel strike holding "A" and the space.
// FreeType derives the strike as: width from AVERAGE_WIDTH (80 tenths, 8),
// height FONT_ASCENT + FONT_DESCENT (16), size 12 points in 26.6 (765), and
// 16 pixels per em in 26.6 (1024) both ways.
std::string BitmapFont(bool withFamilyName) {
  return std::string(
             "STARTFONT 2.1\n"
             "FONT -zep-test-medium-r-normal--16-120-96-96-c-80-iso10646-1\n"
             "SIZE 12 96 96\n"
             "FONTBOUNDINGBOX 8 16 0 -4\n") +
         (withFamilyName ? "STARTPROPERTIES 10\nFAMILY_NAME \"Zep Test\"\n" : "STARTPROPERTIES 9\n") +
         "PIXEL_SIZE 16\n"
         "POINT_SIZE 120\n"
         "AVERAGE_WIDTH 80\n"
         "RESOLUTION_X 96\n"
         "RESOLUTION_Y 96\n"
         "FONT_ASCENT 12\n"
         "FONT_DESCENT 4\n"
         "CHARSET_REGISTRY \"ISO10646\"\n"
         "CHARSET_ENCODING \"1\"\n"
         "ENDPROPERTIES\n"
         "CHARS 2\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 10 3 0 -1\nBITMAP\n8040\n4000\n0040\nENDCHAR\n"
         "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
         "ENDFONT\n";
}

std::uint32_t ReadBigEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

void WriteBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// A font collection of `faceCount` faces, all sharing the tables of one
// TrueType font: a "ttcf" header whose face offsets all point at the font's
// table directory, whose table offsets then count from the collection's start.
std::string FontCollection(const std::string& font, std::uint32_t faceCount) {
  const std::uint32_t headerSize = 12 + 4 * faceCount;
  std::string header("ttcf\x00\x01\x00\x00", 8);
  header.resize(headerSize);
  WriteBigEndian32(header, 8, faceCount);
  for (std::uint32_t face = 0; face < faceCount; ++face) WriteBigEndian32(header, 12 + 4 * face, headerSize);
  std::string tables = font;
  const std::uint32_t tableCount = static_cast<std::uint8_t>(font[4]) << 8 | static_cast<std::uint8_t>(font[5]);
  for (std::uint32_t table = 0; table < tableCount; ++table) {
    const std::size_t offsetField = 12 + 16 * table + 8;
    WriteBigEndian32(tables, offsetField, ReadBigEndian32(font, offsetField) + headerSize);
  }
  return header + tables;
}

ConvertSettings SettingsFor(const std::string& fontPath) {
  ConvertSettings settings;
  settings.fontPath = fontPath;
  return settings;
}

std::string ReadFailedLine(const std::string& path) { return "Error: Failed to read '" + path + "'.\n"; }


// Conversions with the environment fixed (no home, no extra font folder) and
// a fresh working directory.
class FontConverterTest : public ::testing::Test {
 protected:
  FontConverterTest() : environment_({}) { previous_ = fs::current_path(); fs::current_path(files_.Path()); }
  ~FontConverterTest() override { fs::current_path(previous_); }

  // Initialize then the face report, captured.
  std::string FaceReport(const ConvertSettings& settings) {
    platform::ScopedConsoleCapture console;
    EXPECT_TRUE(converter_.Initialize(settings));
    converter_.PrintFaceInfo();
    EXPECT_EQ(console.Error(), "");
    return console.Output();
  }

  platform::ScopedEnvironment environment_;
  TempDirectory files_;
  fs::path previous_;
  FontConverter converter_;
};

TEST_F(FontConverterTest, FaceReportOfAScalableFontHasTheNineFaceLines) {
  EXPECT_EQ(FaceReport(SettingsFor(kDejaVuSans)), kDejaVuSans + ":\n" + kDejaVuReport);
}

TEST_F(FontConverterTest, BareFontNameIsFoundAmongTheInstalledFonts) {
  EXPECT_EQ(FaceReport(SettingsFor("DejaVuSans.ttf")), std::string("DejaVuSans.ttf:\n") + kDejaVuReport);
}

TEST_F(FontConverterTest, FaceReportShowsTheFontPathAsConfigured) {
  platform::ScopedEnvironment home({{"HOME", kDejaVuDirectory}});
  EXPECT_EQ(FaceReport(SettingsFor("~/DejaVuSans.ttf")), std::string("~/DejaVuSans.ttf:\n") + kDejaVuReport);
}

TEST_F(FontConverterTest, FaceReportOfABitmapFontAddsItsFirstStrike) {
  ConvertSettings settings = SettingsFor(files_.Write("strike.bdf", BitmapFont(true)));
  settings.fontSize = 16;
  EXPECT_EQ(FaceReport(settings), settings.fontPath +
                                      ":\n"
                                      " num_faces: 1\n"
                                      " face_index: 0\n"
                                      " face_flags: 18\n"  // fixed sizes, horizontal
                                      " stype_flags: 0\n"
                                      " num_glyphs: 3\n"
                                      " family_name: Zep Test\n"
                                      " style_name: Regular\n"
                                      " num_fixed_sizes: 1\n"
                                      " available_sizes:\n"
                                      "  width:  8\n"
                                      "  height: 16\n"
                                      "  size:   765\n"
                                      "  x_ppem: 1024\n"
                                      "  y_ppem: 1024\n");
}

TEST_F(FontConverterTest, FaceReportPrintsNullForAMissingFamilyName) {
  ConvertSettings settings = SettingsFor(files_.Write("nameless.bdf", BitmapFont(false)));
  settings.fontSize = 16;
  const std::string report = FaceReport(settings);
  EXPECT_NE(report.find("\n family_name: (null)\n style_name: Regular\n"), std::string::npos) << report;
}

TEST_F(FontConverterTest, CollectionUsesItsFirstFace) {
  const std::string path = files_.Write("pair.ttc", FontCollection(ReadFileBytes(kDejaVuSans), 2));
  const std::string report = FaceReport(SettingsFor(path));
  EXPECT_EQ(report.substr(0, report.find(" face_flags")), path + ":\n num_faces: 2\n face_index: 0\n");
  ASSERT_TRUE(converter_.CollectCharacters());
  EXPECT_EQ(converter_.Characters().size(), 94u);
}

TEST_F(FontConverterTest, InstalledCollectionOpens) {
  std::string installed;
  std::error_code error;
  for (fs::recursive_directory_iterator entry("/usr/share/fonts", error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().extension() == ".ttc") {
      installed = entry->path().string();
      break;
    }
  }
  if (installed.empty()) GTEST_SKIP() << "no .ttc font installed";
  const std::string report = FaceReport(SettingsFor(installed));
  EXPECT_NE(report.find("\n face_index: 0\n"), std::string::npos) << report;
}

TEST_F(FontConverterTest, AsciiSetGivesMeasuredRecords) {
  ASSERT_TRUE(converter_.Initialize(SettingsFor(kDejaVuSans)));  // 32 pixels, gray, cells aligned to 2
  ASSERT_TRUE(converter_.CollectCharacters());
  const CharacterTable& table = converter_.Characters();
  ASSERT_EQ(table.size(), 94u);
  EXPECT_EQ(table.begin()->first, 0x20u);
  EXPECT_EQ(table.rbegin()->first, 0x7Eu);
  EXPECT_EQ(table.count('\\'), 0u);

  const CharacterInfo& a = table.at('A');
  EXPECT_EQ(a.width, 22u);
  EXPECT_EQ(a.height, 23u);
  EXPECT_EQ(a.advance, 22u);
  EXPECT_EQ(a.bearingX, 0);
  EXPECT_EQ(a.bearingY, 23);
  EXPECT_EQ(a.textureWidth, 24u);
  EXPECT_EQ(a.textureHeight, 24u);
  EXPECT_EQ(a.useCount, 0u);
  const CharacterInfo& space = table.at(' ');
  EXPECT_EQ(space.width, 0u);
  EXPECT_EQ(space.height, 0u);
  EXPECT_EQ(space.advance, 10u);
  EXPECT_EQ(space.textureWidth, 2u);
  EXPECT_EQ(space.textureHeight, 2u);

  const std::vector<CharacterInfo>& sorted = converter_.SortedCharacters();
  ASSERT_EQ(sorted.size(), 94u);
  EXPECT_EQ(sorted.front().code, 0x20u);
  std::uint32_t tallest = 0;
  for (const auto& record : table) tallest = std::max(tallest, record.second.height);
  EXPECT_EQ(converter_.MaxHeight(), tallest);
  EXPECT_EQ(sorted.back().height, tallest);
}

TEST_F(FontConverterTest, KanaSetsComeFromAJapaneseFont) {
  ConvertSettings settings = SettingsFor(kIpaGothic);
  settings.appendAsciiCharacter = false;
  settings.appendHiragana = true;
  settings.appendKatakana = true;
  settings.textFiles = files_.Write("chars.txt", "\xE3\x81\x82\xE3\x81\x82\xE6\xBC\xA2");  // two hiragana a, one kanji
  ASSERT_TRUE(converter_.Initialize(settings));
  platform::ScopedConsoleCapture console;
  ASSERT_TRUE(converter_.CollectCharacters());
  EXPECT_EQ(console.Error(), "");
  EXPECT_EQ(converter_.Characters().size(), 82u + 82u + 14u + 1u);
  EXPECT_EQ(converter_.Characters().at(0x3042).useCount, 2u);
  EXPECT_EQ(converter_.Characters().at(0x6F22).useCount, 1u);
  EXPECT_GT(converter_.Characters().at(0x30A2).height, 0u);
}

TEST_F(FontConverterTest, CharactersTheFontLacksAreWarnedAbout) {
  ConvertSettings settings = SettingsFor(kDejaVuSans);
  settings.appendAsciiCharacter = false;
  settings.textFiles = files_.Write("chars.txt", "A\xE6\xBC\xA2" "A");
  ASSERT_TRUE(converter_.Initialize(settings));
  platform::ScopedConsoleCapture console;
  ASSERT_TRUE(converter_.CollectCharacters());
  EXPECT_EQ(console.Error(), "Warning: Detected undefined character: U+6F22(\xE6\xBC\xA2)\n");
  EXPECT_EQ(converter_.Characters().size(), 1u);
  EXPECT_EQ(converter_.Characters().at('A').useCount, 2u);
}

TEST_F(FontConverterTest, AddCharactersMeasuresWithTheFace) {
  ConvertSettings settings = SettingsFor(kDejaVuSans);
  settings.alignmentSize = 0;
  ASSERT_TRUE(converter_.Initialize(settings));
  const std::string text = "AA";
  UnicodeReader reader;
  reader.AttachUtf8(text.data(), text.size());
  EXPECT_TRUE(converter_.AddCharacters(reader, true, true));
  EXPECT_EQ(converter_.Characters().at('A').useCount, 2u);
  EXPECT_EQ(converter_.Characters().at('A').textureWidth, 22u);
}

TEST_F(FontConverterTest, BitmapStrikeIsMeasuredInEitherMode) {
  for (PixelMode mode : {PixelMode::GrayScale, PixelMode::Monochrome}) {
    FontConverter converter;
    ConvertSettings settings = SettingsFor(files_.Write("strike.bdf", BitmapFont(true)));
    settings.fontSize = 16;
    settings.pixelMode = mode;
    ASSERT_TRUE(converter.Initialize(settings));
    ASSERT_TRUE(converter.CollectCharacters());
    ASSERT_EQ(converter.Characters().size(), 2u);  // of the ASCII set, only what the strike holds
    const CharacterInfo& a = converter.Characters().at('A');
    EXPECT_EQ(a.width, 10u);
    EXPECT_EQ(a.height, 3u);
    EXPECT_EQ(a.advance, 8u);
    EXPECT_EQ(a.bearingY, 2);
    EXPECT_EQ(converter.MaxHeight(), 3u);
  }
}

TEST_F(FontConverterTest, InitializeFailsWithOneReadFailedLine) {
  const std::string font = ReadFileBytes(kDejaVuSans);
  fs::create_directory(files_.File("folder.ttf"));
  struct Case {
    std::string name;
    std::string fontPath;
    std::int32_t fontSize;
    std::string reportedPath;
  };
  const Case cases[] = {
      {"missing", files_.File("missing.ttf"), 32, files_.File("missing.ttf")},
      {"missing everywhere", "zep-missing-font.ttf", 32, "zep-missing-font.ttf"},
      {"directory", files_.File("folder.ttf"), 32, files_.File("folder.ttf")},
      {"empty", files_.Write("empty.ttf", ""), 32, files_.File("empty.ttf")},
      {"truncated", files_.Write("cut.ttf", font.substr(0, 2000)), 32, files_.File("cut.ttf")},
      {"corrupt", files_.Write("text.ttf", "not a font at all\n"), 32, files_.File("text.ttf")},
      {"collection without faces", files_.Write("none.ttc", FontCollection(font, 0)), 32, files_.File("none.ttc")},
      {"no strike of the size", files_.Write("strike.bdf", BitmapFont(true)), 12, files_.File("strike.bdf")},
      {"font size 0", kDejaVuSans, 0, kDejaVuSans},
      {"negative font size", kDejaVuSans, -5, kDejaVuSans},
      {"font size beyond 65535", kDejaVuSans, 65536, kDejaVuSans},
      {"home", "~/missing.ttf", 32, files_.File("missing.ttf")},
      {"no font path", "", 32, ""},
  };
  platform::ScopedEnvironment home({{"HOME", files_.Path()}});
  for (const Case& c : cases) {
    FontConverter converter;
    ConvertSettings settings = SettingsFor(c.fontPath);
    settings.fontSize = c.fontSize;
    platform::ScopedConsoleCapture console;
    EXPECT_FALSE(converter.Initialize(settings)) << c.name;
    converter.PrintFaceInfo();
    EXPECT_EQ(console.Output(), "") << c.name;
    EXPECT_EQ(console.Error(), ReadFailedLine(c.reportedPath)) << c.name;
  }
}

TEST_F(FontConverterTest, SecondInitializeIsRefusedSilently) {
  ASSERT_TRUE(converter_.Initialize(SettingsFor(kDejaVuSans)));
  platform::ScopedConsoleCapture console;
  EXPECT_FALSE(converter_.Initialize(SettingsFor(kIpaGothic)));
  EXPECT_EQ(console.Output() + console.Error(), "");
  EXPECT_EQ(converter_.Settings().fontPath, kDejaVuSans);
}

TEST_F(FontConverterTest, InitializeTakesTheSettingsAndPageSize) {
  ConvertSettings settings = SettingsFor(kDejaVuSans);
  settings.palletWidth = 64;
  settings.palletHeight = 32;
  settings.textFiles = "a.txt";
  settings.alignmentSize = 8;
  ASSERT_TRUE(converter_.Initialize(settings));
  EXPECT_EQ(converter_.Settings().textFiles, "a.txt");
  EXPECT_EQ(converter_.Settings().alignmentSize, 8);
  EXPECT_TRUE(converter_.Image().allocated);
  EXPECT_EQ(converter_.Image().byteSize, 64u * 32u * 4u);
}

TEST_F(FontConverterTest, PageSizesTheImageCannotTakeLeaveItUnallocated) {
  struct Case {
    std::int32_t width;
    std::int32_t height;
  };
  for (const Case& c : {Case{0, 256}, Case{-1, -1}, Case{65536, 65536}}) {
    FontConverter converter;
    ConvertSettings settings = SettingsFor(kDejaVuSans);
    settings.palletWidth = c.width;
    settings.palletHeight = c.height;
    ASSERT_TRUE(converter.Initialize(settings));
    EXPECT_FALSE(converter.Image().allocated);
    EXPECT_TRUE(converter.CollectCharacters());
  }
}

TEST_F(FontConverterTest, ConvertStopsAfterAFailedCollection) {
  ConvertSettings settings = SettingsFor(kDejaVuSans);
  settings.textFiles = "absent.txt";
  ASSERT_TRUE(converter_.Initialize(settings));
  platform::ScopedConsoleCapture console;
  EXPECT_FALSE(converter_.Convert());
  EXPECT_EQ(console.Output(), "Collecting character data...\n");
  EXPECT_EQ(console.Error(), ReadFailedLine("absent.txt"));
}

TEST_F(FontConverterTest, ConvertGoesOnToTheTexturesAfterCollecting) {
  ConvertSettings settings = SettingsFor("DejaVuSans.ttf");
  settings.outputBasePath = files_.File("font");
  settings.outputJSONMetrics = false;
  settings.outputBinaryMetrics = false;
  ASSERT_TRUE(converter_.Initialize(settings));
  platform::ScopedConsoleCapture console;
  converter_.Convert();
  const std::string expected = "Collecting character data...\nGenerating textures...\n";
  EXPECT_EQ(console.Output().substr(0, expected.size()), expected);
  EXPECT_EQ(converter_.Characters().size(), 94u);
}

}  // namespace
}  // namespace zep
