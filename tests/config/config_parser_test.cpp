/*
 * Feeds configuration text to ConfigParser and checks the values it hands back, the defaults it
 * gives for keys it lacks or cannot convert, and the exact diagnostic for a line it refuses. Text
 * arrives either from memory through ParseUtf8 or as raw file bytes through ParseFile, which also
 * brings encoding marks, NUL and invalid bytes into play. Both end in ParseReader, which captures
 * the console round the parse. Much of the checking is done by tables with one configuration per
 * row; each row gets a fresh parser, so no row sees the state of another.
 */
#include "config/config_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.h"
#include "tests/support/temp_directory.h"

namespace zep {
namespace {

using zep::testing::TempDirectory;

// The parser and what Parse printed on standard error.
struct ParseResult {
  bool ok = false;
  std::string error;
  // Outlives the reader, which is gone when the helpers below return, so the lookups in a test
  // rely on what the parser stored itself.
  ConfigParser parser;
};

// The capture lasts for this one parse. Diagnostics belong on standard error, so a single
// character on standard output fails the calling test, whichever it is.
ParseResult ParseReader(UnicodeReader& reader) {
  ParseResult result;
  platform::ScopedConsoleCapture capture;
  result.ok = result.parser.Parse(reader);
  // Has to be read before the function returns, because the capture ends there.
  result.error = capture.Error();
  EXPECT_EQ(capture.Output(), "");
  return result;
}

// The reader gets a pointer and a length, not a string of its own; the caller's text stays alive
// until ParseReader has finished with it.
ParseResult ParseUtf8(const std::string& text) {
  UnicodeReader reader;
  reader.AttachUtf8(text.data(), text.size());
  return ParseReader(reader);
}

// Writes the bytes exactly as given, so a test can hold marks, NULs and broken units. The
// directory is declared first and therefore destroyed last, after the reader that read from it.
ParseResult ParseFile(const std::string& bytes) {
  TempDirectory directory;
  UnicodeReader reader;
  EXPECT_TRUE(reader.ReadFile(directory.Write("test.config", bytes)));
  return ParseReader(reader);
}

// What GetBool should make of a stored value. Default means the value is no flag, so the caller's
// default comes back. The test tells the three apart by asking twice, with false and then true:
// True answers true both times, False answers false both times, Default answers false and then
// true.
enum class Flag { True, False, Default };

struct LookupCase {
  std::string config;
  std::string key;
  std::string asString;  // GetString without default
  std::int32_t asInt;    // GetInt with default -7
  Flag asBool;
};

// Must differ from each number the table expects as a real reading, or a fallback could pass for a
// conversion. Zero would not do, because "No" and 0.5 both read as 0.
constexpr std::int32_t kIntDefault = -7;

// One stored value is read by three rules. GetInt cuts towards zero: 24.7 gives 24 and -1.9 gives
// -1. GetBool looks at the number before that cut, so 0.5 is true although its integer is 0, while
// -0.0 is false. Quotes make a value text, so "Yes" in quotes is no flag. 2147483520 is 2^31 -
// 128, the largest single-precision number below 2^31; 2147483648.0 no longer converts, yet still
// counts as true.
const LookupCase kLookupCases[] = {
    {"FontSize = 24", "FontSize", "24", 24, Flag::True},
    {"FontSize = 24.7", "FontSize", "24.7", 24, Flag::True},
    {"FontSize = 1.9", "FontSize", "1.9", 1, Flag::True},
    {"FontSize = -1.9", "FontSize", "-1.9", -1, Flag::True},
    {"FontSize = 24px", "FontSize", "24px", kIntDefault, Flag::Default},
    {"FontSize = 24 # big", "FontSize", "24 # big", kIntDefault, Flag::Default},
    {"NamePrefix = 12  ", "NamePrefix", "12  ", 12, Flag::True},
    {"NamePrefix = abc  ", "NamePrefix", "abc", kIntDefault, Flag::Default},
    {"AppendHiragana = YES", "AppendHiragana", "YES", 1, Flag::True},
    {"AppendHiragana = 2", "AppendHiragana", "2", 2, Flag::True},
    {"AppendHiragana = 1", "AppendHiragana", "1", 1, Flag::True},
    {"AppendHiragana = TRUE", "AppendHiragana", "TRUE", 1, Flag::True},
    {"AppendHiragana = 0.5", "AppendHiragana", "0.5", 0, Flag::True},
    {"AppendHiragana = No", "AppendHiragana", "No", 0, Flag::False},
    {"AppendHiragana = 0", "AppendHiragana", "0", 0, Flag::False},
    {"AppendHiragana = 0.0", "AppendHiragana", "0.0", 0, Flag::False},
    {"AppendHiragana = -0.0", "AppendHiragana", "-0.0", 0, Flag::False},
    {"AppendHiragana = false", "AppendHiragana", "false", 0, Flag::False},
    {"AppendHiragana = on", "AppendHiragana", "on", kIntDefault, Flag::Default},
    {"AppendHiragana = \"Yes\"", "AppendHiragana", "Yes", kIntDefault, Flag::Default},
    {"key = a # note", "key", "a # note", kIntDefault, Flag::Default},
    {"key = \"a\" # note", "key", "a", kIntDefault, Flag::Default},
    {"key = \"\"", "key", "", kIntDefault, Flag::Default},
    // Reals beyond the 32-bit integers fall back to the default.
    {"n = 2147483520.0", "n", "2147483520.0", 2147483520, Flag::True},
    {"n = -2147483520.0", "n", "-2147483520.0", -2147483520, Flag::True},
    {"n = 2147483648.0", "n", "2147483648.0", kIntDefault, Flag::True},
    {"n = -2147483648.0", "n", "-2147483648.0", kIntDefault, Flag::True},
    {"n = 300000000000000000000000000000000000000.0", "n", "300000000000000000000000000000000000000.0", kIntDefault,
     Flag::True},
    // Keys keep their characters, whatever their kind.
    {"1 = x", "1 ", "x", kIntDefault, Flag::Default},  // a number keeps its blanks
    {"Yes = x", "Yes", "x", kIntDefault, Flag::Default},
    {"12  = x", "12  ", "x", kIntDefault, Flag::Default},
    {"\"a key\" = x", "a key", "x", kIntDefault, Flag::Default},
    // The last assignment wins, whatever its kind.
    {"k = 1\nk = two", "k", "two", kIntDefault, Flag::Default},
    {"k = one\nk = 2.5", "k", "2.5", 2, Flag::True},
    // Sections: an empty header returns to plain keys; a header and a word change nothing.
    {"[Fonts]\n[]\nFontPath = x.ttf", "FontPath", "x.ttf", kIntDefault, Flag::Default},
    {"[Fonts]\nFontPath = x.ttf", "Fonts.FontPath", "x.ttf", kIntDefault, Flag::Default},
    {"[a] b\nk = 1", "k", "1", 1, Flag::True},
    {"[a.b]\nc = 1", "a.b.c", "1", 1, Flag::True},
};

TEST(ConfigParser, LooksUpTypedValuesWithDefaults) {
  for (const LookupCase& c : kLookupCases) {
    SCOPED_TRACE(c.config);
    const ParseResult result = ParseUtf8(c.config);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.error, "");
    const ConfigParser& parser = result.parser;
    EXPECT_TRUE(parser.HasKey(c.key));
    EXPECT_EQ(parser.GetString(c.key), c.asString);
    // The default must stay unused even where the stored text is empty, as in the row with two
    // quotes and nothing between them: being present decides, not being non-empty.
    EXPECT_EQ(parser.GetString(c.key, "unused"), c.asString);
    EXPECT_EQ(parser.GetInt(c.key, kIntDefault), c.asInt);
    EXPECT_EQ(parser.GetBool(c.key, false), c.asBool == Flag::True);
    EXPECT_EQ(parser.GetBool(c.key, true), c.asBool != Flag::False);
  }
}

// These texts parse without an error and still leave the key unset. An empty GetString alone would
// not prove that, since a key set to an empty quoted value gives the same, so HasKey is asked
// first.
TEST(ConfigParser, AbsentKeysGiveTheDefault) {
  const struct {
    std::string config;
    std::string key;
  } cases[] = {
      {"", "FontPath"},
      {"\xEF\xBB\xBF", "FontPath"},
      {"fontpath = x", "FontPath"},           // letter case matters
      {"[Fonts]\nFontPath = x", "FontPath"},  // a section hides it
      {"TextFiles =", "TextFiles"},           // "key =" stores nothing
      {"= value", "value"},
      {"# FontPath = x", "FontPath"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.config);
    // Goes through a file so that the row holding nothing but a UTF-8 mark is met as the start of
    // a file and must read as empty text.
    const ParseResult result = ParseFile(c.config);
    ASSERT_TRUE(result.ok);
    EXPECT_FALSE(result.parser.HasKey(c.key));
    EXPECT_EQ(result.parser.GetString(c.key), "");
    EXPECT_EQ(result.parser.GetString(c.key, "font"), "font");
    EXPECT_EQ(result.parser.GetInt(c.key, 32), 32);
    EXPECT_TRUE(result.parser.GetBool(c.key, true));
    EXPECT_FALSE(result.parser.GetBool(c.key, false));
  }
}

struct ParseErrorCase {
  const char* name;
  std::string config;
  int line;            // 0: parses
  std::string detail;  // the line after "parser error: line N", without its indent
};

// What the line after the parser's line says, in English.
const std::string kNoEquals = "The line has no '=': a setting is written as 'Key = value', a section as '[Name]'.";
const std::string kUnclosedQuote =
    "A '\"' starts a quoted value that the line does not close: end the value with a second '\"' on the same line.";
const std::string kUnclosedBracket = "A '[' starts a section name that the line does not close with ']'.";
// Expected where a line has an '=' but is not a plain key with a cut value: "[x] = 1" has a
// section for a key, "= a = b" has no key, and key = "a" b has a word too many.
const std::string kNotKeyValue =
    "The line is neither 'Key = value' nor a section '[Name]': write a key, then '=', then one value.";
// The second argument is the whole corrected line, not just the value. For the row whose value
// begins with 101 letters it is k = "...", because a value that long is not repeated.
std::string CutValue(const std::string& key, const std::string& quoted) {
  return "The value of '" + key +
         "' is cut short by a '=' in it or a '[' at its start: put the whole value in double quotes, as in " + quoted;
}
// The argument is the number as the message shows it. A long one is cut to its first 40 characters
// and "...": a small real shows as "0." and 38 zeros, which makes 40.
std::string BadNumber(const std::string& number) {
  return "'" + number +
         "' starts like a number but cannot be read as one (it has no digits, or is beyond what a number holds: "
         "whole numbers go from -2147483648 to 2147483647). Put it in double quotes to keep it as text.";
}

const ParseErrorCase kParseErrorCases[] = {
    {"empty", "", 0, ""},
    {"blank and comment lines", "  \n# note\n\t# x = [\n", 0, ""},
    {"unclosed quote", "key = \"abc\n", 1, kUnclosedQuote},
    {"unclosed bracket", "a = 1\n[abc\n", 2, kUnclosedBracket},
    {"lone word", "\n\nword\n", 3, kNoEquals},
    {"lone number", "5", 1, kNoEquals},
    {"two equals signs", "key = a = b", 1, CutValue("key", "key = \"a = b\"")},
    {"a family name with a property", "FontPath = Noto Sans CJK JP:style=Bold", 1,
     CutValue("FontPath", "FontPath = \"Noto Sans CJK JP:style=Bold\"")},
    {"section as value", "key = [x]", 1, CutValue("key", "key = \"[x]\"")},
    {"section as key", "[x] = 1", 1, kNotKeyValue},
    {"equals as value", "key = =", 1, CutValue("key", "key = \"=\"")},
    {"four tokens", "key = \"a\" b", 1, kNotKeyValue},
    {"a quoted key cut", "\"k\" = a = b", 1, kNotKeyValue},
    {"a value too long to show again", "k = " + std::string(101, 'v') + "=", 1, CutValue("k", "k = \"...\"")},
    {"no key", "= a = b", 1, kNotKeyValue},
    {"header and two words", "[a] b = c", 1, kNotKeyValue},
    {"lone minus", "a = 1\nb = -", 2, BadNumber("-")},
    {"integer too large", "FontSize = 2147483648", 1, BadNumber("2147483648")},
    {"real too large", "FontSize = " + std::string(40, '1') + ".5", 1, BadNumber(std::string(40, '1') + "...")},
    {"real too small", "FontSize = 0." + std::string(60, '0') + "1", 1, BadNumber("0." + std::string(38, '0') + "...")},
    {"nothing read after an error", "bad\n\"", 1, kNoEquals},
    // Line ends: CR LF is one, CR and LF are one each, in any mix.
    {"CR LF", "a = 1\r\nb = 2\r\nbad\r\nc = 3\r\n", 3, kNoEquals},
    {"CR", "a = 1\rb = 2\rbad", 3, kNoEquals},
    {"LF", "a = 1\nb = 2\nbad", 3, kNoEquals},
    {"mixed", "a = 1\r\n\r\n\n\rbad", 5, kNoEquals},
    {"CR CR LF LF", "\r\r\n\n[x", 4, kUnclosedBracket},
    {"LF CR", "\n\rbad", 3, kNoEquals},
    {"CR at the end", "a = 1\r", 0, ""},
    // NUL and invalid bytes cut a line; the rest keeps the line's number.
    {"NUL cuts the line", std::string("a = 1\0bad\nc = 2", 15), 1, kNoEquals},
    {"NUL at line start", std::string("\n\0\0k = v\n\0", 10), 0, ""},
    {"NUL after the key", std::string("\nk = \0v", 7), 2, kNoEquals},
    {"invalid byte splits the line", "a = 1\nkey = va\x80lue\n", 2, kNoEquals},
    {"invalid byte between assignments", "a = 1\xFF b = 2\n", 0, ""},
    {"invalid byte inside a quote", "a = \"x\x80\"", 1, kUnclosedQuote},
};

// Builds the complete text expected on standard error, with the indent and the final line end.
// Callers compare for equality, so a second diagnostic after the first would fail them.
std::string ParserError(int line, const std::string& detail) {
  return "parser error: line " + std::to_string(line) + "\n  " + detail + "\n";
}

TEST(ConfigParser, ReportsTheFileLineOfTheFirstBadLineAndWhatItHolds) {
  for (const ParseErrorCase& c : kParseErrorCases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = ParseFile(c.config);
    EXPECT_EQ(result.ok, c.line == 0);
    EXPECT_EQ(result.error, c.line == 0 ? "" : ParserError(c.line, c.detail));
  }
}

// The quoting the second line shows is the quoting that works.
TEST(ConfigParser, AQuotedValueKeepsItsEqualsSignsAndBrackets) {
  // The same family name without quotes is refused in kParseErrorCases, with this quoted form as
  // the advice.
  const ParseResult result = ParseUtf8("FontPath = \"Noto Sans CJK JP:style=Bold\"\nkey = \"[x]\"\nk = \"=\"\n");
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.parser.GetString("FontPath"), "Noto Sans CJK JP:style=Bold");
  EXPECT_EQ(result.parser.GetString("key"), "[x]");
  EXPECT_EQ(result.parser.GetString("k"), "=");
}

