/*
 * Runs the font converter and compares exact console text, the set of files left behind and the
 * decoded contents of pages and metrics. The fixture tests work in a temporary directory under a
 * fixed environment: they call Initialize with settings and then, where output matters, Convert
 * under a console capture. The page size test instead hands a bake made by hand straight to the
 * JSON writer, so nothing has to be rendered. Expected messages are spelled out in full, so a
 * change of wording in the converter must be made here too.
 */
#include "app/font_converter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/output_table.h"
#include "app/output_writers.h"
#include "font/font_loading.h"
#include "glyphs/character_collection.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "tests/support/png_file.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

using testing::DecodedPng;
using testing::DecodePngAsRgba;
using testing::FilesIn;
using testing::kDejaVuDirectory;
using testing::kDejaVuReport;
using testing::kDejaVuSans;
using testing::kIpaGothic;
using testing::ReadFileBytes;
using testing::ScopedWorkingDirectory;
using testing::TempDirectory;
using testing::WithDamagedGlyph;

// Stores the path exactly as given, so a test can pass one with ~ or a bare file name and leave
// its resolution to Initialize. The other settings keep their defaults.
ConvertSettings SettingsFor(const std::string& fontPath) {
  ConvertSettings settings;
  settings.fontPath = fontPath;
  return settings;
}

// Conversions with the environment fixed (no home, no extra font folder) in
// a fresh working directory.
class FontConverterTest : public ::testing::Test {
 protected:
  FontConverterTest() : environment_({}), workingDirectory_(files_.Path()) {}

  // Members are built in this order and destroyed in reverse. workingDirectory_ takes its path
  // from files_, so files_ must come before it.
  platform::ScopedEnvironment environment_;
  TempDirectory files_;
  ScopedWorkingDirectory workingDirectory_;
  FontConverter converter_;
};

