/*
 * Checks how characters from texts, built-in sets and code ranges become a table of glyph records,
 * and how those records are ordered for packing. No real font is needed: a fake one answers each
 * measuring call and logs the code, so a test can tell both what was collected and what was looked
 * up to get there. The first tests feed text from memory to AddCharacters or call the small
 * helpers directly. The fixture tests run CollectCharacters over files in a temporary folder and
 * compare its return value, its three outputs and the exact console text. A console capture has to
 * be alive before the call whose messages it checks.
 */
#include "glyphs/character_collection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "messages/shift_jis.h"
#include "platform/console.h"
#include "tests/support/temp_directory.h"
#include "text/utf8.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::TempDirectory;

// Stands in for a sized face: every code is defined unless listed as missing
// or failing; metrics are set per code or follow a default.
struct FakeFont {
  std::set<std::uint32_t> missing;
  std::set<std::uint32_t> failing;
  std::map<std::uint32_t, GlyphMetrics> metrics;
  // Undefined and failing codes are logged too, since the entry is added before either set is
  // consulted. That is how tests see repeated lookups that leave no record.
  std::vector<std::uint32_t> loads;  // every code measured, in order

  // The callback holds a pointer to this object, so the font must stay in place and outlive the
  // callback. Metrics are written only for a rendered glyph; `out` is untouched for the other two
  // results.
  MeasureGlyph Measure() {
    return [this](std::uint32_t code, GlyphMetrics& out) {
      loads.push_back(code);
      if (missing.count(code) != 0) return GlyphLoad::Undefined;
      if (failing.count(code) != 0) return GlyphLoad::Failed;
      const auto known = metrics.find(code);
      // The fields are width, height, advance, bearingX and bearingY, in that order. A code
      // without its own entry is therefore 5 wide and 7 high, with an advance of 6.
      out = known != metrics.end() ? known->second : GlyphMetrics{5, 7, 6, 0, 7};
      return GlyphLoad::Rendered;
    };
  }
};

// Adds the UTF-8 `text` as one source into `table`; true when all of it
// decodes.
bool AddText(const std::string& text, SourceFlags flags, FakeFont& font, CharacterTable& table,
             std::uint32_t alignmentSize = 2) {
  UnicodeReader reader;
  reader.AttachUtf8(text.data(), text.size());
  // Only bytes that do not decode make this false. Characters the font lacks or fails on still
  // give true.
  return AddCharacters(reader, flags, alignmentSize, font.Measure(), table).count == 0;
}

// code -> useCount of every record.
std::map<std::uint32_t, std::uint32_t> UseCounts(const CharacterTable& table) {
  std::map<std::uint32_t, std::uint32_t> counts;
  for (const auto& [code, info] : table) counts[code] = info.useCount;
  return counts;
}

// A source with these flags raises use counts and warns about missing characters; one with
// kUncounted does neither. Clearing just the second flag is enough to stop the warnings, as the
// case {true, false} further down shows.
const SourceFlags kCounted{true, true, nullptr, {}};
const SourceFlags kUncounted{false, false, nullptr, {}};

// The cell is (size / alignment + 1) * alignment in whole numbers, so a size that is already a
// multiple still moves up one step: 7 by 2 gives 8, but 8 by 2 gives 10. Alignment 0 means no
// alignment and returns the size itself, which also keeps it from being a divisor.
TEST(CharacterCollectionTest, AlignedCellSizeGrowsToTheNextMultipleAbove) {
  struct Case {
    std::uint32_t size;
    std::uint32_t alignment;
    std::uint32_t cell;
  };
  const Case cases[] = {
      {7, 2, 8},   {8, 2, 10},   {9, 2, 10}, {10, 2, 12}, {8, 8, 16},    {7, 8, 8},
      {0, 8, 8},   {0, 2, 2},    {1, 4, 4},  {4, 4, 8},   {31, 32, 32},  {64, 64, 128},
      {1, 64, 64}, {17, 16, 32}, {0, 0, 0},  {13, 0, 13}, {255, 0, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlignedCellSize(c.size, c.alignment), c.cell) << c.size << " aligned to " << c.alignment;
  }
}

