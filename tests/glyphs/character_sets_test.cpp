/*
 * Pins down the contents and layout of the built-in character sets. Each set is decoded as UTF-8
 * into code points without its line feeds, then checked for size, order and repeats; the line
 * feeds are counted on the raw text.
 */
#include "glyphs/character_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "text/unicode_reader.h"

namespace zep {
namespace {

// Every code of a set, in order, line feeds left out.
std::vector<std::uint32_t> CodesOf(std::string_view set) {
  UnicodeReader reader;
  reader.AttachUtf8(set.data(), set.size());
  std::vector<std::uint32_t> codes;
  // Zero marks the end of the text, so a U+0000 inside a set would cut the list short.
  for (std::uint32_t code = reader.NextCodePoint(); code != 0; code = reader.NextCodePoint()) {
    if (code != '\n') codes.push_back(code);
  }
  return codes;
}

std::size_t DistinctCount(const std::vector<std::uint32_t>& codes) {
  return std::set<std::uint32_t>(codes.begin(), codes.end()).size();
}

TEST(CharacterSetsTest, EverySetStartsAndEndsWithALineFeed) {
  for (std::string_view set : {AsciiCharacters, HiraganaCharacters, KatakanaCharacters, JapaneseSymbols}) {
    // Reading the front or back of an empty view is undefined, so this check has to stop the test
    // first.
    ASSERT_GE(set.size(), 2u);
    EXPECT_EQ(set.front(), '\n');
    EXPECT_EQ(set.back(), '\n');
    // With no empty rows and a line feed at both ends, a set has one line feed more than it has
    // rows.
    EXPECT_EQ(set.find("\n\n"), std::string_view::npos);
  }
}

TEST(CharacterSetsTest, AsciiHoldsThePrintableCharactersButTheBackslash) {
  const std::vector<std::uint32_t> codes = CodesOf(AsciiCharacters);
  std::set<std::uint32_t> expected;
  for (std::uint32_t code = 0x20; code <= 0x7E; ++code) {
    if (code != '\\') expected.insert(code);
  }
  EXPECT_EQ(std::set<std::uint32_t>(codes.begin(), codes.end()), expected);
  EXPECT_EQ(expected.size(), 94u);
  // Six rows; the slash stands a second time where the backslash would.
  EXPECT_EQ(codes.size(), 95u);
  // The backslash is U+005C, 60 places after the space at U+0020, and 16 * 3 + 12 = 60.
  EXPECT_EQ(codes[16 * 3 + 12], static_cast<std::uint32_t>('/'));
  EXPECT_EQ(std::count(AsciiCharacters.begin(), AsciiCharacters.end(), '\n'), 7);
}

TEST(CharacterSetsTest, KanaSetsHold82CharactersInMatchingOrder) {
  const std::vector<std::uint32_t> hiragana = CodesOf(HiraganaCharacters);
  const std::vector<std::uint32_t> katakana = CodesOf(KatakanaCharacters);
  // The size must hold before going on, because the loop below indexes both lists with one
  // counter.
  ASSERT_EQ(hiragana.size(), 82u);
  EXPECT_EQ(DistinctCount(hiragana), 82u);
  ASSERT_EQ(katakana.size(), 82u);
  for (std::size_t i = 0; i < hiragana.size(); ++i) {
    EXPECT_GE(hiragana[i], 0x3041u);
    EXPECT_LE(hiragana[i], 0x3094u);
    // For example U+3042 pairs with U+30A2. As the hiragana are distinct, this also proves the
    // katakana distinct.
    EXPECT_EQ(katakana[i], hiragana[i] + 0x60) << i;  // the katakana block mirrors the hiragana block
  }
  const std::vector<std::uint32_t> firstRows{0x3042, 0x3044, 0x3046, 0x3048, 0x304A, 0x304B};
  EXPECT_TRUE(std::equal(firstRows.begin(), firstRows.end(), hiragana.begin()));
  const std::vector<std::uint32_t> lastRows{0x3083, 0x3085, 0x3087, 0x3090, 0x3091, 0x3094};
  EXPECT_TRUE(std::equal(lastRows.begin(), lastRows.end(), hiragana.end() - 6));
  // Neither the small tsu nor the small wa.
  for (std::uint32_t leftOut : {0x3063u, 0x308Eu}) {
    EXPECT_EQ(std::count(hiragana.begin(), hiragana.end(), leftOut), 0);
  }
  // 19 line feeds make 18 rows.
  EXPECT_EQ(std::count(HiraganaCharacters.begin(), HiraganaCharacters.end(), '\n'), 19);
  EXPECT_EQ(std::count(KatakanaCharacters.begin(), KatakanaCharacters.end(), '\n'), 19);
}

TEST(CharacterSetsTest, JapaneseSymbolsAreTheFourteenMarks) {
  // Compared as a list, so order and repeats count too. None of these codes lies in either kana
  // set, whose highest code is U+30F4, so the sizes simply add up when sets are combined.
  const std::vector<std::uint32_t> expected{0x3002, 0x3001, 0xFF01, 0xFF1F, 0x30FB, 0x2026, 0x300C,
                                            0x300D, 0xFF08, 0xFF09, 0x3000, 0x30FC, 0xFF0C, 0xFF0E};
  EXPECT_EQ(CodesOf(JapaneseSymbols), expected);
}

}  // namespace
}  // namespace zep