TEST(ConfigParser, CutLinesAreReadAsSeparateLines) {
  // The length 20 is given because the text holds a NUL, where the constructor without a length
  // would stop. The bytes FF, 00 and 80 each end a piece, so one line of the file yields three
  // assignments.
  const ParseResult result = ParseFile(std::string("a = 1\xFF b = 2\0c = 3\x80\n", 20));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.parser.GetInt("a", 0), 1);
  EXPECT_EQ(result.parser.GetInt("b", 0), 2);
  EXPECT_EQ(result.parser.GetInt("c", 0), 3);
}

// With its byte-order mark.
std::string MarkedUtf16Le(const std::string& ascii) { return "\xFF\xFE" + testing::Utf16Le(ascii); }

// Writes the big-endian mark and then three zero bytes before each character, so 'k' becomes 00 00
// 00 6B. This is right for ASCII input.
std::string Utf32Be(const std::string& ascii) {
  // The explicit length is needed because the mark itself begins with two NULs.
  std::string bytes("\0\0\xFE\xFF", 4);
  for (char c : ascii) {
    bytes += std::string(3, '\0');
    bytes += c;
  }
  return bytes;
}

// Each row must give the same two settings, whatever follows them in the file. Where a broken tail
// holds a '[', reading it would give an unclosed section name and fail the parse, so success shows
// that the tail was dropped.
TEST(ConfigParser, ReadsEveryEncoding) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"UTF-8 with mark",
       "\xEF\xBB\xBF"
       "k = v\r\nn = 5\r\n"},
      {"UTF-16 LE", MarkedUtf16Le("k = v\r\nn = 5\r\n")},
      {"UTF-32 BE", Utf32Be("k = v\nn = 5")},
      // An incomplete last unit ends the text after the line before it.
      {"UTF-16 LE, odd length", MarkedUtf16Le("k = v\nn = 5") + "x"},
      {"UTF-16 LE, high surrogate last", MarkedUtf16Le("k = v\nn = 5") + "\x3D\xD8"},
      {"UTF-32 BE, three bytes left", Utf32Be("k = v\nn = 5\n") + std::string("\0\0[", 3)},
      // A unit of exactly bit 31 reads like an incomplete unit and ends the text too.
      {"UTF-32 BE, unit 80000000", Utf32Be("k = v\nn = 5\n") + std::string("\x80\0\0\0\0\0\0[", 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ParseResult result = ParseFile(c.bytes);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.parser.GetString("k"), "v");
    EXPECT_EQ(result.parser.GetInt("n", 0), 5);
  }

  const ParseResult bad = ParseFile(MarkedUtf16Le("k = v\r\n\r\nbad\r\n"));
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.error, ParserError(3, kNoEquals));
}