TEST(CharacterCollectionTest, NewRecordCarriesTheGlyphMetricsAndAlignedCell) {
  FakeFont font;
  // With the default alignment of 2, the 7 x 9 bitmap gets a cell of 8 x 10: 7 / 2 + 1 = 4 steps
  // across and 9 / 2 + 1 = 5 steps up.
  font.metrics['g'] = GlyphMetrics{7, 9, 8, -1, 6};
  font.metrics[' '] = GlyphMetrics{0, 0, 9, 0, 0};
  CharacterTable table;
  ASSERT_TRUE(AddText("g ", kCounted, font, table));
  const CharacterInfo& g = table.at('g');
  EXPECT_EQ(g.code, static_cast<std::uint32_t>('g'));
  EXPECT_EQ(g.width, 7u);
  EXPECT_EQ(g.height, 9u);
  EXPECT_EQ(g.advance, 8u);
  EXPECT_EQ(g.bearingX, -1);
  EXPECT_EQ(g.bearingY, 6);
  EXPECT_EQ(g.useCount, 1u);
  EXPECT_EQ(g.textureWidth, 8u);
  EXPECT_EQ(g.textureHeight, 10u);
  // Collecting only sizes the cell. Position and page are still zero at this stage, and one sum
  // checks all three.
  EXPECT_EQ(g.textureX + g.textureY + g.texturePage, 0u);
  // An empty bitmap gets a cell of one alignment step each way.
  const CharacterInfo& space = table.at(' ');
  EXPECT_EQ(space.advance, 9u);
  EXPECT_EQ(space.textureWidth, 2u);
  EXPECT_EQ(space.textureHeight, 2u);

  // Without alignment the empty bitmap keeps a cell of 0 x 0, so code that uses the cell size has
  // to cope with zero.
  CharacterTable unaligned;
  ASSERT_TRUE(AddText(" ", kCounted, font, unaligned, 0));
  EXPECT_EQ(unaligned.at(' ').textureWidth, 0u);
  EXPECT_EQ(unaligned.at(' ').textureHeight, 0u);
}

TEST(CharacterCollectionTest, UseCountsGrowOnlyFromCountedSources) {
  FakeFont font;
  CharacterTable table;
  ASSERT_TRUE(AddText("ABA", kCounted, font, table));
  EXPECT_EQ(UseCounts(table), (std::map<std::uint32_t, std::uint32_t>{{'A', 2}, {'B', 1}}));

  CharacterTable uncounted;
  ASSERT_TRUE(AddText("ABA", kUncounted, font, uncounted));
  EXPECT_EQ(UseCounts(uncounted), (std::map<std::uint32_t, std::uint32_t>{{'A', 0}, {'B', 0}}));
  // The second pass over the same table finds both records already there, so it raises their
  // counts from 0 without measuring again. The log below thus holds one A and B for each of the
  // two tables, not three pairs.
  ASSERT_TRUE(AddText("ABA", kCounted, font, uncounted));
  EXPECT_EQ(UseCounts(uncounted), (std::map<std::uint32_t, std::uint32_t>{{'A', 2}, {'B', 1}}));
  // Each character is measured once, however often it comes.
  EXPECT_EQ(font.loads, (std::vector<std::uint32_t>{'A', 'B', 'A', 'B'}));
}

// Codes below U+0020 are dropped, while U+007F is kept like a printable character. U+0000 stops
// the reading and is not an error, so the result stays true even when it comes first. The strings
// holding one are built with an explicit length, because construction from a plain literal would
// stop at the zero.
TEST(CharacterCollectionTest, ControlCodesAreSkippedAndNulEndsTheSource) {
  struct Case {
    std::string text;
    std::vector<std::uint32_t> codes;
  };
  const Case cases[] = {
      {"\tA\r\nB\x1F\x7F", {'A', 'B', 0x7F}},
      {std::string("AB\0CD", 5), {'A', 'B'}},
      {std::string("\0A", 2), {}},
      {"", {}},
      {"\xE3\x81\x82 ", {' ', 0x3042}},
  };
  for (const Case& c : cases) {
    FakeFont font;
    CharacterTable table;
    EXPECT_TRUE(AddText(c.text, kCounted, font, table));
    std::vector<std::uint32_t> codes;
    for (const auto& record : table) codes.push_back(record.first);
    EXPECT_EQ(codes, c.codes);
  }
}

