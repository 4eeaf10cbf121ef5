#include "glyphs/collection_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "font/font_loading.h"
#include "font/freetype_face.h"
#include "glyphs/character_collection.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

using testing::kDejaVuSans;
using testing::kIpaGothic;

// DejaVu Sans as the main font, IPAGothic as its fallback, at 16 pixels.
struct TwoFonts {
  FontFace main;
  std::vector<FontFace> fallbacks;

  TwoFonts() : fallbacks(1) {
    EXPECT_TRUE(LoadFontFace(kDejaVuSans, 16, main));
    EXPECT_TRUE(LoadFontFace(kIpaGothic, 16, fallbacks[0]));
  }
};

// Every code of `ranges` (U+0020 up, no surrogates) either font maps, as
// FreeType's own character map lookup finds them one by one.
std::vector<CodeRange> MappedOneByOne(const std::vector<CodeRange>& ranges, const TwoFonts& fonts) {
  std::vector<std::uint32_t> codes;
  const FT_Face main = FreeTypeAccess::FaceOf(fonts.main);
  const FT_Face fallback = FreeTypeAccess::FaceOf(fonts.fallbacks[0]);
  for (std::uint32_t code = 0x20; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;
    bool inRanges = false;
    for (const CodeRange& range : ranges) inRanges = inRanges || (range.first <= code && code <= range.last);
    if (inRanges && (FT_Get_Char_Index(main, code) != 0 || FT_Get_Char_Index(fallback, code) != 0)) {
      codes.push_back(code);
    }
  }
  return RangesOfCodes(codes);
}

// Ranges as pairs of first and last code, for comparing and printing.
std::vector<std::pair<std::uint32_t, std::uint32_t>> Pairs(const std::vector<CodeRange>& ranges) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  for (const CodeRange& range : ranges) pairs.emplace_back(range.first, range.last);
  return pairs;
}

// The workers look the codes up a stretch of 16,384 at a time: ranges that
// start or end at a stretch's edge, lie in the last stretch alone, overlap
// or cover the whole code space give what looking up every code gives, on
// any number of workers.
TEST(RangesSomeFontMaps, FindWhatLookingUpEachCodeFinds) {
  const TwoFonts fonts;
  const std::vector<std::vector<CodeRange>> cases = {
      {{0x20, 0x10FFFF}},
      {{0x3FF0, 0x4010}},                    // across the first stretch's end
      {{0x41, 0x5A}, {0x4E00, 0x4E10}},      // the last range a stretch of its own
      {{0x4E00, 0x4FFF}, {0x4000, 0x4E05}},  // overlapping, out of order
      {{0x7FFF, 0x7FFF}, {0x8000, 0x8000}},  // one code each side of an edge
      {{0x10FFF0, 0x10FFFF}},                // the last stretch of the code space alone
      {{0x0, 0x1F}},                         // nothing the collection reads
  };
  for (const std::vector<CodeRange>& ranges : cases) {
    const auto expected = Pairs(MappedOneByOne(ranges, fonts));
    for (const unsigned workers : {1u, 2u, 4u}) {
      SCOPED_TRACE(std::to_string(ranges.front().first) + " on " + std::to_string(workers));
      WorkerFontPool pool(fonts.main, fonts.fallbacks, workers, 16, GlyphStyle{}, PageLimit{});
      EXPECT_EQ(Pairs(RangesSomeFontMaps(ranges, pool)), expected);
    }
  }
}

// What worker 0 finds measured after measuring ahead on three workers is
// what a rasterizer of its own measures, font by font, for codes of both
// fonts, of neither, and of a glyph with no pixels.
TEST(MeasureAhead, Worker0FindsWhatItWouldMeasure) {
  const TwoFonts fonts;
  std::vector<std::uint32_t> codes;
  for (std::uint32_t code = 0x20; code < 0x180; ++code) codes.push_back(code);
  for (std::uint32_t code = 0x4E00; code < 0x4E80; ++code) codes.push_back(code);
  codes.push_back(0xE000);  // a private use code neither font maps
  WorkerFontPool pool(fonts.main, fonts.fallbacks, 3, 16, GlyphStyle{}, PageLimit{});
  // Which worker takes which batch depends on timing; whatever each took,
  // worker 0 must end up with it.
  MeasureAhead(codes, pool);
  std::vector<GlyphRasterizer> own;
  own.emplace_back(fonts.main, GlyphStyle{});
  own.emplace_back(fonts.fallbacks[0], GlyphStyle{});
  std::vector<GlyphRasterizer>& collecting = pool.RasterizersOf(0);
  for (const std::uint32_t code : codes) {
    GlyphMetrics ahead;
    GlyphMetrics direct;
    std::size_t aheadFont = 9;
    std::size_t directFont = 9;
    ASSERT_EQ(MeasureInFirstFont(collecting, code, ahead, aheadFont), MeasureInFirstFont(own, code, direct, directFont))
        << code;
    EXPECT_EQ(aheadFont, directFont) << code;
    EXPECT_EQ(ahead.width, direct.width) << code;
    EXPECT_EQ(ahead.height, direct.height) << code;
    EXPECT_EQ(ahead.advance, direct.advance) << code;
    EXPECT_EQ(ahead.bearingX, direct.bearingX) << code;
    EXPECT_EQ(ahead.bearingY, direct.bearingY) << code;
  }
}

}  // namespace
}  // namespace zep
