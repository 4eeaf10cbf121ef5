// The CharacterRanges value: what reads as ranges and which item is named
// when one does not.
#include "config/character_ranges.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zep {
namespace {

using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Ranges Pairs(const std::vector<CodeRange>& ranges) {
  Ranges pairs;
  for (const CodeRange& range : ranges) pairs.emplace_back(range.first, range.last);
  return pairs;
}

TEST(CharacterRanges, ReadsItemsWithBlanksAndEitherCase) {
  struct Case {
    std::string text;
    Ranges ranges;
  };
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"U+20AC", {{0x20AC, 0x20AC}}},
      {"U+0020-U+007E, U+3000 - U+303F,u+4e00-u+9fff", {{0x20, 0x7E}, {0x3000, 0x303F}, {0x4E00, 0x9FFF}}},
      {"U+0-U+10FFFF", {{0, 0x10FFFF}}},
      {"U+41-U+41", {{0x41, 0x41}}},
      {"U+0041-U+0043, U+0042", {{0x41, 0x43}, {0x42, 0x42}}},  // overlaps are allowed
  };
  for (const Case& c : cases) {
    std::vector<CodeRange> ranges;
    std::string badItem;
    EXPECT_TRUE(ParseCharacterRanges(c.text, ranges, badItem)) << c.text;
    EXPECT_EQ(Pairs(ranges), c.ranges) << c.text;
  }
}

TEST(CharacterRanges, NamesTheFirstItemThatDoesNotRead) {
  struct Case {
    std::string text;
    std::string badItem;
  };
  const Case cases[] = {
      {"U+9FFF-U+4E00", "U+9FFF-U+4E00"},    // backwards
      {"U+0020, U+110000", "U+110000"},      // past the last code point
      {"U+0000041", "U+0000041"},            // seven digits
      {"U+", "U+"},                          // no digits
      {"0x41", "0x41"},                      // another notation
      {"U+41-", "U+41-"},                    // half a range
      {"U+41-U+42-U+43", "U+41-U+42-U+43"},  // three ends
      {"U+41,,U+42", ""},                    // an empty item
      {"U+41,", ""},                         // a comma at the end
      {"U+ 41", "U+ 41"},                    // a blank inside a code point
      {"U+-41", "U+-41"},
      {"U+4G", "U+4G"},
  };
  for (const Case& c : cases) {
    std::vector<CodeRange> ranges;
    std::string badItem = "unchanged";
    EXPECT_FALSE(ParseCharacterRanges(c.text, ranges, badItem)) << c.text;
    EXPECT_EQ(badItem, c.badItem) << c.text;
  }
}

}  // namespace
}  // namespace zep