// A byte that decodes as no character loses nothing after it: it is counted,
// with the line and value of the first, and the text is read on. The file
// decoders are the ones text files are read with.
TEST(CharacterCollectionTest, UndecodableBytesAreSkippedAndCounted) {
  struct Case {
    std::string text;
    CodeDecoder decoder;
    std::string codes;  // the characters collected, in code order
    // Each skipped byte counts by itself, not each broken sequence: the three bytes of an encoded
    // surrogate count as 3. Lines start at 1, and both fields about the first bad byte are 0 when
    // there is none.
    std::uint64_t count;
    std::uint64_t firstLine;
    std::uint32_t firstValue;
  };
  const Case cases[] = {
      {"A\x80"
       "B",
       NextStrictUtf8CodePoint, "AB", 1, 1, 0x80},
      // Latin-1: a lead byte whose continuation bytes are not ones.
      {"ab\ncaf\xE9 au\r\nlait \xE9t\xE9", NextStrictUtf8CodePoint, " abcfiltu", 3, 2, 0xE9},
      {"x\xC0\xAFy", NextStrictUtf8CodePoint, "xy", 2, 1, 0xC0},      // overlong
      {"x\xED\xA0\x80y", NextStrictUtf8CodePoint, "xy", 3, 1, 0xED},  // a surrogate
      {"\n\n\xE3\x81", NextStrictUtf8CodePoint, "", 2, 3, 0xE3},      // cut off at the end
      {"\xE3\x81\x82\xF0\x9F\x98\x80", NextStrictUtf8CodePoint, "\xE3\x81\x82\xF0\x9F\x98\x80", 0, 0, 0},
      // Shift_JIS: a lead byte without its trail takes only itself, so the
      // line end and letter after it stay.
      {"AB\n\xA0"
       "CD",
       NextShiftJisCodePoint, "ABCD", 1, 2, 0xA0},
      {"\x82\n\x82\xA0"
       "E\x80",
       NextShiftJisCodePoint, "E\xE3\x81\x82", 2, 1, 0x82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FakeFont font;
    CharacterTable table;
    UnicodeReader reader;
    reader.LoadBytes(std::vector<std::uint8_t>(c.text.begin(), c.text.end()));
    reader.DecodeWithoutMarkBy(c.decoder);
    platform::ScopedConsoleCapture console;
    // AddCharacters only returns what it skipped and prints nothing itself. The error text comes
    // from CollectCharacters, which knows the file's name.
    const UndecodableInput undecodable = AddCharacters(reader, kCounted, 0, font.Measure(), table);
    EXPECT_EQ(console.Error() + console.Output(), "");
    std::string codes;
    for (const auto& record : table) codes += EncodeUtf8(record.first);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(undecodable.count, c.count);
    EXPECT_EQ(undecodable.firstLine, c.firstLine);
    EXPECT_EQ(undecodable.firstValue, c.firstValue);
  }
}

// The text holds the missing character five times, in runs and across a line end, and each gives
// its own warning. It never enters the table, and the reading goes on, so the A between them is
// collected.
TEST(CharacterCollectionTest, MissingCharactersAreWarnedAboutAtEveryOccurrence) {
  struct Case {
    SourceFlags flags;
    std::string warnings;
  };
  const std::string warning = "Warning: Detected undefined character: U+3042(\xE3\x81\x82)\n";
  const Case cases[] = {
      {kCounted, warning + warning + warning + warning + warning},
      {SourceFlags{true, false, nullptr, {}}, ""},
      {kUncounted, ""},
  };
  for (const Case& c : cases) {
    FakeFont font;
    font.missing = {0x3042};
    CharacterTable table;
    platform::ScopedConsoleCapture console;
    EXPECT_TRUE(
        AddText("\xE3\x81\x82\xE3\x81\x82"
                "A\xE3\x81\x82\n\xE3\x81\x82\xE3\x81\x82",
                c.flags, font, table));
    EXPECT_EQ(console.Error(), c.warnings);
    EXPECT_EQ(table.count(0x3042), 0u);
    EXPECT_EQ(table.count('A'), 1u);
  }
}

// A failed glyph leaves no record, so nothing stops the next occurrence from being measured again:
// X appears twice in the log. Unlike an undefined character, it gives no warning even from a
// source that has warnings on.
TEST(CharacterCollectionTest, GlyphThatFailsIsSkippedSilentlyAndTriedAgain) {
  FakeFont font;
  font.failing = {'X'};
  CharacterTable table;
  platform::ScopedConsoleCapture console;
  EXPECT_TRUE(AddText("XAX", kCounted, font, table));
  EXPECT_EQ(console.Error(), "");
  EXPECT_EQ(UseCounts(table), (std::map<std::uint32_t, std::uint32_t>{{'A', 1}}));
  EXPECT_EQ(font.loads, (std::vector<std::uint32_t>{'X', 'A', 'X'}));
}

TEST(CharacterCollectionTest, PackingOrderIsHeightUpThenUseCountDown) {
  auto record = [](std::uint32_t code, std::uint32_t height, std::uint32_t useCount) {
    CharacterInfo info;
    info.code = code;
    info.height = height;
    info.useCount = useCount;
    return info;
  };
  // By height the codes fall into 5 (height 0), then 2, 4, 6 and 8 (height 3), then 1, 3 and 7
  // (height 9). Within height 3, code 6 leads with 7 uses; within height 9, code 3 leads with 5.
  std::vector<CharacterInfo> characters{record(1, 9, 0), record(2, 3, 1), record(3, 9, 5), record(4, 3, 1),
                                        record(5, 0, 0), record(6, 3, 7), record(7, 9, 0), record(8, 3, 1)};
  SortForPacking(characters);
  std::vector<std::uint32_t> codes;
  for (const CharacterInfo& info : characters) codes.push_back(info.code);
  // Equal records keep their order.
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{5, 6, 2, 4, 8, 3, 1, 7}));

  // Long enough that an unstable sort would show.
  std::vector<CharacterInfo> many;
  // Heights repeat every 4 codes and use counts every 3, so there are 12 different keys and each
  // is shared by 16 or 17 records. Codes are added in ascending order, which is why a stable sort
  // must leave them ascending among equal keys.
  for (std::uint32_t code = 0; code < 200; ++code) many.push_back(record(code, code * 7 % 4, code % 3));
  SortForPacking(many);
  for (std::size_t i = 1; i < many.size(); ++i) {
    const CharacterInfo& a = many[i - 1];
    const CharacterInfo& b = many[i];
    const bool keysEqual = a.height == b.height && a.useCount == b.useCount;
    EXPECT_TRUE(a.height < b.height || (a.height == b.height && a.useCount > b.useCount) ||
                (keysEqual && a.code < b.code))
        << "at " << i;
  }
}

