// Previews of real bakes: the tool bakes a font, the preview is drawn from
// the pages and metrics it wrote, and an independent composition of the same
// files (tests/support/preview_composer) must agree pixel for pixel.

#include <ft2build.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include FT_FREETYPE_H

#include "preview/preview_image.h"
#include "tests/support/preview_composer.h"
#include "tests/support/reference_face.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"
#include "text/unicode_reader.h"
#include "texture/png_reader.h"

namespace zep {
namespace {

using testing::ComposedPreview;
using testing::PreviewRequest;
using testing::TempDirectory;

// Ascender and line height as FreeType gives them at a pixel size, and the
// characters of `text` the font lacks, in order of first occurrence.
struct FaceFacts {
  std::int32_t ascender = 0;
  std::int32_t lineHeight = 0;
  std::vector<std::uint32_t> lacking;
};

// A face that cannot be opened gives zeros and an empty list, which the caller's check for a line
// height above 0 turns into a failed test.
FaceFacts FactsOf(const std::string& fontPath, FT_UInt pixelSize, const std::vector<std::u32string>& lines) {
  FaceFacts facts;
  const testing::ReferenceFace font = testing::OpenReferenceFace(fontPath, pixelSize);
  const FT_Face face = font.face.get();
  if (face == nullptr) return facts;
  // FreeType's size metrics are 26.6 fixed point, 64 units to a pixel, so an ascender of 1920
  // becomes 30.
  facts.ascender = static_cast<std::int32_t>(face->size->metrics.ascender / 64);
  facts.lineHeight = static_cast<std::int32_t>(face->size->metrics.height / 64);
  std::set<std::uint32_t> seen;
  for (const std::u32string& line : lines) {
    for (char32_t c : line) {
      // Control characters such as the tab are not looked up, since they are not expected among
      // the missing ones. Glyph index 0 is FreeType's answer for a character without a glyph. The
      // insertion into `seen` succeeds just the first time, so a repeated character is listed
      // once, at its first place in the text; the test compares this list with the preview's,
      // order included.
      if (c >= 0x20 && FT_Get_Char_Index(face, c) == 0 && seen.insert(c).second) facts.lacking.push_back(c);
    }
  }
  return facts;
}

// The line end follows the last line too, so the bytes end with one and no extra empty line is
// meant by it.
std::string Utf8Text(const std::vector<std::u32string>& lines, const std::string& lineEnd) {
  std::string bytes;
  for (const std::u32string& line : lines) {
    for (char32_t c : line) bytes += EncodeUtf8(c);
    bytes += lineEnd;
  }
  return bytes;
}

// UTF-16 little endian with its byte-order mark.
std::string Utf16Text(const std::vector<std::u32string>& lines, const std::string& lineEnd) {
  std::string bytes = "\xFF\xFE";
  // Appends one 16-bit unit, low byte first: 0x3042 becomes the bytes 42 30.
  auto unit = [&bytes](std::uint32_t u) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  };
  for (const std::u32string& line : lines) {
    // The line end is widened byte by byte, which is right as long as it is ASCII.
    for (char32_t c : line + std::u32string(lineEnd.begin(), lineEnd.end())) {
      if (c < 0x10000) {
        unit(c);
      } else {
        // Characters past 0xFFFF become a surrogate pair. U+1F600 less 0x10000 is 0xF600: its
        // upper bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
        unit(0xD800 + ((c - 0x10000) >> 10));
        unit(0xDC00 + ((c - 0x10000) & 0x3FF));
      }
    }
  }
  return bytes;
}

struct BakeCase {
  // Serves as the output name prefix and as the test's name suffix, so it must be unique and hold
  // just letters, digits and underscores.
  std::string name;
  std::string fontPath;
  std::uint32_t fontSize;
  testing::ConfigSettings settings;  // besides font, size, output and text
  std::vector<std::u32string> lines;
  // Chooses the line end along with the encoding: UTF-16 text is written with LF, UTF-8 text with
  // CR LF.
  bool utf16;
  // Handed straight to the preview and the composer; the bake's configuration does not receive
  // these pairs.
  std::vector<KerningPair> kerning;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const BakeCase& bake, std::ostream* stream) { *stream << bake.name; }

// Runs the tool on the case with the preview text as its text file (quiet
// about characters the font lacks) and returns the base path of its outputs.
std::string Bake(const TempDirectory& directory, const BakeCase& bake) {
  const std::string text = bake.utf16 ? Utf16Text(bake.lines, "\n") : Utf8Text(bake.lines, "\r\n");
  directory.Write("preview.txt", text);
  std::filesystem::create_directory(directory.File("out"));
  std::string config = "FontPath = \"" + bake.fontPath + "\"\nFontSize = " + std::to_string(bake.fontSize) +
                       "\nOutputPath = out\nNamePrefix = " + bake.name + "\nTextFiles = !preview.txt\n";
  config += testing::ConfigText(bake.settings);
  directory.Write("test.config", config);
  const testing::ToolRun run = testing::RunTool({"test.config"}, {{"LANG", "en_US.UTF-8"}}, directory.Path());
  // ASSERT_ macros need a function returning void, so a failed run is recorded here with the
  // tool's error text and the test goes on.
  EXPECT_EQ(run.exitStatus, 0) << run.error;
  return directory.File("out/" + bake.name);
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
  const std::string bytes = testing::ReadFileBytes(path);
  return {bytes.begin(), bytes.end()};
}

// A failed ASSERT_ leaves just this function; the calling test continues with its next statement.
void ExpectSamePixels(const RgbImage& drawn, const ComposedPreview& composed) {
  ASSERT_TRUE(composed.ok);
  // Sizes are compared first because the loop takes its offsets from the composed pixels and reads
  // the drawn ones at the same places.
  ASSERT_EQ(drawn.width, composed.width);
  ASSERT_EQ(drawn.height, composed.height);
  std::size_t differing = 0;
  for (std::size_t at = 0; at < composed.pixels.size(); at += 3) {
    if (std::equal(composed.pixels.begin() + at, composed.pixels.begin() + at + 3, drawn.pixels.begin() + at)) {
      continue;
    }
    // Only the first difference is described, the rest are counted. At width 100, offset 750 is
    // pixel 250, that is (50, 2). The unary plus prints a channel as a number, not as a character.
    if (differing++ == 0) {
      ADD_FAILURE() << "pixel (" << at / 3 % drawn.width << ", " << at / 3 / drawn.width << ") is ("
                    << +drawn.pixels[at] << ", " << +drawn.pixels[at + 1] << ", " << +drawn.pixels[at + 2]
                    << "), composed (" << +composed.pixels[at] << ", " << +composed.pixels[at + 1] << ", "
                    << +composed.pixels[at + 2] << ")";
    }
  }
  EXPECT_EQ(differing, 0u) << "differing pixels";
}

class PreviewOfRealBake : public ::testing::TestWithParam<BakeCase> {};

TEST_P(PreviewOfRealBake, MatchesAnIndependentCompositionWithAndWithoutKerning) {
  const BakeCase& bake = GetParam();
  TempDirectory directory;
  const std::string base = Bake(directory, bake);
  const FaceFacts facts = FactsOf(bake.fontPath, bake.fontSize, bake.lines);
  ASSERT_GT(facts.lineHeight, 0);
  ASSERT_FALSE(facts.lacking.empty());  // the text holds characters the bake lacks

  const CharacterTable characters = testing::CharactersFromJsonFile(base + "_metrics.json");
  const std::vector<std::uint8_t> text = FileBytes(directory.File("preview.txt"));
  const PreviewMetrics metrics{static_cast<std::uint32_t>(facts.ascender), static_cast<std::uint32_t>(facts.lineHeight),
                               bake.fontSize};
  std::vector<RgbImage> previews;
  // The first round draws without kerning, the second with the case's pairs, so previews[0] and
  // previews[1] differ in nothing else.
  for (const std::vector<KerningPair>& kerning : {std::vector<KerningPair>{}, bake.kerning}) {
    SCOPED_TRACE(kerning.size());
    // Fresh for each round, so that one load per page is checked for each drawing by itself.
    std::map<std::uint32_t, int> loads;
    const LoadPage loadPage = [&](std::uint32_t page, RgbaImage& image) {
      ++loads[page];
      return ReadPngFile(testing::PageFileName(base, page), image);
    };
    PreviewResult result = DrawPreview(text, characters, kerning, metrics, loadPage);
    ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn);
    EXPECT_EQ(result.missingCharacters, facts.lacking);
    EXPECT_GE(loads.size(), 2u);  // the text spans several pages
    for (const auto& [page, count] : loads) EXPECT_EQ(count, 1) << "page " << page;

    // The composer gets the lines as code points while DrawPreview got the encoded file, so a
    // mistake in decoding or in splitting lines also shows as differing pixels.
    const PreviewRequest request{bake.lines, facts.ascender, facts.lineHeight, static_cast<std::int32_t>(bake.fontSize),
                                 kerning};
    ExpectSamePixels(result.image, testing::ComposePreview(base + "_metrics.json", base, request));
    previews.push_back(std::move(result.image));
  }
  // Needed besides the comparisons above: if both sides ignored the pairs, they would still agree
  // with each other.
  EXPECT_NE(previews[0].pixels, previews[1].pixels);  // the kerning pairs took effect
}

