/*
 * Checks Shift_JIS support from the bottom up: conversion of byte strings in both directions, the
 * table it draws on, the messages built with it, and what the real executable prints. Outputs are
 * mostly compared as hexadecimal byte strings, so a wrong byte is visible in a failure. The
 * message tests set LANG through an object that lives for one scope, because the language and the
 * encoding are both taken from the environment. The program tests build part of their expected
 * output with the converter, which the earlier tests hold to hand-written codes.
 */
#include "messages/shift_jis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "messages/console_text.h"
#include "messages/message_catalogue.h"
#include "messages/shift_jis_map.h"
#include "platform/environment.h"
#include "tests/support/message_language.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

using A = FormatArgument;
using Env = std::map<std::string, std::string>;

// Byte strings are compared as hexadecimal so a failure shows which byte differs.
std::string Hex(const std::string& bytes) {
  // Each byte gives two digits taken from its high and low half, so 0x82 0xA0 becomes "82 A0".
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  // The bytes are read as unsigned char because a plain char may be signed: 0x82 would then be
  // negative, and the shift below would index before the digits.
  for (unsigned char byte : bytes) {
    // The space goes before each byte but the first, so an empty string stays empty and nothing
    // trails. A prefix of n bytes is therefore 3n - 1 characters long, which a later test relies
    // on to compare just the first two bytes.
    if (!hex.empty()) hex += ' ';
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

// One conversion: what it shows, its input and its output.
struct ConversionCase {
  const char* what;
  // Input and output are std::string, not const char*, so that a case can hold a NUL. Such a case
  // must pass the length itself, or the literal would end at the NUL.
  std::string input;
  std::string expected;
};

TEST(ShiftJisConversion, CharactersByBytes) {
  const ConversionCase cases[] = {
      {"empty", "", ""},
      {"ASCII with backslash and tilde", "a\\b~", "a\\b~"},
      {"NUL inside the text", std::string("a\0b", 3), std::string("a\0b", 3)},
      {"U+3042 hiragana a", "\xE3\x81\x82", "\x82\xA0"},
      {"U+FF0E full-width full stop", "\xEF\xBC\x8E", "\x81\x44"},
      {"U+4E00", "\xE4\xB8\x80", "\x88\xEA"},
      {"U+0391 first entry reached by lookup", "\xCE\x91", "\x83\x9F"},
      {"U+FFE5 last entry", "\xEF\xBF\xA5", "\x81\x8F"},
      {"U+2015 horizontal bar", "\xE2\x80\x95", "\x81\x5C"},
      {"U+0080 below 255 is one byte", "\xC2\x80", "\x80"},
      {"U+00A2 below 255 is one byte despite its entry", "\xC2\xA2", "\xA2"},
      {"U+00E9", "\xC3\xA9", "\xE9"},
      {"U+00FE, the last single byte", "\xC3\xBE", "\xFE"},
      {"U+00FF is outside the map", "\xC3\xBF", "??"},
      {"U+FF3C has no entry", "\xEF\xBC\xBC", "??"},
      {"U+FF5E has no entry", "\xEF\xBD\x9E", "??"},
      {"U+1F600", "\xF0\x9F\x98\x80", "??"},
      {"U+FF61 first half-width katakana", "\xEF\xBD\xA1", "\xA1"},
      {"U+FF71 half-width katakana a", "\xEF\xBD\xB1", "\xB1"},
      {"U+FF9F last half-width katakana", "\xEF\xBE\x9F", "\xDF"},
      {"U+FF60 just before them", "\xEF\xBD\xA0", "??"},
      {"U+FFA0 just after them", "\xEF\xBE\xA0", "??"},
      {"U+13042 shares its low 16 bits with U+3042", "\xF0\x93\x81\x82", "??"},
      {"U+2005C shares its low 16 bits with U+005C", "\xF0\xA0\x81\x9C", "??"},
      {"mixed", "x \xE3\x81\x82.\xC3\xA9", "x \x82\xA0.\xE9"},
  };
  for (const ConversionCase& c : cases) {
    // The old content shows that the converter replaces the output rather than appending to it,
    // even for empty input.
    std::string output = "stale";
    EXPECT_TRUE(ConvertUtf8ToShiftJis(c.input.data(), c.input.size(), output)) << c.what;
    EXPECT_EQ(Hex(output), Hex(c.expected)) << c.what;
  }
}

// Unlike a character that has no Shift_JIS form, malformed UTF-8 fails the whole conversion. Two
// of the inputs start with good text, so "ok" or a hiragana must not be left in the output when
// the bad byte is met.
TEST(ShiftJisConversion, ByteThatCannotStartUtf8FailsWithEmptyOutput) {
  const std::string inputs[] = {"\x80", "ok\xFF", "\xE3\x81\x82\xBF", "\xF8\x88\x80\x80\x80"};
  for (const std::string& input : inputs) {
    std::string output = "stale";
    EXPECT_FALSE(ConvertUtf8ToShiftJis(input.data(), input.size(), output)) << Hex(input);
    EXPECT_EQ(output, "") << Hex(input);
  }
}

// The last case has the trail byte 0x5C, which alone is a backslash. It must be consumed together
// with its lead byte 0x83, giving one katakana and no backslash.
TEST(ShiftJisConversion, ShiftJisBackToUtf8) {
  const ConversionCase cases[] = {
      {"empty", "", ""},
      {"ASCII with backslash and tilde", "a\\b~", "a\\b~"},
      {"hiragana a", "\x82\xA0", "\xE3\x81\x82"},
      {"first half-width katakana", "\xA1", "\xEF\xBD\xA1"},
      {"last half-width katakana", "\xDF", "\xEF\xBE\x9F"},
      {"a path", "/home/\x83\x74\x83\x48\x83\x93\x83\x67/\xB1.ttf",
       "/home/\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xB3\xE3\x83\x88/\xEF\xBD\xB1.ttf"},
      {"a trail byte that is also ASCII", "\x83\x5C", "\xE3\x82\xBD"},  // katakana so
  };
  for (const ConversionCase& c : cases) {
    std::string output = "stale";
    EXPECT_TRUE(ConvertShiftJisToUtf8(c.input.data(), c.input.size(), output)) << c.what;
    EXPECT_EQ(Hex(output), Hex(c.expected)) << c.what;
  }
  // Bytes outside the encoding, a cut-off lead byte, a pair with no JIS X 0208
  // character (a vendor's circled digit one, a blank trail byte).
  for (const std::string input : {"\x80", "\xA0", "a\xFD", "\x82", "\x87\x40", "\x82\x20"}) {
    std::string output = "stale";
    EXPECT_FALSE(ConvertShiftJisToUtf8(input.data(), input.size(), output)) << Hex(input);
    EXPECT_EQ(output, "") << Hex(input);
  }
}

// A lead byte that is the last byte of the buffer reads nothing past it,
// even where the bytes in memory after it would make a character: it is an
// invalid code, and the position stops at the end.
TEST(ShiftJisConversion, ALeadByteAtTheEndReadsNothingPastIt) {
  const std::uint8_t bytes[] = {'a', 0x82, 0xA0};  // 0x82 0xA0 would be hiragana a
  // `size` is the length the reader is told, which may be shorter than the array; `start` is the
  // position before the call and `end` the position expected after it.
  struct Case {
    std::uint64_t size;
    std::uint64_t start;
    std::uint32_t codePoint;
    std::uint64_t end;
  };
  // The first two cases read the same lead byte. With size 2 it is the last byte, so it comes back
  // flagged as invalid and the position moves by one; with size 3 the pair is read as U+3042.
  // Reading at the end gives 0 and leaves the position where it is.
  const Case cases[] = {
      {2, 1, InvalidCodeFlag | 0x82, 2},
      {3, 1, 0x3042, 3},
      {2, 2, 0, 2},
      {1, 0, 'a', 1},
  };
  for (const Case& c : cases) {
    std::uint64_t position = c.start;
    EXPECT_EQ(NextShiftJisCodePoint(bytes, c.size, position), c.codePoint) << c.size << " " << c.start;
    EXPECT_EQ(position, c.end) << c.size << " " << c.start;
  }
  // The same cut through the string converter: 'a' converts, then 0x82 has no trail byte within
  // the two bytes given, so the call fails and the output is emptied.
  std::string output = "stale";
  EXPECT_FALSE(ConvertShiftJisToUtf8(reinterpret_cast<const char*>(bytes), 2, output));
  EXPECT_EQ(output, "");
}

// Every character of the map and every half-width katakana makes the round
// trip, except the map's few code points below 255, which print as one byte.
TEST(ShiftJisConversion, EveryCharacterComesBackTheWayItWent) {
  // An ASSERT inside the lambda returns from the lambda alone, so one bad entry is reported and
  // the loops below go on with the next. The way back differs for code points below 255: 0x815F
  // reads as U+005C, which is then written as the single byte 0x5C and not as 0x815F.
  auto roundTrip = [](std::uint32_t codePoint, const std::string& shiftJis) {
    std::string utf8;
    std::string back;
    ASSERT_TRUE(ConvertShiftJisToUtf8(shiftJis.data(), shiftJis.size(), utf8)) << Hex(shiftJis);
    EXPECT_EQ(utf8, EncodeUtf8(codePoint)) << Hex(shiftJis);
    ASSERT_TRUE(ConvertUtf8ToShiftJis(utf8.data(), utf8.size(), back));
    EXPECT_EQ(Hex(back), Hex(codePoint < 255 ? std::string(1, static_cast<char>(codePoint)) : shiftJis));
  };
  for (const ShiftJisMapEntry& entry : ShiftJisMap) {
    // The table holds a code as one number with the lead byte on top, so 0x82A0 is split into 0x82
    // and then 0xA0.
    roundTrip(entry.codePoint, {static_cast<char>(entry.shiftJis >> 8), static_cast<char>(entry.shiftJis & 0xFF)});
  }
  // The half-width katakana lie in the same order in both encodings, so a fixed distance links
  // them: byte 0xB1 is U+FF61 + 0xB1 - 0xA1 = U+FF71.
  for (std::uint32_t byte = 0xA1; byte <= 0xDF; ++byte) roundTrip(0xFF61 + byte - 0xA1, {static_cast<char>(byte)});
}

// The map entry for a code point, or nullptr; a plain search independent of
// the conversion's own lookup.
const ShiftJisMapEntry* Entry(std::uint16_t codePoint) {
  const ShiftJisMapEntry* end = std::end(ShiftJisMap);
  const ShiftJisMapEntry* found = std::find_if(
      std::begin(ShiftJisMap), end, [codePoint](const ShiftJisMapEntry& e) { return e.codePoint == codePoint; });
  return found == end ? nullptr : found;
}

// The gap between the two lead ranges, 0xA0 to 0xDF, takes in the single-byte half-width katakana,
// so none of those bytes can be mistaken for the start of a pair. Trail bytes run from 0x40 to
// 0xFC without 0x7F. 0x82A0 passes, while 0x8740 has bytes in range but is turned down for its
// row.
bool IsJisX0208DoubleByteCode(std::uint16_t code) {
  const unsigned lead = code >> 8;
  const unsigned trail = code & 0xFF;
  const bool leadOk = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF);
  const bool trailOk = trail >= 0x40 && trail <= 0xFC && trail != 0x7F;
  const bool vendorRow = lead == 0x87;  // NEC special characters, row 13
  return leadOk && trailOk && !vendorRow;
}

// Checks the properties of the table as a whole, entry by entry, so that an edit to it which
// breaks the order, repeats an entry or strays outside JIS X 0208 is caught with its index.
TEST(ShiftJisMapTable, SizeOrderAndCodes) {
  ASSERT_EQ(std::size(ShiftJisMap), 6879u);
  std::vector<std::uint16_t> codes;
  for (std::size_t i = 0; i < std::size(ShiftJisMap); ++i) {
    if (i > 0) {
      // The comparison is strict, so it rules out a code point listed twice as well as one out of
      // order.
      EXPECT_LT(ShiftJisMap[i - 1].codePoint, ShiftJisMap[i].codePoint) << i;
    }
    EXPECT_TRUE(IsJisX0208DoubleByteCode(ShiftJisMap[i].shiftJis)) << i;
    codes.push_back(ShiftJisMap[i].shiftJis);
  }
  // Sorting brings equal codes next to each other, which is what adjacent_find looks for. A code
  // listed under two code points would have no single way back to Unicode.
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "a code appears twice";
}

// Pins the entries on which Shift_JIS tables are known to disagree, next to a few ordinary ones.
TEST(ShiftJisMapTable, FixedRowsAndAbsences) {
  struct Row {
    std::uint16_t codePoint;
    std::uint16_t shiftJis;
  };
  const Row rows[] = {
      {0x005C, 0x815F}, {0x00A2, 0x8191}, {0x00A3, 0x8192}, {0x00AC, 0x81CA}, {0x2015, 0x815C}, {0x2016, 0x8161},
      {0x2212, 0x817C}, {0x301C, 0x8160}, {0x3042, 0x82A0}, {0x4E00, 0x88EA}, {0xFF0E, 0x8144}, {0xFFE5, 0x818F},
  };
  for (const Row& row : rows) {
    const ShiftJisMapEntry* entry = Entry(row.codePoint);
    ASSERT_NE(entry, nullptr) << std::hex << row.codePoint;
    EXPECT_EQ(entry->shiftJis, row.shiftJis) << std::hex << row.codePoint;
  }
  EXPECT_EQ(std::end(ShiftJisMap)[-1].codePoint, 0xFFE5);
  for (std::uint16_t absent : {0xFF5E, 0x2225, 0xFF0D, 0xFF3C, 0xFFE0, 0xFFE1, 0xFFE2}) {
    EXPECT_EQ(Entry(absent), nullptr) << std::hex << absent;
  }
}

using zep::testing::ScopedLocale;

// "の読み込みに失敗しました．" in Shift_JIS: the end of ReadFailed in Japanese.
const std::string kReadFailedTail =
    "\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x44";

// Japanese texts come back in Shift_JIS; English ones keep their ASCII, and
// only the characters their arguments bring in are converted.
TEST(ShiftJisMessages, MessagesComeBackInShiftJisInEitherLanguage) {
  struct Case {
    const char* lang;
    MessageId id;
    FormatArgumentList arguments;
    std::string expected;
  };
  const Case cases[] = {
      {"ja_JP.SJIS", MessageId::Succeeded, {}, "\x90\xAC\x8C\xF7\x81\x44"},
      {"ja_JP.SJIS",
       MessageId::ReadFailed,
       {A::String("a.txt")},
       "'a.txt'"
       "\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x44"},
      {"ja_JP.SJIS",
       MessageId::UndefinedCharacter,
       {A::Unsigned(0x3042), A::String("\xE3\x81\x82")},
       "\x96\xA2\x92\xE8\x8B\x60\x82\xCC\x95\xB6\x8E\x9A\x82\xF0\x8C\x9F\x8F\x6F\x82\xB5\x82\xDC\x82\xB5\x82\xBD"
       ": U+3042(\x82\xA0)"},
      {"ja_JP.SJIS",
       MessageId::GeneratingTextures,
       {},
       "\x83\x65\x83\x4E\x83\x58\x83\x60\x83\x83\x82\xF0\x90\xB6\x90\xAC\x92\x86..."},
      {"en_US.SJIS", MessageId::ReadFailed, {A::String("a.txt")}, "Failed to read 'a.txt'."},
      {"en_US.SJIS", MessageId::ReadFailed, {A::String("dir/\xE3\x81\x82.txt")}, "Failed to read 'dir/\x82\xA0.txt'."},
      {"en_US.SJIS",
       MessageId::UndefinedCharacter,
       {A::Unsigned(0x3042), A::String("\xE3\x81\x82")},
       "Detected undefined character: U+3042(\x82\xA0)"},
      {"en_US.SJIS",
       MessageId::ReadFailed,
       {A::String("C:\\caf\xC3\xA9\\\xC3\xBF\xF0\x9F\x98\x80")},
       "Failed to read 'C:\\caf\xE9\\??"
       "??"
       "'."},
  };
  for (const Case& c : cases) {
    ScopedLocale locale(Env{{"LANG", c.lang}});
    EXPECT_EQ(Hex(GetMessageText(c.id, c.arguments)), Hex(c.expected)) << c.lang << " " << static_cast<int>(c.id);
  }
}

TEST(ShiftJisMessages, EveryJapaneseTextIsExpressible) {
  ScopedLocale locale(Env{{"LANG", "ja_JP.SJIS"}});
  for (std::int32_t id = 0; id < MessageCount(); ++id) {
    const std::string text = GetMessageText(static_cast<MessageId>(id), {A::String("x"), A::Unsigned(1)});
    EXPECT_EQ(text.find("??"), std::string::npos) << id;
    EXPECT_NE(text, GetEnglishMessageText(static_cast<MessageId>(id), {A::String("x"), A::Unsigned(1)})) << id;
  }
}

// The path is a valid hiragana followed by a stray 0x80. Since the expanded message cannot be
// converted, the English one comes back with the path's bytes untouched, under a Japanese locale
// too.
TEST(ShiftJisMessages, TextThatIsNotUtf8FallsBackToUnconvertedEnglish) {
  const std::string badPath = "\xE3\x81\x82\x80.txt";
  for (const char* lang : {"ja_JP.SJIS", "en_US.SJIS"}) {
    ScopedLocale locale(Env{{"LANG", lang}});
    EXPECT_EQ(Hex(GetMessageText(MessageId::ReadFailed, {A::String(badPath)})),
              Hex("Failed to read '" + badPath + "'."))
        << lang;
  }
}

TEST(ShiftJisMessages, OtherCodePagesReturnTheExpandedText) {
  const FormatArgumentList path = {A::String("\xE3\x81\x82\xC3\xBF")};
  struct Case {
    Env environment;
    std::string expected;
  };
  const Case cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}},
       "'\xE3\x81\x82\xC3\xBF'\xE3\x81\xAE\xE8\xAA\xAD\xE3\x81\xBF\xE8\xBE\xBC"
       "\xE3\x81\xBF\xE3\x81\xAB\xE5\xA4\xB1\xE6\x95\x97\xE3\x81\x97\xE3\x81\xBE"
       "\xE3\x81\x97\xE3\x81\x9F\xEF\xBC\x8E"},
      {{{"LANG", "en_US.UTF-8"}}, "Failed to read '\xE3\x81\x82\xC3\xBF'."},
      {{{"LANG", "en_US.ISO-8859-1"}}, "Failed to read '\xE3\x81\x82\xC3\xBF'."},
      {{}, "Failed to read '\xE3\x81\x82\xC3\xBF'."},
  };
  for (const Case& c : cases) {
    ScopedLocale locale(c.environment);
    EXPECT_EQ(Hex(GetMessageText(MessageId::ReadFailed, path)), Hex(c.expected));
  }
}