// Collection runs over text files in a temporary folder.
class CollectCharactersTest : public ::testing::Test {
 protected:
  // With the ASCII set off, a table holds just what a test asks for, and with alignment 0 cells
  // equal the glyph sizes.
  CollectCharactersTest() {
    request_.ascii = false;
    request_.alignmentSize = 0;
  }

  // Repeated calls within a test do not add up: the table is filled afresh from the request each
  // time. The font's log, in contrast, keeps growing.
  bool Collect() { return CollectCharacters(request_, font_.Measure(), table_, sorted_, maxHeight_); }

  TempDirectory files_;
  CollectionRequest request_;
  FakeFont font_;
  CharacterTable table_;
  std::vector<CharacterInfo> sorted_;
  // A value none of the runs here produces, so a test can tell an untouched output from one that
  // was written.
  std::uint32_t maxHeight_ = 99;
};

TEST_F(CollectCharactersTest, BuiltInSetsGiveTheirSizes) {
  struct Case {
    bool ascii;
    bool hiragana;
    bool katakana;
    std::size_t records;
  };
  // The ASCII count of 94 fits the 95 codes from U+0020 to U+007E less the backslash, which is
  // checked as absent below. The two kana sets share 14 characters: together they give 178
  // records, not 192, because a shared code gets one record.
  const Case cases[] = {
      {true, false, false, 94},          {false, true, false, 82 + 14},         {false, false, true, 82 + 14},
      {false, true, true, 82 + 82 + 14}, {true, true, true, 94 + 82 + 82 + 14}, {false, false, false, 0},
  };
  for (const Case& c : cases) {
    request_.ascii = c.ascii;
    request_.hiragana = c.hiragana;
    request_.katakana = c.katakana;
    platform::ScopedConsoleCapture console;
    ASSERT_TRUE(Collect());
    EXPECT_EQ(table_.size(), c.records);
    EXPECT_EQ(sorted_.size(), c.records);
    for (const CharacterInfo& info : sorted_) EXPECT_EQ(info.useCount, 0u);
    EXPECT_EQ(console.Error(), "");
  }
  // Built-in characters the font lacks are left out without a word.
  request_.ascii = true;
  // The last case left both kana sets off, so only ASCII is collected here: 94 less the two
  // missing letters is 92.
  font_.missing = {'A', 'b'};
  platform::ScopedConsoleCapture console;
  ASSERT_TRUE(Collect());
  EXPECT_EQ(table_.size(), 92u);
  EXPECT_EQ(table_.count('\\'), 0u);
  EXPECT_EQ(console.Error(), "");
}

