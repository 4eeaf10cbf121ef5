#include "font/font_face.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "font/font_loading.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::BitmapFont;
using testing::FontCollection;
using testing::kDejaVuDirectory;
using testing::kDejaVuReport;
using testing::kDejaVuSans;
using testing::kIpaGothic;
using testing::ReadFileBytes;
using testing::ScopedWorkingDirectory;
using testing::TempDirectory;

std::string ReadFailedLine(const std::string& path) { return "Error: Failed to read '" + path + "'.\n"; }

// Faces loaded with the environment fixed (no home, no extra font folder) in
// a fresh working directory.
class FontFaceTest : public ::testing::Test {
 protected:
  FontFaceTest() : environment_({}), workingDirectory_(files_.Path()) {}

  // Loads the font as `fontPath` names it, then the face report, captured.
  std::string FaceReport(const std::string& fontPath, std::int32_t pixelSize = 32) {
    platform::ScopedConsoleCapture console;
    FontFace face;
    EXPECT_TRUE(LoadFontFace(fontPath, pixelSize, face));
    PrintFaceReport(fontPath, face);
    EXPECT_EQ(console.Error(), "");
    return console.Output();
  }

  platform::ScopedEnvironment environment_;
  TempDirectory files_;
  ScopedWorkingDirectory workingDirectory_;
};

TEST_F(FontFaceTest, FaceReportOfAScalableFontHasTheNineFaceLines) {
  EXPECT_EQ(FaceReport(kDejaVuSans), kDejaVuSans + ":\n" + kDejaVuReport);
  EXPECT_EQ(FaceReport("DejaVuSans.ttf"), std::string("DejaVuSans.ttf:\n") + kDejaVuReport);  // found installed
}

TEST_F(FontFaceTest, FaceReportOfABitmapFontAddsItsFirstStrike) {
  const std::string path = files_.Write("strike.bdf", BitmapFont(true));
  EXPECT_EQ(FaceReport(path, 16), path +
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

TEST_F(FontFaceTest, MissingNamesShowAsNullInTheReportAndEmptyOtherwise) {
  const std::string path = files_.Write("nameless.bdf", BitmapFont(false));
  const std::string report = FaceReport(path, 16);
  EXPECT_NE(report.find("\n family_name: (null)\n style_name: Regular\n"), std::string::npos) << report;
  FontFace face;
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(path, 16, face));
  EXPECT_EQ(face.FamilyName(), "");
}

// A terminal would obey control characters in a font's names; the report
// shows them as text instead, leaving every other byte as it is.
TEST_F(FontFaceTest, ControlCharactersInNamesAreShownEscaped) {
  std::string font = BitmapFont(true);
  const std::string family = "Zep\x1B[2J\x07 \xC2\x9B\xC3\xA9\x7FTest\\";
  font.replace(font.find("Zep Test"), 8, family);
  const std::string report = FaceReport(files_.Write("escape.bdf", font), 16);
  EXPECT_NE(report.find("\n family_name: Zep\\x1B[2J\\x07 \\x9B\xC3\xA9\\x7FTest\\\n"), std::string::npos) << report;
  FontFace face;
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(files_.File("escape.bdf"), 16, face));
  EXPECT_EQ(face.FamilyName(), family);  // the metrics files keep the name as it is
}

// A bitmap font's names are raw bytes. Every output reads them through one
// decoding: each byte of an invalid sequence becomes U+FFFD, so a lone 0x9B
// (CSI to an 8-bit terminal) never reaches the console, and a byte after a
// broken lead byte is kept rather than swallowed.
TEST_F(FontFaceTest, NamesWithInvalidUtf8ReadAlikeEverywhere) {
  std::string font = BitmapFont(true);
  font.replace(font.find("Zep Test"), 8, "A\xE8(B\xFF \x9B[2J \xC2\x9B");
  const std::string r = "\xEF\xBF\xBD";
  const std::string report = FaceReport(files_.Write("invalid.bdf", font), 16);
  EXPECT_NE(report.find("\n family_name: A" + r + "(B" + r + " " + r + "[2J \\x9B\n"), std::string::npos) << report;
  EXPECT_EQ(report.find('\x9B'), std::string::npos) << report;
  FontFace face;
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(files_.File("invalid.bdf"), 16, face));
  EXPECT_EQ(face.FamilyName(), "A" + r + "(B" + r + " " + r + "[2J \xC2\x9B");
}

TEST_F(FontFaceTest, CollectionsOpenTheirFirstFace) {
  const std::string path = files_.Write("pair.ttc", FontCollection(ReadFileBytes(kDejaVuSans), 2));
  const std::string report = FaceReport(path);
  EXPECT_EQ(report.substr(0, report.find(" face_flags")), path + ":\n num_faces: 2\n face_index: 0\n");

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
  EXPECT_NE(FaceReport(installed).find("\n face_index: 0\n"), std::string::npos);
}