// Guards against remembering the encoding after the first call: the same message is asked for
// three times while LANG changes to UTF-8 and back.
TEST(ShiftJisMessages, CodePageIsAskedOnEveryCall) {
  ScopedLocale locale(Env{{"LANG", "ja_JP.SJIS"}});
  EXPECT_EQ(Hex(GetMessageText(MessageId::Succeeded)), Hex("\x90\xAC\x8C\xF7\x81\x44"));
  {
    // The inner environment lasts until the closing brace, after which the Shift_JIS setting must
    // be in effect again for the last check.
    platform::ScopedEnvironment utf8(Env{{"LANG", "ja_JP.UTF-8"}});
    EXPECT_EQ(GetMessageText(MessageId::Succeeded), "成功．");
  }
  EXPECT_EQ(Hex(GetMessageText(MessageId::Succeeded)), Hex("\x90\xAC\x8C\xF7\x81\x44"));
}

// What the console hands over is read in its own encoding, so the messages
// that name it stay in the user's language and print it back unchanged.
TEST(ShiftJisMessages, ConsoleTextIsReadInTheConsolesEncoding) {
  const std::string sjisPath = "\x83\x74\x83\x48\x83\x93\x83\x67/\xB1.ttf";  // フォント/ｱ.ttf
  const std::string utf8Path = "\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xB3\xE3\x83\x88/\xEF\xBD\xB1.ttf";
  struct Case {
    const char* lang;
    std::string bytes;
    std::string expected;
  };
  // In the longest mixed case the bytes are taken in turn: 0x83 0x74 is a katakana, 0xFF cannot
  // occur and is escaped, 0xB1 is a half-width katakana, 0x1B is a control character and is
  // escaped, and the last 0x83 lacks its trail byte and is escaped. With 0x87 0x40 only the first
  // byte is escaped, and 0x40 stays as '@'. In a UTF-8 or C locale the bytes pass through as they
  // are.
  const Case cases[] = {
      {"ja_JP.SJIS", sjisPath, utf8Path},
      {"en_US.SJIS", sjisPath, utf8Path},
      {"ja_JP.SJIS", "plain.config", "plain.config"},
      // Not Shift_JIS, or not printed back the same (0x815F reads as U+005C,
      // which prints as the single byte 0x5C): UTF-8 is left as it is, other
      // bytes are escaped, the Shift_JIS characters among them read.
      {"ja_JP.SJIS", "\xE3\x81\x82.ttf", "\xE3\x81\x82.ttf"},
      {"ja_JP.SJIS", "\x87\x40.ttf", "\\x87@.ttf"},
      {"ja_JP.SJIS", "\x81\x5F", "\\x81_"},
      {"ja_JP.SJIS", "\x83\x74\xFF\xB1\x1B\x83", "\xE3\x83\x95\\xFF\xEF\xBD\xB1\\x1B\\x83"},
      {"ja_JP.UTF-8", utf8Path, utf8Path},
      {"ja_JP.UTF-8", sjisPath, sjisPath},
      {"C", sjisPath, sjisPath},
  };
  for (const Case& c : cases) {
    ScopedLocale locale(Env{{"LANG", c.lang}});
    EXPECT_EQ(Hex(ConsoleTextForMessages(c.bytes)), Hex(c.expected)) << c.lang << " " << Hex(c.bytes);
  }
  ScopedLocale locale(Env{{"LANG", "ja_JP.SJIS"}});
  // Joins both directions: the console bytes become UTF-8 as a message argument, and the finished
  // message is converted back, so the path must end up with the bytes it began with.
  EXPECT_EQ(Hex(GetMessageText(MessageId::ReadFailed, {A::String(ConsoleTextForMessages(sjisPath))})),
            Hex("'" + sjisPath + "'" + kReadFailedTail));
}