// The JSON metrics list each page's size, widths and heights apart and in
// page order, only where the newer keys can make pages of other sizes
// (fitted or trimmed pages) or ask for the extended metrics.
TEST(JsonMetricsOutput, ListsThePageSizesOnlyWhereTheSettingsAskForThem) {
  TempDirectory files;
  FontFace face;
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(kDejaVuSans, 16, face));
  Bake bake;
  // Width and height differ on both pages, so swapped axes or a wrong page order would break the
  // expected lists: 256, 64 for the widths and 128, 32 for the heights.
  bake.pageSizes = {{256, 128}, {64, 32}};
  bake.kerning.emplace();
  const std::string widths = "\t\t\t\"pageWidth\" : \n\t\t\t[\n\t\t\t\t256,\n\t\t\t\t64\n\t\t\t],\n";
  const std::string heights = "\t\t\t\"pageHeight\" : \n\t\t\t[\n\t\t\t\t128,\n\t\t\t\t32\n\t\t\t],\n";
  struct Case {
    const char* name;
    std::function<void(ConvertSettings&)> set;
    bool listed;
  };
  // Each row changes at most one setting on top of the common ones, so a listing can be traced to
  // that setting alone.
  const Case cases[] = {
      {"fixed pages", [](ConvertSettings&) {}, false},
      {"square pages", [](ConvertSettings& s) { s.pageSize = PageSize::FitSquare; }, true},
      {"power-of-two pages", [](ConvertSettings& s) { s.pageSize = PageSize::FitPowerOfTwo; }, true},
      {"a trimmed last page", [](ConvertSettings& s) { s.trimLastPage = true; }, true},
      {"extended metrics", [](ConvertSettings& s) { s.extendedMetrics = true; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConvertSettings settings;
    settings.fontSize = 16;
    settings.outputBasePath = files.File("font");
    c.set(settings);
    const std::vector<std::string> inputs;
    const KerningOfPairs kerningOf;
    platform::OutputSet outputs;
    const OutputRequest request = OutputRequestOf(settings);
    const OutputRun run{settings, request, face, bake, inputs, kerningOf, outputs};
    ASSERT_TRUE(WriteJsonMetricsOutput(run));
    // The document is read from the pending path that the output set gives for this file, not from
    // its final name.
    const std::string document = ReadFileBytes(outputs.PendingPathOf(files.File("font_metrics.json")));
    ASSERT_FALSE(document.empty());
    EXPECT_EQ(document.find(widths) != std::string::npos, c.listed);
    EXPECT_EQ(document.find(heights) != std::string::npos, c.listed);
    // Where nothing may be listed, the two searches above would also pass if the list merely had
    // another layout or other values. Looking for the bare key closes that gap.
    EXPECT_EQ(document.find("\"pageWidth\"") != std::string::npos, c.listed);
  }
}

TEST_F(FontConverterTest, FaceReportShowsTheFontPathAsConfiguredAndErrorsAsResolved) {
  // Replaces the fixture's environment, which has no home, so that ~ leads to the DejaVu folder.
  platform::ScopedEnvironment home({{"HOME", kDejaVuDirectory}});
  {
    platform::ScopedConsoleCapture console;
    ASSERT_TRUE(converter_.Initialize(SettingsFor("~/DejaVuSans.ttf")));
    converter_.PrintFaceInfo();
    EXPECT_EQ(console.Output(), std::string("~/DejaVuSans.ttf:\n") + kDejaVuReport);
  }
  // A new converter is needed, because converter_ already holds a font and would refuse a second
  // Initialize.
  FontConverter missing;
  platform::ScopedConsoleCapture console;
  EXPECT_FALSE(missing.Initialize(SettingsFor("~/missing.ttf")));
  missing.PrintFaceInfo();  // prints nothing before a successful Initialize
  EXPECT_EQ(console.Output(), "");
  EXPECT_EQ(console.Error(),
            "Error: Failed to read '" + kDejaVuDirectory +
                "/missing.ttf'.\n"
                "  No file is at this absolute path, and no installed font has it as its family name.\n");
}

TEST_F(FontConverterTest, SecondInitializeIsRefusedSilently) {
  ConvertSettings first = SettingsFor(kDejaVuSans);
  first.outputBasePath = files_.File("first");
  ASSERT_TRUE(converter_.Initialize(first));
  // Font and base path both differ from the first settings, so if these took over, the files below
  // would be named "second".
  ConvertSettings second = SettingsFor(kIpaGothic);
  second.outputBasePath = files_.File("second");
  platform::ScopedConsoleCapture console;
  EXPECT_FALSE(converter_.Initialize(second));
  EXPECT_EQ(console.Combined(), "");
  // The first settings stay.
  ASSERT_TRUE(converter_.Convert());
  EXPECT_EQ(FilesIn(files_.Path()), (std::set<std::string>{"first_00.png", "first_metrics.bin", "first_metrics.json"}));
}

TEST_F(FontConverterTest, ConvertStopsAfterAFailedCollection) {
  ConvertSettings settings = SettingsFor(kDejaVuSans);
  // Initialize accepts the missing text file; it is first missed when Convert collects the
  // characters, before any texture message.
  settings.textFiles = {"absent.txt"};
  ASSERT_TRUE(converter_.Initialize(settings));
  platform::ScopedConsoleCapture console;
  EXPECT_FALSE(converter_.Convert());
  EXPECT_EQ(console.Output(), "Collecting character data...\n");
  EXPECT_EQ(console.Error(), "Error: Failed to read 'absent.txt'.\n  The system says: no such file or directory.\n");
  EXPECT_EQ(FilesIn(files_.Path()), std::set<std::string>{});
}

TEST_F(FontConverterTest, MetricsMessageComesEvenWithBothMetricsFilesOff) {
  // The bare file name is not in the working directory, so Initialize has to find the font
  // elsewhere.
  ConvertSettings settings = SettingsFor("DejaVuSans.ttf");
  settings.outputBasePath = files_.File("font");
  settings.outputJSONMetrics = false;
  settings.outputBinaryMetrics = false;
  ASSERT_TRUE(converter_.Initialize(settings));
  platform::ScopedConsoleCapture console;
  EXPECT_TRUE(converter_.Convert());
  EXPECT_EQ(console.Output(), "Collecting character data...\nGenerating textures...\nOutputting metrics data...\n");
  // With the record of a set other than the usual one.
  EXPECT_EQ(FilesIn(files_.Path()), (std::set<std::string>{".font.outputs", "font_00.png"}));
}

TEST_F(FontConverterTest, ADamagedGlyphIsLeftOutLikeAMissingCharacter) {
  // Glyph 36 is the damaged one, and the warning expected below names "A" as its character. "A"
  // stands twice in the text file, yet one warning is expected.
  ConvertSettings settings = SettingsFor(files_.Write("damaged.ttf", WithDamagedGlyph(ReadFileBytes(kDejaVuSans), 36)));
  settings.textFiles = {files_.Write("chars.txt", "ABA\xE2\x82\xAC")};  // A, B, A, euro sign
  settings.outputBasePath = files_.File("font");
  ASSERT_TRUE(converter_.Initialize(settings));
  platform::ScopedConsoleCapture console;
  ASSERT_TRUE(converter_.Convert());
  EXPECT_EQ(console.Error(), "Warning: Failed to render U+0041(A): the character is left out.\n");

  // The binary metrics hold every other character of the ASCII set and the
  // euro sign, in code order: no record for "A".
  const std::string binary = ReadFileBytes(files_.File("font_metrics.bin"));
  std::vector<std::uint32_t> codes;
  // Records of 44 bytes follow a header of 32, and each starts with its code, low byte first. The
  // euro sign's bytes AC 20 give 0xAC | 0x20 << 8 = 0x20AC; the unsigned casts keep 0xAC from
  // turning negative where char is signed.
  for (std::size_t at = 32; at + 44 <= binary.size(); at += 44) {
    codes.push_back(static_cast<std::uint8_t>(binary[at]) | static_cast<std::uint8_t>(binary[at + 1]) << 8);
  }
  // Losing "A" and gaining the euro sign cancel out, so the count equals the size of the ASCII
  // set. The "B" in the text file adds no second record.
  ASSERT_EQ(codes.size(), 94u);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 'A'), 0);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 'B'), 1);
  EXPECT_EQ(codes.back(), 0x20ACu);
}