TEST_F(FontFaceTest, LineMetricsAndStyleComeFromTheSizedFace) {
  FontFace face;
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(kIpaGothic, 32, face));
  EXPECT_EQ(face.Lines().ascender, 29);
  EXPECT_EQ(face.Lines().height, 32);
  EXPECT_FALSE(face.IsBold() || face.IsItalic());
  ASSERT_TRUE(LoadFontFace(kDejaVuSans, 24, face));
  EXPECT_EQ(face.Lines().ascender, 23);
  EXPECT_EQ(face.Lines().height, 28);
}

// The kerning and the drawing threads read the same bytes the face was
// opened from.
TEST_F(FontFaceTest, BytesAreTheWholeFontFileWhileOpen) {
  FontFace face;
  EXPECT_EQ(face.Bytes(), nullptr);
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(kDejaVuSans, 24, face));
  const std::string file = ReadFileBytes(kDejaVuSans);
  ASSERT_FALSE(file.empty());
  ASSERT_NE(face.Bytes(), nullptr);
  EXPECT_TRUE(std::string(face.Bytes()->begin(), face.Bytes()->end()) == file);
}

TEST_F(FontFaceTest, LoadingFailsWithOneReadFailedLine) {
  const std::string font = ReadFileBytes(kDejaVuSans);
  fs::create_directory(files_.File("folder.ttf"));
  struct Case {
    std::string name;
    std::string fontPath;
    std::int32_t fontSize;
  };
  const Case cases[] = {
      {"missing", files_.File("missing.ttf"), 32},
      {"missing everywhere", "zep-missing-font.ttf", 32},
      {"directory", files_.File("folder.ttf"), 32},
      {"empty", files_.Write("empty.ttf", ""), 32},
      {"truncated", files_.Write("cut.ttf", font.substr(0, 2000)), 32},
      {"corrupt", files_.Write("text.ttf", "not a font at all\n"), 32},
      {"collection without faces", files_.Write("none.ttc", FontCollection(font, 0)), 32},
      {"no font path", "", 32},
  };
  for (const Case& c : cases) {
    FontFace face;
    platform::ScopedConsoleCapture console;
    EXPECT_FALSE(LoadFontFace(c.fontPath, c.fontSize, face)) << c.name;
    EXPECT_EQ(console.Output(), "") << c.name;
    EXPECT_EQ(console.Error(), ReadFailedLine(c.fontPath)) << c.name;
  }
}

// A size is the user's choice, not a fault of the font: the message names the
// size and the sizes that would do.
TEST_F(FontFaceTest, AnUnusableSizeIsReportedWithTheSizesThatWork) {
  const std::string bitmapFont = files_.Write("strike.bdf", BitmapFont(true));
  struct Case {
    std::string fontPath;
    std::int32_t fontSize;
    std::string error;
  };
  const std::string range = ": use a size from 1 to 65535 pixels.\n";
  const Case cases[] = {
      {kDejaVuSans, 0, "Error: 'FontSize' cannot be 0" + range},
      {kDejaVuSans, -5, "Error: 'FontSize' cannot be -5" + range},
      {kDejaVuSans, 65536, "Error: 'FontSize' cannot be 65536" + range},
      {bitmapFont, 12,
       "Error: 'FontSize' cannot be 12: the bitmap font '" + bitmapFont + "' comes in these sizes only: 16\n"},
      {bitmapFont, 0,
       "Error: 'FontSize' cannot be 0: the bitmap font '" + bitmapFont + "' comes in these sizes only: 16\n"},
  };
  for (const Case& c : cases) {
    FontFace face;
    platform::ScopedConsoleCapture console;
    EXPECT_FALSE(LoadFontFace(c.fontPath, c.fontSize, face)) << c.fontSize;
    EXPECT_EQ(console.Error(), c.error);
  }
}

TEST_F(FontFaceTest, FixedSizesAreThoseOfTheStrikesOfAFaceWithoutOutlines) {
  platform::ScopedConsoleCapture quiet;
  FontFace face;
  ASSERT_TRUE(LoadFontFace(files_.Write("strike.bdf", BitmapFont(true)), 16, face));
  EXPECT_EQ(face.FixedSizes(), std::vector<std::int32_t>{16});
  ASSERT_TRUE(LoadFontFace(std::string(ZEP_FUZZ_CORPUS_DIR) + "/font/tiny_bitmap_only.ttf", 8, face));
  EXPECT_EQ(face.FixedSizes(), std::vector<std::int32_t>{8});
  ASSERT_TRUE(LoadFontFace(kDejaVuSans, 16, face));
  EXPECT_EQ(face.FixedSizes(), std::vector<std::int32_t>{});
}

}  // namespace
}  // namespace zep