TEST_F(CollectCharactersTest, TextFilesCountUsesOnTopOfTheBuiltInSets) {
  request_.ascii = true;
  request_.textFiles = {files_.Write("a.txt", "AAB\n\r\t"), files_.Write("b.txt",
                                                                         "\xE3\x81\x82"
                                                                         "A")};
  ASSERT_TRUE(Collect());
  // The 94 ASCII records plus U+3042. The letter A counts 2 uses in the first file and 1 in the
  // second; characters that come only from the built-in set, such as C, stay at 0.
  EXPECT_EQ(table_.size(), 95u);
  EXPECT_EQ(table_.at('A').useCount, 3u);
  EXPECT_EQ(table_.at('B').useCount, 1u);
  EXPECT_EQ(table_.at(0x3042).useCount, 1u);
  EXPECT_EQ(table_.at('C').useCount, 0u);
  // The same file named twice is read twice.
  request_.textFiles.push_back(files_.File("a.txt"));
  ASSERT_TRUE(Collect());
  // 2 + 1 + 2 uses. A table carried over from the first run would give 8.
  EXPECT_EQ(table_.at('A').useCount, 5u);
}

TEST_F(CollectCharactersTest, BangPrefixSilencesMissingCharacterWarnings) {
  font_.missing = {'Q'};
  const std::string path = files_.Write("q.txt", "QQ");
  struct Case {
    std::string entry;
    std::string error;
  };
  const std::string warning = "Warning: Detected undefined character: U+0051(Q)\n";
  const Case cases[] = {{path, warning + warning}, {"!" + path, ""}};
  for (const Case& c : cases) {
    request_.textFiles = {c.entry};
    platform::ScopedConsoleCapture console;
    EXPECT_TRUE(Collect());
    EXPECT_EQ(console.Error(), c.error);
  }
}

TEST_F(CollectCharactersTest, UnreadableTextFileFailsWithItsNameAsWrittenAndWhy) {
  fs::create_directory(files_.File("dir.txt"));
  const std::string kMissing = "  The system says: no such file or directory.\n";
  struct Case {
    std::string entry;
    std::string error;
  };
  // The exclamation mark is removed before the file is opened and named, and it silences only
  // warnings about characters, not a read failure. Alone it leaves an empty name, which fails like
  // a missing file.
  const Case cases[] = {
      {files_.File("missing.txt"), "Error: Failed to read '" + files_.File("missing.txt") + "'.\n" + kMissing},
      {"!" + files_.File("missing.txt"), "Error: Failed to read '" + files_.File("missing.txt") + "'.\n" + kMissing},
      {files_.File("dir.txt"),
       "Error: Failed to read '" + files_.File("dir.txt") + "'.\n  The system says: it is a directory.\n"},
      {"!", "Error: Failed to read ''.\n" + kMissing},
      {"", ""},  // no entry at all
  };
  for (const Case& c : cases) {
    request_.textFiles = c.entry.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.entry};
    platform::ScopedConsoleCapture console;
    EXPECT_EQ(Collect(), c.error.empty()) << c.entry;
    EXPECT_EQ(console.Error(), c.error);
    EXPECT_EQ(console.Output(), "");
  }
}

