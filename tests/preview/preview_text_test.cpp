#include "preview/preview_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zep {
namespace {

// The items of a text written as one letter each: a character as itself,
// '|' for a line end, '!' for an invalid code and '0' for U+0000; reading
// stops after End or a fault.
std::string ItemsOf(const std::string& bytes) {
  PreviewTextReader reader(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  std::string items;
  for (;;) {
    const PreviewTextStep step = reader.Next();
    switch (step.item) {
      case PreviewTextItem::Character:
        items += static_cast<char>(step.code);
        break;
      case PreviewTextItem::LineEnd:
        items += '|';
        break;
      case PreviewTextItem::End:
        return items;
      case PreviewTextItem::InvalidCode:
        return items + '!';
      case PreviewTextItem::NulCharacter:
        return items + '0';
    }
  }
}

TEST(PreviewText, LinesControlCodesAndFaults) {
  struct Case {
    std::string bytes;
    std::string items;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"", ""},
      {"AB", "AB"},
      {"A\nB", "A|B"},
      {"A\r\nB", "A|B"},
      {"A\rB", "A|B"},
      {"A\n", "A|"},       // the caller starts no line after a final line end
      {"A\n\rB", "A||B"},  // LF then CR are two line ends
      {"A\r\r\nB", "A||B"},
      {"A\r\t\nB", "A||B"},      // CR and LF pair only when adjacent
      {"\tA\x01 B\x1F", "A B"},  // control codes are skipped, the space is a character
      {"A\x7F", "A\x7F"},
      {"A\0B"s, "A0"},
      {"A\x80"
       "B",
       "A!"},
      {"\xEF\xBB\xBF"
       "A\r\n",
       "A|"},
      {"\xFF\xFE"
       "A\0\r\0\n\0B\0"s,
       "A|B"},  // UTF-16 LE
      {"\xFF\xFE"
       "A\0B"s,
       "A!"},  // truncated last unit
      {"\xFF\xFE\0\0"
       "A\0\0\0\0\0\0\0"s,
       "A0"},  // UTF-32 LE with U+0000
  };
  for (const Case& test : cases) EXPECT_EQ(ItemsOf(test.bytes), test.items) << test.bytes;
}

TEST(PreviewText, FaultsCarryTheirValueAndOffsetAndRepeat) {
  struct Case {
    std::string bytes;
    PreviewTextItem item;
    std::uint32_t code;
    std::uint64_t byteOffset;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"AB\n\x80", PreviewTextItem::InvalidCode, 0x80, 3},
      {"\xE3\x81\x82\xFF", PreviewTextItem::InvalidCode, 0xFF, 3},
      {"\xFF\xFE"
       "A\0B"s,
       PreviewTextItem::InvalidCode, 0, 4},
      {"AB\0"s, PreviewTextItem::NulCharacter, 0, 2},
      {"AB", PreviewTextItem::End, 0, 2},
  };
  for (const Case& test : cases) {
    PreviewTextReader reader(std::vector<std::uint8_t>(test.bytes.begin(), test.bytes.end()));
    PreviewTextStep step = reader.Next();
    while (step.item == PreviewTextItem::Character || step.item == PreviewTextItem::LineEnd) step = reader.Next();
    for (int again = 0; again < 2; ++again, step = reader.Next()) {
      EXPECT_EQ(step.item, test.item) << test.bytes;
      EXPECT_EQ(step.code, test.code) << test.bytes;
      EXPECT_EQ(step.byteOffset, test.byteOffset) << test.bytes;
    }
  }
}

}  // namespace
}  // namespace zep
