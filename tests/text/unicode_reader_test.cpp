/*
 * Checks how UnicodeReader tells a text's encoding and turns its bytes into code points, and how
 * EncodeUtf8 turns code points back into bytes. One table of byte strings, each with its expected
 * encoding, mark and decoded values, feeds two tests, one through files and one through bytes in
 * memory, so both ways in must agree. Further tests cover positions, text attached with a byte
 * count, refused paths, a file that is too large, and reuse of one reader. The encoder is compared
 * with fixed bytes first and then run back through the decoder.
 */
#include "text/unicode_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_directory.h"

namespace zep {
namespace {

using zep::testing::TempDirectory;

// A bad UTF-8 byte is expected as this flag with the byte in the low bits, so a stray 0x80 gives
// `kInvalid | 0x80`. A UTF-16 or UTF-32 unit cut short is expected as the flag alone.
constexpr std::uint32_t kInvalid = InvalidCodeFlag;

// The last entry of `results` also says how the text ends: 0 means the reader got to its end,
// anything else means it still stands before a unit it can't complete. The list must therefore not
// be empty.
struct DecodeCase {
  const char* name;
  std::string bytes;
  TextEncoding encoding;
  bool hasBom;
  // A cut-off unit is listed twice to show that asking again gives the same answer. A 0 may be a
  // decoded value as well as the end, as in "A\0B", so AtEnd is tested separately.
  std::vector<std::uint32_t> results;  // successive NextCodePoint values
};

// Bytes with a NUL in them get an explicit length, because a string built from a bare literal
// would end at the NUL. Literals are split where a hex escape is followed by a hex digit, or
// `\xBFA` would be read as one escape. The odd-looking values are plain arithmetic: E3 41 42 gives
// 3 << 12 | 1 << 6 | 2 = 0x3042, E3 81 gives 3 << 6 | 1 = 0xC1, and the units D800 0041 give
// 0x10000 + 0x41 - 0xDC00 = 0x2441.
const DecodeCase kDecodeCases[] = {
    // Byte-order marks.
    {"empty file", "", TextEncoding::Utf8, false, {0, 0}},
    {"UTF-8 mark only", "\xEF\xBB\xBF", TextEncoding::Utf8, true, {0}},
    {"UTF-8 mark and text",
     "\xEF\xBB\xBF"
     "A",
     TextEncoding::Utf8,
     true,
     {0x41, 0}},
    {"UTF-32 LE wins over UTF-16 LE", std::string("\xFF\xFE\0\0A\0\0\0", 8), TextEncoding::Utf32LE, true, {0x41, 0}},
    {"UTF-32 BE", std::string("\0\0\xFE\xFF\0\x01\xF6\x00", 8), TextEncoding::Utf32BE, true, {0x1F600, 0}},
    {"UTF-16 LE",
     std::string("\xFF\xFE"
                 "A\0",
                 4),
     TextEncoding::Utf16LE,
     true,
     {0x41, 0}},
    {"UTF-16 BE", std::string("\xFE\xFF\0A", 4), TextEncoding::Utf16BE, true, {0x41, 0}},
    {"UTF-16 LE mark only", "\xFF\xFE", TextEncoding::Utf16LE, true, {0}},
    {"three bytes FF FE 00 are UTF-16",
     std::string("\xFF\xFE\0", 3),
     TextEncoding::Utf16LE,
     true,
     {kInvalid, kInvalid}},
    {"half a mark is UTF-8",
     "\xFE"
     "A",
     TextEncoding::Utf8,
     false,
     {kInvalid | 0xFE, 0x41, 0}},
    {"a lone FF", "\xFF", TextEncoding::Utf8, false, {kInvalid | 0xFF, 0}},
    {"UTF-32 BE mark cut short", std::string("\0\0\xFE", 3), TextEncoding::Utf8, false, {0, 0, kInvalid | 0xFE, 0}},

    // UTF-8: lengths by lead byte, continuation bytes taken untested, no range check.
    {"two bytes", "\xC3\xA9", TextEncoding::Utf8, false, {0xE9, 0}},
    {"three bytes", "\xE3\x81\x82", TextEncoding::Utf8, false, {0x3042, 0}},
    {"four bytes", "\xF0\x9F\x98\x80", TextEncoding::Utf8, false, {0x1F600, 0}},
    {"stray continuation byte",
     "\x80"
     "A",
     TextEncoding::Utf8,
     false,
     {kInvalid | 0x80, 0x41, 0}},
    {"last continuation value", "\xBF", TextEncoding::Utf8, false, {kInvalid | 0xBF, 0}},
    {"five-byte lead",
     "\xF8\x88\x80\x80\x80",
     TextEncoding::Utf8,
     false,
     {kInvalid | 0xF8, kInvalid | 0x88, kInvalid | 0x80, kInvalid | 0x80, kInvalid | 0x80, 0}},
    {"over-long form", "\xC0\xAF", TextEncoding::Utf8, false, {0x2F, 0}},
    {"ASCII taken as continuation",
     "\xE3"
     "AB",
     TextEncoding::Utf8,
     false,
     {0x3042, 0}},
    {"sequence cut by the end", "\xE3\x81", TextEncoding::Utf8, false, {0xC1, 0}},
    {"lead byte alone at the end", "A\xF0", TextEncoding::Utf8, false, {0x41, 0, 0}},
    {"NUL inside the text", std::string("A\0B", 3), TextEncoding::Utf8, false, {0x41, 0, 0x42, 0}},
    {"encoded surrogate", "\xED\xA0\x80", TextEncoding::Utf8, false, {0xD800, 0}},
    {"beyond U+10FFFF", "\xF4\x90\x80\x80", TextEncoding::Utf8, false, {0x110000, 0}},
    {"largest four-byte value", "\xF7\xBF\xBF\xBF", TextEncoding::Utf8, false, {0x1FFFFF, 0}},

    // UTF-16: surrogate pairs, lone surrogates, odd lengths.
    {"LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), TextEncoding::Utf16LE, true, {0x1F600, 0}},
    {"BE surrogate pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), TextEncoding::Utf16BE, true, {0x1F600, 0}},
    {"odd length",
     std::string("\xFF\xFE"
                 "A\0B",
                 5),
     TextEncoding::Utf16LE,
     true,
     {0x41, kInvalid, kInvalid}},
    {"lone low surrogate",
     std::string("\xFF\xFE\x00\xDC"
                 "A\0",
                 6),
     TextEncoding::Utf16LE,
     true,
     {0xDC00, 0x41, 0}},
    {"high surrogate as last unit",
     std::string("\xFF\xFE"
                 "A\0\x3D\xD8",
                 6),
     TextEncoding::Utf16LE,
     true,
     {0x41, kInvalid, kInvalid}},
    {"high surrogate and one byte",
     std::string("\xFE\xFF\xD8\x3D\x00", 5),
     TextEncoding::Utf16BE,
     true,
     {kInvalid, kInvalid}},
    {"high surrogate before a non-surrogate",
     std::string("\xFF\xFE\x00\xD8"
                 "A\0",
                 6),
     TextEncoding::Utf16LE,
     true,
     {0x2441, 0}},
    {"NUL unit", std::string("\xFE\xFF\0\0\0A", 6), TextEncoding::Utf16BE, true, {0, 0x41, 0}},

    // UTF-32: values taken without a test, bit 31 reads as invalid.
    {"LE three bytes left",
     std::string("\xFF\xFE\0\0A\0\0\0B\0\0", 11),
     TextEncoding::Utf32LE,
     true,
     {0x41, kInvalid, kInvalid}},
    {"value with bit 31", std::string("\xFF\xFE\0\0A\0\0\x80", 8), TextEncoding::Utf32LE, true, {kInvalid | 0x41, 0}},
    {"value above U+1FFFFF", std::string("\0\0\xFE\xFF\0\x20\0\0", 8), TextEncoding::Utf32BE, true, {0x200000, 0}},
    {"lone surrogate value", std::string("\0\0\xFE\xFF\0\0\xDC\0", 8), TextEncoding::Utf32BE, true, {0xDC00, 0}},
};

// Values are compared as text so that a failure prints code points in hex. Eight digits and the
// closing NUL fit the 16 bytes for every 32-bit value.
std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// Takes a freshly loaded reader: encoding and mark are tested before the first NextCodePoint, so
// loading alone must have settled both.
void ExpectDecodes(UnicodeReader& reader, const DecodeCase& c) {
  EXPECT_EQ(reader.Encoding(), c.encoding);
  EXPECT_EQ(reader.HasBom(), c.hasBom);
  for (std::size_t i = 0; i < c.results.size(); ++i) {
    EXPECT_EQ(Hex(reader.NextCodePoint()), Hex(c.results[i])) << "result " << i;
  }
  // Only the real end reads as the end; a truncated last unit is never consumed.
  EXPECT_EQ(reader.AtEnd(), c.results.back() == 0);
  // Some cases ask for more values after the text has run out; that must not push the position
  // past the size.
  EXPECT_LE(reader.Position(), reader.Size());
}

// A new reader for each case keeps state from one case out of the next.
TEST(UnicodeReader, DecodesFilesByTheirMark) {
  TempDirectory directory;
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    UnicodeReader reader;
    ASSERT_TRUE(reader.ReadFile(directory.Write("text", c.bytes)));
    ExpectDecodes(reader, c);
  }
}

TEST(UnicodeReader, LoadedBytesDecodeAsTheSameFileWould) {
  for (const DecodeCase& c : kDecodeCases) {
    SCOPED_TRACE(c.name);
    UnicodeReader reader;
    // Copying by iterators keeps the NUL bytes that many cases contain.
    reader.LoadBytes(std::vector<std::uint8_t>(c.bytes.begin(), c.bytes.end()));
    ExpectDecodes(reader, c);
  }
}

TEST(UnicodeReader, MarkOnlyFileIsAtItsEndAtOnce) {
  TempDirectory directory;
  UnicodeReader reader;
  ASSERT_TRUE(reader.ReadFile(directory.Write("bom", "\xEF\xBB\xBF")));
  // The position counts bytes from the start of the file, so the three bytes of the mark are
  // included.
  EXPECT_EQ(reader.Position(), 3u);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(UnicodeReader, AttachedBytesAreUtf8WithoutMarkTestAndBoundedBySize) {
  // The count bounds the text; the byte after it is never read.
  const char bytes[] =
      "\xEF\xBB\xBF"
      "AB";
  UnicodeReader reader;
  // Four bytes cover the mark and "A" and leave "B" outside. With no mark test, EF BB BF decodes
  // as an ordinary three-byte character: 0xF << 12 | 0x3B << 6 | 0x3F = 0xFEFF.
  reader.AttachUtf8(bytes, 4);
  EXPECT_EQ(reader.Encoding(), TextEncoding::Utf8);
  EXPECT_FALSE(reader.HasBom());
  EXPECT_EQ(reader.NextCodePoint(), 0xFEFFu);
  EXPECT_EQ(reader.NextCodePoint(), 0x41u);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.NextCodePoint(), 0u);

  // A lead byte at the last position stops at the count.
  const char cut[] = "\xE3\x81\x82";
  reader.AttachUtf8(cut, 1);
  // Just the low four bits of the lead byte E3 are left, with no continuation bytes added.
  // Attaching again also has to restart the position, since the reader stood at the end of the
  // first text.
  EXPECT_EQ(reader.NextCodePoint(), 0x3u);
  EXPECT_TRUE(reader.AtEnd());
}

void ExpectEmpty(const UnicodeReader& reader) {
  EXPECT_EQ(reader.Size(), 0u);
  EXPECT_EQ(reader.Position(), 0u);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(UnicodeReader, ReadFileAcceptsOnlyRegularFilesAndLeavesNothingBehind) {
  TempDirectory directory;
  const std::string fifo = directory.File("fifo");
  // Mode 0600 lets the owner open the FIFO, so the refusal comes from the kind of file and not
  // from its permissions.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string good = directory.Write("good",
                                           "\xFF\xFE"
                                           "A\0");
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"missing file", directory.File("missing")},
      {"directory", directory.Path()},
      {"FIFO without writer", fifo},  // must not wait for a writer
      {"character device", "/dev/zero"},
      {"empty path", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UnicodeReader reader;
    // The reader first holds a marked UTF-16 text. A failed read must then drop that text and go
    // back to UTF-8, which a new reader could not show.
    ASSERT_TRUE(reader.ReadFile(good));
    EXPECT_FALSE(reader.ReadFile(c.path));
    ExpectEmpty(reader);
    EXPECT_EQ(reader.Encoding(), TextEncoding::Utf8);
    EXPECT_EQ(reader.NextCodePoint(), 0u);
  }
}

TEST(UnicodeReader, ReadFileRefusesTwoGibibytesWithoutReadingThem) {
  TempDirectory directory;
  // `truncate` needs an existing file, so an empty one is made first and then stretched to
  // 0x80000000 bytes, one more than a signed 32-bit integer can count.
  const std::string path = directory.Write("huge", "");
  // A sparse file: no disk space or memory is spent on it.
  ASSERT_EQ(truncate(path.c_str(), 0x80000000LL), 0);
  UnicodeReader reader;
  EXPECT_FALSE(reader.ReadFile(path));
  ExpectEmpty(reader);
}

TEST(UnicodeReader, ReadFileReplacesAnEarlierText) {
  TempDirectory directory;
  UnicodeReader reader;
  // The first text is UTF-32 with a mark and the second is plain ASCII, so an encoding, mark flag
  // or position left over from the first would show.
  ASSERT_TRUE(reader.ReadFile(directory.Write("a", std::string("\xFF\xFE\0\0B\0\0\0", 8))));
  ASSERT_TRUE(reader.ReadFile(directory.Write("b", "A")));
  EXPECT_EQ(reader.Encoding(), TextEncoding::Utf8);
  EXPECT_FALSE(reader.HasBom());
  EXPECT_EQ(reader.NextCodePoint(), 0x41u);
  EXPECT_EQ(reader.NextCodePoint(), 0u);
}

// The values sit on both sides of each change in length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
// and 0x10000, 0x1FFFFF and 0x200000. For 0xE9 the bytes are 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
// Surrogates and values above U+10FFFF are encoded like others of their length, while 0 gives no
// bytes.
TEST(EncodeUtf8, ProducesOneToFourBytesOrNothing) {
  const struct {
    std::uint32_t codePoint;
    std::string bytes;
  } cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0x3042, "\xE3\x81\x82"},
      {0xD800, "\xED\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
      {0, ""},
      {0x200000, ""},
      {0x7FFFFFFF, ""},
      {InvalidCodeFlag | 0x41, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeUtf8(c.codePoint), c.bytes) << Hex(c.codePoint);
  }
}

TEST(EncodeUtf8, RoundTripsThroughTheDecoder) {
  // Zero is left out because it encodes to nothing and could not come back as a character.
  for (std::uint32_t cp : {0x01u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu, 0x1FFFFFu}) {
    const std::string bytes = EncodeUtf8(cp);
    UnicodeReader reader;
    reader.AttachUtf8(bytes.data(), bytes.size());
    EXPECT_EQ(reader.NextCodePoint(), cp);
    // Being at the end after one character shows that the decoder took exactly as many bytes as
    // the encoder wrote.
    EXPECT_TRUE(reader.AtEnd());
  }
}

}  // namespace
}  // namespace zep