TEST_F(CollectCharactersTest, FailureKeepsEarlierFilesAndThePreviousResults) {
  // Three blank records stand for the result of an earlier run. The third file is missing, which
  // ends the run before the fourth is read, so D is absent while A and B stay in the table. The
  // sorted list and the maximum height are not touched on failure, so a caller must check the
  // return value before using them.
  sorted_.resize(3);
  request_.textFiles = {files_.Write("1.txt", "A"), files_.Write("2.txt", "B"), files_.File("3.txt"),
                        files_.Write("4.txt", "D")};
  platform::ScopedConsoleCapture console;
  EXPECT_FALSE(Collect());
  EXPECT_EQ(UseCounts(table_), (std::map<std::uint32_t, std::uint32_t>{{'A', 1}, {'B', 1}}));
  EXPECT_EQ(sorted_.size(), 3u);
  EXPECT_EQ(maxHeight_, 99u);
}

// Undecodable bytes are skipped and the file read on, with one error per file
// naming it and the line of the first; a file that reads as Shift_JIS says
// which setting reads it. Only MissingCharacters = Fail fails on them.
TEST_F(CollectCharactersTest, UndecodableBytesAreSkippedWithOneErrorPerFile) {
  const std::string bad = files_.Write("bad.txt",
                                       "A\xFF"
                                       "B\n\xFF");
  // "あい\nカナ" in Shift_JIS, read as UTF-8.
  const std::string shiftJis = files_.Write("sjis.txt", "\x82\xA0\x82\xA2\n\x83J\x83i");
  // No Shift_JIS hint is expected here: 0xE0 followed by a space is not a valid pair in that
  // encoding either. The same holds for the 0xFF in the first file.
  const std::string latin1 = files_.Write("latin1.txt", "one\ntwo\nd\xE9j\xE0 vu\nZ");
  request_.textFiles = {bad, files_.Write("good.txt", "C"),
                        files_.Write("utf16.txt", std::string("\xFF\xFE"
                                                              "D\0E",
                                                              5)),  // cut-off last unit, no error
                        shiftJis, latin1};
  const std::string errors = "Error: Skipped 2 byte(s) of '" + bad +
                             "' that are not UTF-8 text, the first on line 1 (0xFF); the rest of the file was read.\n"
                             "Error: Skipped 6 byte(s) of '" +
                             shiftJis +
                             "' that are not UTF-8 text, the first on line 1 (0x82); the rest of the file was read.\n"
                             "  '" +
                             shiftJis +
                             "' reads as Shift_JIS without an error: 'TextEncoding = Shift_JIS' reads it so.\n"
                             "Error: Skipped 2 byte(s) of '" +
                             latin1 +
                             "' that are not UTF-8 text, the first on line 3 (0xE9); the rest of the file was read.\n";
  // The error text is the same in all three modes. So even Fail reads every file and reports each
  // before it returns false, where an unreadable file stops the run at once.
  for (const MissingCharacters mode : {MissingCharacters::Each, MissingCharacters::Once, MissingCharacters::Fail}) {
    SCOPED_TRACE(static_cast<int>(mode));
    request_.missingCharacters = mode;
    platform::ScopedConsoleCapture console;
    EXPECT_EQ(Collect(), mode != MissingCharacters::Fail);
    EXPECT_EQ(console.Error(), errors);
    if (mode == MissingCharacters::Fail) continue;
    std::string codes;
    for (const auto& record : table_) codes += EncodeUtf8(record.first);
    // The J and i come from the Shift_JIS file: they are trail bytes that are plain ASCII when
    // read as UTF-8. Its other six bytes are the ones reported as skipped. The E of the cut-off
    // UTF-16 unit is absent.
    EXPECT_EQ(codes, " ABCDJZdeijnotuvw");
  }
  // Read as Shift_JIS, the same file holds its kana and no error.
  request_.textFiles = {shiftJis};
  // The mode is still Fail from the last round of the loop, so success here means that no byte was
  // skipped.
  request_.textEncoding = TextFileEncoding::ShiftJis;
  platform::ScopedConsoleCapture console;
  EXPECT_TRUE(Collect());
  EXPECT_EQ(console.Error(), "");
  EXPECT_EQ(UseCounts(table_),
            (std::map<std::uint32_t, std::uint32_t>{{0x3042, 1}, {0x3044, 1}, {0x30AB, 1}, {0x30CA, 1}}));
}