// Bitmap fonts keep the depth of their strikes in the monochrome mode: pages
// of 2-, 4- and 8-bit strikes hold gray levels in the gray mode but only
// transparent black and opaque white in the monochrome one.
TEST_F(FontConverterTest, MonochromePagesOfGrayBitmapFontsHoldOnlyZeroAnd255) {
  for (const char* depth : {"2", "4", "8"}) {
    for (const PixelMode mode : {PixelMode::GrayScale, PixelMode::Monochrome}) {
      const bool mono = mode == PixelMode::Monochrome;
      SCOPED_TRACE(std::string(depth) + (mono ? " bits, mono" : " bits, gray"));
      ConvertSettings settings = SettingsFor(std::string(ZEP_FUZZ_CORPUS_DIR) + "/font/tiny_gray" + depth + ".bdf");
      settings.fontSize = 8;
      settings.pixelMode = mode;
      // Mode and depth are both in the name, as in "mono2_00.png", so the six runs share the
      // directory without overwriting each other's pages.
      settings.outputBasePath = files_.File(std::string(mono ? "mono" : "gray") + depth);
      // Initialize works once per converter, so each combination gets its own instead of the
      // fixture's.
      FontConverter converter;
      platform::ScopedConsoleCapture quiet;
      ASSERT_TRUE(converter.Initialize(settings));
      ASSERT_TRUE(converter.Convert());
      const DecodedPng page = DecodePngAsRgba(settings.outputBasePath + "_00.png");
      ASSERT_TRUE(page.ok);
      std::set<std::uint8_t> alphas;
      // Pixels are four bytes in RGBA order, so starting at 3 and stepping by 4 visits just the
      // alpha values.
      for (std::size_t at = 3; at < page.pixels.size(); at += 4) alphas.insert(page.pixels[at]);
      if (mono) {
        // Equality also demands that both values occur, so a blank or fully opaque page fails.
        EXPECT_EQ(alphas, (std::set<std::uint8_t>{0, 255}));
      } else {
        // Two bits allow at most four levels, so the test asks only for a third value, which holds
        // for each depth.
        EXPECT_GT(alphas.size(), 2u);
      }
    }
  }
}

}  // namespace
}  // namespace zep