// The line after a failure in Shift_JIS: two spaces, then the Japanese text
// (the converter is checked above against hand-written codes).
std::string DetailInShiftJis(const std::string& utf8) {
  std::string converted;
  // This has to be an EXPECT, because gtest's ASSERT macros work only in functions that return
  // void.
  EXPECT_TRUE(ConvertUtf8ToShiftJis(utf8.data(), utf8.size(), converted));
  return "  " + converted + "\n";
}
// The reason printed under an error when a file or directory does not exist, shared by the program
// runs below that fail in that way.
std::string NoSuchFileDetail() {
  return DetailInShiftJis("システムからの理由: ファイルまたはディレクトリがありません．");
}

// The same, through the real executable: a configuration path on the command
// line, a home directory, a file for init, all in Shift_JIS.
TEST(ShiftJisProgramRun, PathsFromTheConsoleAppearInJapaneseMessages) {
  testing::TempDirectory directory;
  // The home directory is only named and never created, so a font path below it cannot be found.
  const std::string home = directory.Path() + "/\x83\x7A\x81\x5B\x83\x80";                        // ホーム
  // This file does exist, so the run that is given it gets past reading the configuration and
  // fails at the font instead.
  const std::string config = directory.Write("\x90\xDD\x92\xE8.config", "FontPath = ~/x.ttf\n");  // 設定.config
  const Env environment = {{"LANG", "ja_JP.SJIS"}, {"HOME", home}};

  const auto missing = testing::RunTool({"\x83\x74\x83\x40\x83\x43\x83\x8B.config"}, environment, directory.Path());
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(Hex(missing.error),
            Hex("Error: '\x83\x74\x83\x40\x83\x43\x83\x8B.config'" + kReadFailedTail + "\n" + NoSuchFileDetail()));

  // The "~" in the configuration is replaced by HOME, so the error must show the Shift_JIS bytes
  // of the home directory, which came from the environment and not from the command line.
  const auto font = testing::RunTool({config}, environment, directory.Path());
  EXPECT_EQ(font.exitStatus, 1);
  EXPECT_EQ(Hex(font.error),
            Hex("Error: '" + home + "/x.ttf'" + kReadFailedTail + "\n" +
                DetailInShiftJis(
                    "この絶対パスにファイルがなく，これをファミリー名とするインストール済みフォントもありません．")));

  // There is no directory named "none", so init cannot create its file. Its message ends in other
  // words than a failed read, which is why the bytes are written out here instead of using
  // kReadFailedTail.
  const auto init = testing::RunTool({"init", "none/\x83\x74.config"}, environment, directory.Path());
  EXPECT_EQ(init.exitStatus, 1);
  EXPECT_EQ(Hex(init.error),
            Hex("Error: 'none/\x83\x74.config'"
                "\x82\xCC\x90\xB6\x90\xAC\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x44\n" +
                NoSuchFileDetail()));
}