TEST_F(CollectCharactersTest, SortedCharactersAndMaxHeightFollowTheTable) {
  font_.metrics['a'] = GlyphMetrics{3, 5, 4, 0, 5};
  font_.metrics['b'] = GlyphMetrics{3, 9, 4, 0, 9};
  font_.metrics['c'] = GlyphMetrics{3, 5, 4, 0, 5};
  font_.metrics['d'] = GlyphMetrics{3, 2, 4, 0, 2};
  request_.textFiles = {files_.Write("t.txt", "abccd")};
  ASSERT_TRUE(Collect());
  std::vector<std::uint32_t> codes;
  for (const CharacterInfo& info : sorted_) codes.push_back(info.code);
  // d is the lowest with height 2; c and a share height 5, and c goes first with 2 uses against 1;
  // b ends the list with height 9, which is also the maximum.
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{'d', 'c', 'a', 'b'}));
  EXPECT_EQ(maxHeight_, 9u);
  EXPECT_EQ(sorted_[1].useCount, 2u);
}

TEST_F(CollectCharactersTest, NothingCollectedGivesMaxHeightZero) {
  font_.missing = {'x', 'y'};
  const char* const texts[] = {"xy", "\n\r\n", ""};
  for (const char* text : texts) {
    request_.textFiles = {"!" + files_.Write("t.txt", text)};
    // Both outputs are filled with stale values before each round, so an empty result has to be
    // written, not merely left over from the round before.
    sorted_.resize(2);
    maxHeight_ = 99;
    ASSERT_TRUE(Collect());
    EXPECT_TRUE(table_.empty());
    EXPECT_TRUE(sorted_.empty());
    EXPECT_EQ(maxHeight_, 0u);
  }
}

// Each code of the ranges is looked up once, however the ranges overlap or
// are ordered: a short list of wide ranges stays one pass over the code
// space. Codes below U+0020 and surrogates are never looked up.
TEST_F(CollectCharactersTest, RangesLookUpEachCodeOnce) {
  // After merging, what remains is U+0020 to U+0022, U+3000 to U+3002, U+D7FF and U+E000: eight
  // lookups. U+3001 lies in two ranges and is missing from the font, so no record would stop a
  // second lookup; only merging the ranges beforehand keeps it to one.
  request_.characterRanges = {{0x3000, 0x3002}, {0x10, 0x22}, {0x3001, 0x3001}, {0x21, 0x21}, {0xD7FF, 0xE000}};
  // Each copy spans 2050 codes, so walking every range separately would visit about two million.
  for (int copy = 0; copy < 1000; ++copy) request_.characterRanges.push_back({0xD7FF, 0xE000});
  font_.missing = {0x3001};
  platform::ScopedConsoleCapture console;
  ASSERT_TRUE(Collect());
  std::vector<std::uint32_t> loads = font_.loads;
  std::sort(loads.begin(), loads.end());
  EXPECT_EQ(loads, (std::vector<std::uint32_t>{0x20, 0x21, 0x22, 0x3000, 0x3001, 0x3002, 0xD7FF, 0xE000}));
  EXPECT_EQ(UseCounts(table_),
            (std::map<std::uint32_t, std::uint32_t>{
                {0x20, 0}, {0x21, 0}, {0x22, 0}, {0x3000, 0}, {0x3002, 0}, {0xD7FF, 0}, {0xE000, 0}}));
  EXPECT_EQ(console.Error(), "");  // no warning for a range's missing characters
}