// The unit DC00 is the second half of a surrogate pair with no first half. It is kept and written
// in the three-byte pattern as ED B0 80, which strict UTF-8 does not allow. The literals are split
// before 'a' because a hex escape would otherwise take that letter as one more digit.
TEST(ConfigParser, KeepsLoneSurrogatesAsThreeByteText) {
  const ParseResult result =
      ParseFile(std::string("\xFF\xFE"
                            "k\0=\0\x00\xDC"
                            "a\0",
                            10));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.parser.GetString("k"),
            "\xED\xB0\x80"
            "a");
}

// UTF-32 can carry values above U+1FFFFF, which UTF-8 cannot write: such a
// character still counts as one (it starts a word, makes a number a word)
// but adds nothing to any text.
TEST(ConfigParser, CharactersBeyondUtf8AddNothingToTheirToken) {
  // Writes UTF-32 with the lowest byte first, so 0x200000 becomes 00 00 20 00. The numbers are not
  // checked, which lets a test write values beyond Unicode.
  auto utf32 = [](const std::vector<std::uint32_t>& codes) {
    std::string bytes("\xFF\xFE\0\0", 4);
    for (const std::uint32_t code : codes) {
      for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(code >> shift);
    }
    return bytes;
  };
  // The first value that does not fit the 21 bits a four-byte UTF-8 sequence carries.
  constexpr std::uint32_t kBeyond = 0x200000;
  const ParseResult result = ParseFile(utf32({'k',     ' ',  '=', ' ', 'a',     kBeyond, 'b',     '\n', 'n', '=', '1',
                                              kBeyond, '\n', 'e', '=', kBeyond, '\n',    kBeyond, '=',  '2', '\n'}));
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.parser.GetString("k"), "ab");
  // The line is '1' followed by the extra character. Its text is just "1", but the token has
  // become a word, so HoldsWord is the call that shows the difference.
  EXPECT_TRUE(result.parser.HoldsWord("n"));
  EXPECT_EQ(result.parser.GetString("n"), "1");
  EXPECT_TRUE(result.parser.HasKey("e"));
  EXPECT_EQ(result.parser.GetString("e", "absent"), "");
  // The last line has the extra character alone as its key. It adds no text, so the 2 is stored
  // under the empty name.
  EXPECT_EQ(result.parser.GetInt("", 0), 2);

  const ParseResult alone = ParseFile(utf32({'k', '=', '1', '\n', kBeyond, '\n'}));
  EXPECT_FALSE(alone.ok);
  EXPECT_EQ(alone.error, ParserError(2, kNoEquals));
}

