/*
 * Runs CollectCharacters against real font faces and checks the records it builds. The helper
 * Collect opens a sized face, puts a GlyphRasterizer behind a measuring callback, captures the
 * console and hands back table, sorted list, greatest height and error text as one value. The
 * tests vary the request, the font and the pixel mode, and compare with figures that hold for one
 * font at one size, so changing either means measuring again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "glyphs/character_collection.h"
#include "glyphs/glyph_rasterizer.h"
#include "platform/console.h"
#include "platform/file_reading.h"
#include "tests/support/sized_face.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

using testing::BitmapFont;
using testing::kDejaVuSans;
using testing::kIpaGothic;
using testing::TempDirectory;

// What a collection measured with a real face gave.
struct Collected {
  bool ok = false;
  CharacterTable table;
  std::vector<CharacterInfo> sorted;
  // Greatest glyph height before rounding to cells: the tests compare it with height, not
  // textureHeight.
  std::uint32_t maxHeight = 0;
  // Captured error stream; it can hold warnings even when ok is true.
  std::string error;
};

// A request for the ASCII set in cells aligned to 2, as a configuration that
// sets nothing else asks.
CollectionRequest AsciiRequest() {
  CollectionRequest request;
  request.ascii = true;
  request.alignmentSize = 2;
  return request;
}

Collected Collect(const std::string& fontPath, const CollectionRequest& request, std::int32_t pixelSize = 32,
                  PixelMode mode = PixelMode::GrayScale) {
  const FontFace face = testing::OpenSizedFace(fontPath, pixelSize);
  GlyphRasterizer rasterizer(face, mode);
  // The callback holds the rasterizer by reference, so it must not be kept beyond this function.
  const MeasureGlyph measure = [&rasterizer](std::uint32_t code, GlyphMetrics& metrics) {
    return rasterizer.Measure(code, metrics);
  };
  Collected result;
  // Must exist before CollectCharacters runs, or its warnings would miss result.error.
  platform::ScopedConsoleCapture console;
  result.ok = CollectCharacters(request, measure, result.table, result.sorted, result.maxHeight);
  result.error = console.Error();
  return result;
}

TEST(MeasuredCollection, AsciiSetGivesMeasuredRecords) {
  const Collected result = Collect(kDejaVuSans, AsciiRequest());  // 32 pixels, gray, cells aligned to 2
  ASSERT_TRUE(result.ok);
  const CharacterTable& table = result.table;
  // 0x20 to 0x7E is 95 codes; the backslash is left out, which leaves 94.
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
  // The cell is the next multiple of 2 strictly above the glyph size: 22 and 23 both give 24, and
  // the empty space glyph gives 2, not 0.
  EXPECT_EQ(a.textureWidth, 24u);
  EXPECT_EQ(a.textureHeight, 24u);
  // Only occurrences in text files count as uses; membership in a requested set does not.
  EXPECT_EQ(a.useCount, 0u);
  const CharacterInfo& space = table.at(' ');
  EXPECT_EQ(space.width, 0u);
  EXPECT_EQ(space.height, 0u);
  EXPECT_EQ(space.advance, 10u);
  EXPECT_EQ(space.textureWidth, 2u);
  EXPECT_EQ(space.textureHeight, 2u);

  ASSERT_EQ(result.sorted.size(), 94u);
  EXPECT_EQ(result.sorted.front().code, 0x20u);
  // Found anew from the table, so that maxHeight and the end of the sorted list are checked
  // against an independent value.
  std::uint32_t tallest = 0;
  for (const auto& record : table) tallest = std::max(tallest, record.second.height);
  EXPECT_EQ(result.maxHeight, tallest);
  EXPECT_EQ(result.sorted.back().height, tallest);
}

TEST(MeasuredCollection, KanaSetsAndTextFilesComeFromAJapaneseFont) {
  TempDirectory files;
  CollectionRequest request = AsciiRequest();
  request.ascii = false;
  request.hiragana = true;
  request.katakana = true;
  request.textFiles = {files.Write("chars.txt", "\xE3\x81\x82\xE3\x81\x82\xE6\xBC\xA2")};  // two hiragana a, one kanji
  const Collected result = Collect(kIpaGothic, request);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.error, "");
  // U+3042 is already in the hiragana set, so the text raises its use count without adding a
  // record; the kanji supplies the final 1.
  EXPECT_EQ(result.table.size(), 82u + 82u + 14u + 1u);
  EXPECT_EQ(result.table.at(0x3042).useCount, 2u);
  EXPECT_EQ(result.table.at(0x6F22).useCount, 1u);
  EXPECT_GT(result.table.at(0x30A2).height, 0u);
}

TEST(MeasuredCollection, CharactersTheFontLacksAreWarnedAbout) {
  TempDirectory files;
  CollectionRequest request = AsciiRequest();
  request.ascii = false;
  // The literal is split because a hex escape takes as many hex digits as follow: joined, the last
  // A would become part of \xA2.
  request.textFiles = {files.Write("chars.txt",
                                   "A\xE6\xBC\xA2"
                                   "A")};
  const Collected result = Collect(kDejaVuSans, request);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.error, "Warning: Detected undefined character: U+6F22(\xE6\xBC\xA2)\n");
  // The missing kanji gets a warning but no record, and the collection still succeeds.
  EXPECT_EQ(result.table.size(), 1u);
  EXPECT_EQ(result.table.at('A').useCount, 2u);
}

TEST(MeasuredCollection, BitmapStrikeIsMeasuredInEitherMode) {
  TempDirectory files;
  const std::string font = files.Write("strike.bdf", BitmapFont(true));
  for (PixelMode mode : {PixelMode::GrayScale, PixelMode::Monochrome}) {
    const Collected result = Collect(font, AsciiRequest(), 16, mode);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.table.size(), 2u);  // of the ASCII set, only what the strike holds
    const CharacterInfo& a = result.table.at('A');
    EXPECT_EQ(a.width, 10u);
    EXPECT_EQ(a.height, 3u);
    EXPECT_EQ(a.advance, 8u);
    // With the top 2 rows above the baseline and 3 rows in all, one row lies below it.
    EXPECT_EQ(a.bearingY, 2);
    EXPECT_EQ(result.maxHeight, 3u);
  }
}

}  // namespace
}  // namespace zep