// The distinct ranges hold exactly the codes a plain walk over the ranges
// finds (U+0020 up, no surrogates), each once, as ascending ranges with a gap
// between each two; RangesOfCodes gives them back from their codes.
TEST(CharacterCollectionTest, DistinctCodeRangesHoldEachCodeOnce) {
  // Ranges that touch are joined: 0x20 to 0x7E and 0x7F to 0x2000 become one. U+D7FF and U+E000
  // remain two, because the surrogates lie between them, and 0x41 stays apart from 0x43 to 0x45
  // because 0x42 is in no range.
  const std::vector<std::vector<CodeRange>> cases = {
      {},
      {{0x00, 0x1F}},
      {{0xD800, 0xDFFF}, {0xDA00, 0xDA00}},
      {{0x10, 0x22}, {0x21, 0x21}, {0x3000, 0x3002}, {0x3003, 0x3004}, {0x3001, 0x3001}},
      {{0xD000, 0xF000}, {0xD100, 0xD200}, {0xDFFF, 0xE000}},
      {{0xD7FF, 0xD7FF}, {0xE000, 0xE000}},
      {{0x10FFFF, 0x10FFFF}, {0x20, 0x7E}, {0x7F, 0x2000}, {0x10FF00, 0x10FFFE}},
      {{0x41, 0x41}, {0x41, 0x41}, {0x43, 0x45}},
  };
  for (const std::vector<CodeRange>& ranges : cases) {
    SCOPED_TRACE(ranges.size());
    std::set<std::uint32_t> walked;
    for (const CodeRange& range : ranges) {
      // The loop ends only if `last` is below the largest 32-bit value, as `code` would otherwise
      // wrap to 0. The cases go no higher than 0x10FFFF.
      for (std::uint32_t code = range.first; code <= range.last; ++code) {
        if (code >= 0x20 && (code < 0xD800 || code > 0xDFFF)) walked.insert(code);
      }
    }
    const std::vector<CodeRange> distinct = DistinctCodeRanges(ranges);
    std::vector<std::uint32_t> codes;
    for (std::size_t i = 0; i < distinct.size(); ++i) {
      ASSERT_LE(distinct[i].first, distinct[i].last);
      if (i > 0) {
        // Being greater than the previous end is not enough: a start of exactly last + 1 would
        // mean two touching ranges that were not joined.
        ASSERT_GT(distinct[i].first, distinct[i - 1].last + 1);
      }
      for (std::uint32_t code = distinct[i].first; code <= distinct[i].last; ++code) codes.push_back(code);
    }
    EXPECT_EQ(std::set<std::uint32_t>(codes.begin(), codes.end()), walked);
    // The set comparison hides repeated codes, so the equal sizes are what prove that each code
    // occurs once.
    EXPECT_EQ(codes.size(), walked.size());
    const std::vector<CodeRange> again = RangesOfCodes(codes);
    // This must stop the test on a mismatch, since the loop below indexes both lists with the same
    // position.
    ASSERT_EQ(again.size(), distinct.size());
    for (std::size_t i = 0; i < again.size(); ++i) {
      EXPECT_EQ(again[i].first, distinct[i].first);
      EXPECT_EQ(again[i].last, distinct[i].last);
    }
  }
}

// The codes listed for measuring ahead are exactly those the collection
// looks up, read from the same sources, also past an invalid sequence and
// where a file stops at a U+0000, and none from a file that cannot be read.
TEST_F(CollectCharactersTest, CodesToLookUpAreTheCodesTheCollectionLooksUp) {
  request_.katakana = true;
  request_.characterRanges = {{0x2190, 0x2193}, {0x41, 0x43}};
  request_.textFiles = {files_.Write("a.txt", "zz\n\xE6\xBC\xA2\t"), "!" + files_.Write("bad.txt", "qr\xFFst"),
                        files_.Write("nul.txt", std::string("m\0n", 3)),
                        files_.Write("utf16.txt", std::string("\xFF\xFE"
                                                              "D\0",
                                                              4))};
  font_.missing = {'z', 0x6F22};
  {
    platform::ScopedConsoleCapture console;
    ASSERT_TRUE(Collect());
  }
  // A set, because a code that gets no record can be measured more than once. The list has no such
  // excuse: being sorted, with the same codes and the same size, it holds each one once.
  const std::set<std::uint32_t> lookedUp(font_.loads.begin(), font_.loads.end());
  const std::vector<std::uint32_t> listed = CodesToLookUp(request_);
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  EXPECT_EQ(std::set<std::uint32_t>(listed.begin(), listed.end()), lookedUp);
  EXPECT_EQ(listed.size(), lookedUp.size());
  // The s follows the invalid byte and must be looked up; the n follows U+0000 and must not.
  EXPECT_EQ(lookedUp.count('s'), 1u);
  EXPECT_EQ(lookedUp.count('n'), 0u);
  // A file the collection cannot read adds nothing to the list.
  request_.textFiles.push_back(files_.File("absent.txt"));
  // CollectCharacters fails on the absent file, but the list is still made from the sources that
  // can be read.
  EXPECT_EQ(CodesToLookUp(request_), listed);
}

}  // namespace
}  // namespace zep
