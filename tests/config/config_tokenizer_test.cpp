/*
 * Gives single lines to TokenizeLine and compares the tokens that come back, in order, by kind, by
 * text and, for numbers, by value. The helpers Word, Int, Real and Section build the expected
 * tokens, so that a table row reads like the line it stands for. Two further tests cover the
 * limits: lines that must be refused, and the outermost values a 32-bit float can still hold.
 */
#include "config/config_tokenizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace zep {
namespace {

using Kind = ConfigTokenKind;

struct ExpectedToken {
  Kind kind;
  std::string text;
  std::int32_t integer = 0;  // for Integer
  float real = 0.0f;         // for Real
};

ExpectedToken Word(std::string text) { return {Kind::String, std::move(text)}; }
ExpectedToken Int(std::string text, std::int32_t value) { return {Kind::Integer, std::move(text), value}; }
ExpectedToken Real(std::string text, float value) { return {Kind::Real, std::move(text), 0, value}; }
ExpectedToken Section(std::string text) { return {Kind::Section, std::move(text)}; }
// Must stay above kTokenCases, which copies it: objects of one file are initialised in the order
// they are defined.
const ExpectedToken kEquals = {Kind::Equals, "="};

struct TokenCase {
  std::string line;
  std::vector<ExpectedToken> tokens;
};

// Digits with blanks and one dot stay a number even when the conversion stops early: in "1 .5" the
// dot makes it a Real, but the blank ends the digits, so its value is 1. The text of a number
// keeps its trailing blanks, whereas words and flags lose theirs: "No  " becomes No.
const TokenCase kTokenCases[] = {
    {"FontSize = 24", {Word("FontSize"), kEquals, Int("24", 24)}},
    {"FontSize = 24.7", {Word("FontSize"), kEquals, Real("24.7", 24.7f)}},
    {"FontSize = 24px", {Word("FontSize"), kEquals, Word("24px")}},
    // A comment after a number is part of the value, which makes it a word.
    {"FontSize = 24 # big", {Word("FontSize"), kEquals, Word("24 # big")}},
    {"NamePrefix = 12  ", {Word("NamePrefix"), kEquals, Int("12  ", 12)}},
    {"NamePrefix = abc  ", {Word("NamePrefix"), kEquals, Word("abc")}},
    {"key = a # note", {Word("key"), kEquals, Word("a # note")}},
    {"key = \"a\" # note", {Word("key"), kEquals, Word("a")}},
    {"key = \" a=#[ \"", {Word("key"), kEquals, Word(" a=#[ ")}},
    {"key = 1\"2[", {Word("key"), kEquals, Word("1\"2[")}},
    {"\tkey\t=\tvalue\t", {Word("key"), kEquals, Word("value")}},
    {"a=b=c", {Word("a"), kEquals, Word("b"), kEquals, Word("c")}},
    {"key = \xE3\x81\x82 \xF0\x9F\x98\x80", {Word("key"), kEquals, Word("\xE3\x81\x82 \xF0\x9F\x98\x80")}},
    // Booleans: words only, any letter case, text kept as written.
    {"YES", {Int("YES", 1)}},
    {"tRuE", {Int("tRuE", 1)}},
    {"No  ", {Int("No", 0)}},
    {"FALSE", {Int("FALSE", 0)}},
    {"on", {Word("on")}},
    {"\"Yes\"", {Word("Yes")}},
    {"yes please", {Word("yes please")}},
    // Numbers: the conversion stops at the first character that is no digit.
    {"1 2", {Int("1 2", 1)}},
    {"007", {Int("007", 7)}},
    {"-5", {Int("-5", -5)}},
    {"2147483647", {Int("2147483647", 2147483647)}},
    {"-2147483648", {Int("-2147483648", INT32_MIN)}},
    {std::string(1000, '0') + "1", {Int(std::string(1000, '0') + "1", 1)}},
    {"5.", {Real("5.", 5.0f)}},
    {"-.5", {Real("-.5", -0.5f)}},
    {"1 .5", {Real("1 .5", 1.0f)}},
    {"0.1 ", {Real("0.1 ", 0.1f)}},
    {"-0.0", {Real("-0.0", -0.0f)}},
    {"1.2.3", {Word("1.2.3")}},
    {"-x", {Word("-x")}},
    {"12 [x]", {Word("12 [x]")}},
    {"12  = 3", {Int("12  ", 12), kEquals, Int("3", 3)}},
    // Sections.
    {"[Fonts]", {Section("Fonts")}},
    {"[]", {Section("")}},
    {"[ a b ]x", {Section(" a b "), Word("x")}},
    {"[a]]", {Section("a"), Word("]")}},
    // Nothing.
    {"# comment = [x", {}},
    {" \t ", {}},
    {"k # = v", {Word("k #"), kEquals, Word("v")}},
};

TEST(ConfigParserTokenize, SplitsLinesIntoTypedTokens) {
  for (const TokenCase& c : kTokenCases) {
    SCOPED_TRACE(c.line);
    std::vector<ConfigToken> tokens;
    ASSERT_TRUE(TokenizeLine(c.line, tokens));
    // Stops here on a wrong count, because the loop below indexes both lists with the same i.
    ASSERT_EQ(tokens.size(), c.tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      const ExpectedToken& expected = c.tokens[i];
      EXPECT_EQ(tokens[i].kind, expected.kind) << "token " << i;
      EXPECT_EQ(tokens[i].text, expected.text) << "token " << i;
      if (expected.kind == Kind::Integer) {
        EXPECT_EQ(tokens[i].IntegerValue(), expected.integer);
      } else if (expected.kind == Kind::Real) {
        EXPECT_EQ(tokens[i].RealValue(), expected.real);
        // -0.0f equals 0.0f in a comparison, so the sign is checked apart.
        EXPECT_EQ(std::signbit(tokens[i].RealValue()), std::signbit(expected.real));
      } else {
        EXPECT_EQ(tokens[i].number, 0u);
      }
    }
  }
}

// The row that rounds up has a whole part exactly halfway between 2^128 - 2^104, the largest
// float, and 2^128; a tie goes to the even side, which here is past the range.
TEST(ConfigParserTokenize, RejectsUnclosedDelimitersAndNumbersItCannotHold) {
  const std::string cases[] = {
      "key = \"abc", "\"", "[abc", "[", "key = [",
      // No number to read at all.
      "-", "- 5", "-.", "-. ", "- .5",
      // Outside 32 bits.
      "2147483648", "-2147483649", "99999999999999999999999999999999", std::string(40, '9') + ".0",
      "340282356779733661637539395458142568448.0",  // rounds up past the largest float
      "0." + std::string(50, '0') + "1",            // rounds to zero
  };
  for (const std::string& line : cases) {
    std::vector<ConfigToken> tokens;
    EXPECT_FALSE(TokenizeLine(line, tokens)) << line;
  }
}

// The first row is the largest float written out in full. The second lies nearest to 2^-149, the
// smallest float above zero, so it must be kept and not be refused like a number that rounds to
// zero.
TEST(ConfigParserTokenize, AcceptsTheFloatRangeEnds) {
  const struct {
    std::string line;
    float value;
  } cases[] = {
      {"340282346638528859811704183484516925440.0", 3.40282346638528859811704183484516925440e38f},
      {"0.000000000000000000000000000000000000000000001", 1.4e-45f},  // smallest subnormal
  };
  for (const auto& c : cases) {
    std::vector<ConfigToken> tokens;
    ASSERT_TRUE(TokenizeLine(c.line, tokens)) << c.line;
    EXPECT_EQ(tokens.at(0).RealValue(), c.value);
  }
}

}  // namespace
}  // namespace zep