TEST(ConfigParser, HandlesMegabyteLines) {
  const std::string megabyte(1 << 20, 'a');
  const ParseResult word = ParseUtf8("k = " + megabyte + "\nn = 1");
  ASSERT_TRUE(word.ok);
  EXPECT_EQ(word.parser.GetString("k"), megabyte);
  EXPECT_EQ(word.parser.GetInt("n", 0), 1);

  // A long run of leading zeros is not an overflow: 1048576 zeros and a 7 still read as 7.
  const ParseResult zeros = ParseUtf8("n = " + std::string(1 << 20, '0') + "7");
  ASSERT_TRUE(zeros.ok);
  EXPECT_EQ(zeros.parser.GetInt("n", 0), 7);

  // The second line stays short however long the line is.
  const std::pair<std::string, std::string> failing[] = {
      {"\n[" + megabyte, kUnclosedBracket},
      {"\nk = \"" + megabyte, kUnclosedQuote},
      {"\n" + std::string(1 << 20, '='), kNotKeyValue},
      {"\n" + std::string(1 << 20, '['), kUnclosedBracket},
      {"\nn = " + std::string(1 << 20, '9'), BadNumber(std::string(40, '9') + "...")},
      {"\nn = 0." + std::string(1 << 20, '0') + "1", BadNumber("0." + std::string(38, '0') + "...")},
      {"\n" + megabyte + " = a = b", kNotKeyValue},
  };
  // Each text begins with a line end, which puts the faulty line at number 2.
  for (const auto& [config, detail] : failing) {
    const ParseResult result = ParseUtf8(config);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, ParserError(2, detail));
  }
}

}  // namespace
}  // namespace zep
