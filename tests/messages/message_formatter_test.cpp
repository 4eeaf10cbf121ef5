/*
 * Pins down the placeholder language of FormatMessage by comparing whole output strings, so fill,
 * sign, digits and error markers are checked together. One table of format, arguments and expected
 * text drives a parameterised suite; two plain suites cover the length cap and digit grouping. The
 * table expects a point as decimal mark and no thousands separator, while the locale test installs
 * its own separators.
 */
#include "messages/message_formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/locale.h"

namespace zep {
namespace {

using A = FormatArgument;

// Sets the type number directly instead of going through a factory such as A::Unsigned. The table
// passes 0 and 7, and both have to print as N/A.
FormatArgument Tagged(std::int32_t tag) {
  FormatArgument argument;
  argument.type = static_cast<FormatArgumentType>(tag);
  return argument;
}

struct FormatCase {
  const char* format;
  FormatArgumentList arguments;
  std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing parameter
// would be printed as the raw bytes of the struct.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.format; }

class FormatMessageTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatMessageTest, Expands) {
  const FormatCase& c = GetParam();
  EXPECT_EQ(FormatMessage(c.format, c.arguments), c.expected) << "format: " << c.format;
}

// Rows that look alike differ in one rule. {1}{} prints argument 1 twice and {~}{} argument 0
// twice. The character after f is the fill even when it is a brace, so {f}>3} pads a to }}a.
// Padding goes before the sign, giving 00-5, and a width does not cut longer text. Hexadecimal
// ignores sign, grouping and precision and prints the bits, so -1 becomes sixteen F digits and
// 1.0f becomes 3F800000. Precision 0 cuts 2.5 to 2. with the point kept.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, FormatMessageTest,
    ::testing::Values(
        FormatCase{"U+{f0>4X}", {A::Unsigned(0x41)}, "U+0041"},
        FormatCase{"U+{f0>4X}", {A::Unsigned(0x1F600)}, "U+1F600"},
        FormatCase{"U+{X}: width {}: height {}",
                   {A::Unsigned(0x3042), A::Unsigned(24), A::Unsigned(30)},
                   "U+3042: width 24: height 30"},
        FormatCase{"{x4}", {A::Unsigned(255)}, "00ff"}, FormatCase{"{X}", {A::Unsigned(255)}, "FF"},
        FormatCase{"{0:X}", {A::Unsigned(255)}, "FF"}, FormatCase{"{}{}", {A::String("a")}, "a<!OOR!>"},
        FormatCase{"[{>6}]", {}, "[<!OOR!>]"}, FormatCase{"{1}{0}", {A::String("a"), A::String("b")}, "ba"},
        FormatCase{"{1}{}", {A::String("a"), A::String("b")}, "bb"},
        FormatCase{"{~}{}", {A::String("a"), A::String("b")}, "aa"}, FormatCase{"{{}", {}, "{}"},
        FormatCase{"a}b", {}, "a}b"}, FormatCase{"}}", {}, "}}"}, FormatCase{"{abc", {}, "{abc"},
        FormatCase{"{f", {}, "{f"}, FormatCase{"x{0", {A::String("a")}, "x{0"},
        FormatCase{"{ff}", {A::String("a")}, "a"}, FormatCase{"{f}>3}", {A::String("a")}, "}}a"},
        FormatCase{"{>6}|{<6}|", {A::Unsigned(42), A::String("ab")}, "    42|ab    |"},
        FormatCase{"{f0>4}", {A::Signed(-5)}, "00-5"}, FormatCase{"{>2}", {A::String("long")}, "long"},
        FormatCase{"{+}", {A::Unsigned(0)}, "+0"}, FormatCase{"{+}", {A::Signed(-7)}, "-7"},
        FormatCase{"{}", {A::Signed(std::numeric_limits<std::int64_t>::min())}, "-9223372036854775808"},
        FormatCase{"{}", {A::Unsigned(std::numeric_limits<std::uint64_t>::max())}, "18446744073709551615"},
        FormatCase{"{X}", {A::Signed(-1)}, "FFFFFFFFFFFFFFFF"}, FormatCase{"{+,.3X}", {A::Unsigned(0xAB)}, "AB"},
        FormatCase{"{}", {A::Boolean(true)}, "TRUE"}, FormatCase{"{}", {A::Boolean(false)}, "FALSE"},
        FormatCase{"{}", {Tagged(7)}, "N/A"}, FormatCase{"{}", {Tagged(0)}, "N/A"},
        FormatCase{"{.3}", {A::String("abcdef")}, "abcdef"}, FormatCase{"{}", {A::Float(2.5f)}, "2.5"},
        FormatCase{"{.3}", {A::Float(2.5f)}, "2.500"}, FormatCase{"{.0}", {A::Float(2.5f)}, "2."},
        FormatCase{"{.}", {A::Float(2.5f)}, "2.5"}, FormatCase{"{}", {A::Float(-0.25f)}, "-0.25"},
        FormatCase{"{}", {A::Float(1.0f)}, "1.0"}, FormatCase{"{+}", {A::Float(0.5f)}, "+0.5"},
        FormatCase{"{}", {A::Float(0.1f)}, "0.1"}, FormatCase{"{}", {A::Float(3.14159f)}, "3.1415901"},
        FormatCase{"{X}", {A::Float(1.0f)}, "3F800000"},
        FormatCase{"{}", {A::Pointer(reinterpret_cast<const void*>(0xbeef))}, "BEEF"},
        FormatCase{"{x}", {A::Pointer(reinterpret_cast<const void*>(0xbeef))}, "beef"},
        // Decisions where the behaviour was open.
        FormatCase{"{X}", {A::Unsigned(0)}, "0"}, FormatCase{"{f0>4X}", {A::Unsigned(0)}, "0000"},
        FormatCase{"{,}", {A::Unsigned(1234567)}, "1234567"}, FormatCase{"{}", {A::Float(INFINITY)}, "inf"},
        FormatCase{"{}", {A::Float(-INFINITY)}, "-inf"}, FormatCase{"{}", {A::Float(NAN)}, "nan"},
        FormatCase{"{.0}", {A::Float(1e30f)}, "18446744073709551615."},
        FormatCase{"{99999999999}", {A::String("a")}, "<!OOR!>"},
        // Japanese text passes through byte for byte around placeholders.
        FormatCase{"'{}'の読み込み", {A::String("あ.txt")}, "'あ.txt'の読み込み"}));

TEST(FormatMessageLimits, HugeWidthIsCapped) {
  // One character of text leaves 4095 for padding, and the a in last place shows that the cap
  // shortens the padding and keeps the value.
  const std::string text = FormatMessage("{>99999999999}", {A::String("a")});
  EXPECT_EQ(text.size(), 4096u);
  EXPECT_EQ(text.back(), 'a');
  EXPECT_EQ(FormatMessage("{X999999}", {A::Unsigned(1)}).size(), 4096u);
}

TEST(FormatMessageLocale, GroupingUsesTheThousandsSeparator) {
  platform::ScopedNumericSeparators separators({",", "'"});
  EXPECT_EQ(FormatMessage("{,}", {A::Unsigned(1234567)}), "1'234'567");
  EXPECT_EQ(FormatMessage("{,}", {A::Unsigned(123)}), "123");
  // The fraction is grouped from the decimal mark outwards, so 5000000 becomes 500'000'0, while
  // the integer part 1234 is grouped from its right end.
  EXPECT_EQ(FormatMessage("{,.7}", {A::Float(1234.5f)}), "1'234,500'000'0");
  EXPECT_EQ(FormatMessage("{,.3}", {A::Float(0.5f)}), "0,500");
}

}  // namespace
}  // namespace zep