// Every kerning pair stands side by side within a line of its own case; a changed text must keep
// at least one, or the two previews come out alike. The small pages make the text span several,
// which the test requires, and the last line of the second case holds a character that needs a
// surrogate pair.
INSTANTIATE_TEST_SUITE_P(
    Fonts, PreviewOfRealBake,
    ::testing::Values(BakeCase{"dejavu",
                               testing::kDejaVuSans,
                               32,
                               {{"PalletWidth", "160"}, {"PalletHeight", "128"}, {"AlignmentSize", "4"}},
                               {U"AVATAR Wave, To yj.", U"\tThe quick brown fox, 漢字!", U"Àg|{} 0123 õü"},
                               false,
                               {{'A', 'V', -3}, {'V', 'A', -3}, {'W', 'a', -2}, {'T', 'o', -4}, {'y', 'j', 2}}},
                      BakeCase{"ipagothic",
                               testing::kIpaGothic,
                               24,
                               {{"PalletWidth", "128"},
                                {"PalletHeight", "128"},
                                {"AlignmentSize", "2"},
                                {"AppendAsciiCharacter", "No"},
                                {"AppendHiragana", "Yes"}},
                               {U"日本語のテキスト、かなとカナ。", U"「プレビュー」は基線に沿う",
                                U"ABC xyz ー！？ \U0001F600"},
                               true,
                               {{U'カ', U'ナ', -5}, {U'「', U'プ', -3}, {U'A', U'B', 4}}}),
    [](const ::testing::TestParamInfo<BakeCase>& test) { return test.param.name; });

}  // namespace
}  // namespace zep