// A path neither Shift_JIS nor UTF-8 keeps the run in one language: its
// bytes are escaped in the Japanese error, under the Japanese usage hint.
TEST(ShiftJisProgramRun, APathNotInTheConsolesEncodingIsEscapedInJapanese) {
  testing::TempDirectory directory;
  // 0xFF and 0xFE cannot occur in Shift_JIS and appear as escapes, while 0x83 0x74 after them is a
  // valid pair and is printed unchanged.
  const auto run = testing::RunTool({"\xFF\xFE\x83\x74.config"}, {{"LANG", "ja_JP.SJIS"}}, directory.Path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(Hex(run.error), Hex("Error: '\\xFF\\xFE\x83\x74.config'" + kReadFailedTail + "\n" + NoSuchFileDetail()));
  // Five characters of the hexadecimal string are the first two bytes, which is one Japanese
  // character and enough to tell the hint's language.
  EXPECT_EQ(Hex(run.output).substr(0, 5), Hex("\x8E\x67"));  // the Japanese usage hint
}

// Here the path is given in UTF-8 although the console is Shift_JIS. Its bytes do not read as
// Shift_JIS, so they are taken as UTF-8, and the hiragana is printed as 0x82 0xA0.
TEST(ShiftJisProgramRun, InitFailurePrintsTheJapaneseErrorInShiftJis) {
  testing::TempDirectory directory;
  const auto run =
      testing::RunTool({"init", "missing/\xE3\x81\x82.config"}, {{"LANG", "ja_JP.SJIS"}}, directory.Path());
  EXPECT_EQ(run.exitStatus, 1);
  // A failed init prints no usage hint, unlike a run whose configuration is missing.
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(Hex(run.error),
            Hex("Error: 'missing/\x82\xA0.config'"
                "\x82\xCC\x90\xB6\x90\xAC\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x44\n" +
                NoSuchFileDetail()));
}

TEST(ShiftJisProgramRun, MissingConfigurationReportsInShiftJis) {
  testing::TempDirectory directory;
  const auto run = testing::RunTool({"missing.config"}, {{"LANG", "ja_JP.SJIS"}}, directory.Path());
  EXPECT_EQ(run.exitStatus, 1);
  // "'missing.config'の読み込みに失敗しました．" and the usage hint, in Shift_JIS.
  EXPECT_EQ(Hex(run.error), Hex("Error: 'missing.config'"
                                "\x82\xCC\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\x82\xC9\x8E\xB8\x94\x73"
                                "\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x44\n" +
                                NoSuchFileDetail()));
  // The hint goes to the output stream and the error to the error stream, so each is compared in
  // full. The command quoted in the hint stays in ASCII between the two-byte characters.
  EXPECT_EQ(Hex(run.output), Hex("\x8E\x67\x97\x70\x95\xFB\x96\x40\x82\xF0\x92\x6D\x82\xE8\x82\xBD"
                                 "\x82\xA2\x8F\xEA\x8D\x87\x82\xCD 'zep-glyfbake --help' "
                                 "\x82\xC6\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3"
                                 "\x82\xA2\x81\x44\n"));
}

}  // namespace
}  // namespace zep
