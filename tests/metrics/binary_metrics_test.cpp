/*
 * Holds the binary metrics format to exact bytes: a 32-byte header, 44-byte records, and an
 * optional trailer for the extended metrics. Encoding is compared in memory with hand-written
 * bytes, and the same layout is then checked in files written to a temporary directory.
 * ReadTrailer decodes the trailer on its own, starting from the record count in the header, so the
 * encoder is not checked against itself.
 */
#include "metrics/binary_metrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_directory.h"
#include "tests/support/written_alone.h"

namespace zep {
namespace {

using testing::ReadFileBytes;
using testing::TempDirectory;

// The iterator constructor keeps zero bytes, at which a string built from a character pointer
// would end.
std::string Bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

FontSummary Summary() {
  FontSummary font;
  font.familyName = "Sample Sans";  // not part of the binary file
  font.fontSize = 32;
  font.maxHeight = 0x123;
  font.texturePageCount = 3;
  font.alignmentSize = 2;
  return font;
}

// The values expose mistakes in layout: 0x01020304 has four different bytes, so a wrong byte order
// shows, -2 needs its sign bits kept, and 0x10000 would be lost in a 16-bit field. Apart from the
// code, every record is the same.
CharacterInfo Character(std::uint32_t code) {
  CharacterInfo info;
  info.code = code;
  info.width = 19;
  info.height = 23;
  info.advance = 0x01020304;
  info.bearingX = -2;
  info.bearingY = 23;
  info.useCount = 99;  // left out of the file
  info.textureX = 21;
  info.textureY = 0x10000;
  info.textureWidth = 20;
  info.textureHeight = 24;
  info.texturePage = 2;
  return info;
}

const std::string kHeaderWithOneRecord = Bytes({
    0xD0, 0xE2, 0xA5, 0x3B,  // magic
    0x00, 0x00, 0x00, 0x00,  // reserved
    0x01, 0x00, 0x00, 0x00,  // characterCount
    0x20, 0x00, 0x00, 0x00,  // fontSize
    0x23, 0x01, 0x00, 0x00,  // maxHeight
    0x03, 0x00, 0x00, 0x00,  // texturePageCount
    0x02, 0x00, 0x00, 0x00,  // alignmentSize
    0x00, 0x00, 0x00, 0x00,  // reserved
});

// Eleven fields of four bytes make 44. useCount has no place here, so bearingY is followed
// directly by textureX.
const std::string kRecordOfA = Bytes({
    0x41, 0x00, 0x00, 0x00,  // code
    0x13, 0x00, 0x00, 0x00,  // width
    0x17, 0x00, 0x00, 0x00,  // height
    0x04, 0x03, 0x02, 0x01,  // advance
    0xFE, 0xFF, 0xFF, 0xFF,  // bearingX -2
    0x17, 0x00, 0x00, 0x00,  // bearingY
    0x15, 0x00, 0x00, 0x00,  // textureX
    0x00, 0x00, 0x01, 0x00,  // textureY
    0x14, 0x00, 0x00, 0x00,  // textureWidth
    0x18, 0x00, 0x00, 0x00,  // textureHeight
    0x02, 0x00, 0x00, 0x00,  // texturePage
});

TEST(BinaryMetrics, HeaderAndRecordBytes) {
  EXPECT_EQ(EncodeBinaryMetrics({Character(0x41)}, Summary()), kHeaderWithOneRecord + kRecordOfA);
}

TEST(BinaryMetrics, NoCharactersGiveTheHeaderAlone) {
  FontSummary font;
  font.fontSize = -1;  // signed fields keep their bits
  font.alignmentSize = 64;
  EXPECT_EQ(EncodeBinaryMetrics({}, font),
            Bytes({0xD0, 0xE2, 0xA5, 0x3B, 0, 0, 0, 0, 0,    0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,
                   0,    0,    0,    0,    0, 0, 0, 0, 0x40, 0, 0, 0, 0,    0,    0,    0}));
}

TEST(BinaryMetrics, FileHasRecordsInCodeOrder) {
  CharacterTable characters;
  for (const std::uint32_t code : {0x3042u, 0x61u, 0x41u, 0x1F600u}) characters[code] = Character(code);
  TempDirectory directory;
  // The file already holds 1000 bytes, more than the 32 + 4 * 44 = 208 expected, so the size check
  // below fails if old contents are left at the end.
  const std::string path = directory.Write("font_metrics.bin", std::string(1000, 'x'));
  ASSERT_TRUE(testing::WrittenAlone(WriteBinaryMetricsFile, path, characters, Summary()));
  const std::string file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 32u + 4 * 44u);
  EXPECT_EQ(file.substr(8, 4), Bytes({4, 0, 0, 0}));
  // The codes went in out of order and must come out ascending; U+1F600 is 00 F6 01 00 with the
  // lowest byte first.
  const std::string codes[] = {Bytes({0x41, 0, 0, 0}), Bytes({0x61, 0, 0, 0}), Bytes({0x42, 0x30, 0, 0}),
                               Bytes({0x00, 0xF6, 0x01, 0})};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(file.substr(32 + 44 * i, 4), codes[i]) << "record " << i;
  EXPECT_EQ(file.substr(32 + 4, 40), kRecordOfA.substr(4));  // the rest of a record is as given
}

TEST(BinaryMetrics, EmptyFileIsThirtyTwoBytes) {
  const CharacterTable none;
  TempDirectory directory;
  const std::string path = directory.File("font_metrics.bin");
  ASSERT_TRUE(testing::WrittenAlone(WriteBinaryMetricsFile, path, none, Summary()));
  const std::string countZero = Bytes({0, 0, 0, 0});
  // Only bytes 8 to 11, the record count, differ from the header with one record.
  EXPECT_EQ(ReadFileBytes(path), kHeaderWithOneRecord.substr(0, 8) + countZero + kHeaderWithOneRecord.substr(12));
  EXPECT_EQ(BinaryMetricsFileName("./font"), "./font_metrics.bin");
}

TEST(BinaryMetrics, FailsWhenTheFileCannotBeWritten) {
  const CharacterTable characters = {{0x41, Character(0x41)}};
  TempDirectory directory;
  EXPECT_FALSE(
      testing::WrittenAlone(WriteBinaryMetricsFile, directory.File("missing/font_metrics.bin"), characters, Summary()));
  // On Linux /dev/full opens normally and refuses the data with a no-space error, so this covers a
  // failure after opening, while the missing folder covers one at opening.
  EXPECT_FALSE(testing::WrittenAlone(WriteBinaryMetricsFile, "/dev/full", characters, Summary()));
}

// The trailer as the README lays it out, read apart from the writer: after
// the `characterCount` records, the bytes "ZEXT", then line height,
// ascender, descender and pair count, then 12-byte pairs of first, second
// and amount; every field a little-endian 32-bit integer.
struct Trailer {
  // Stays false until the whole trailer has been read, so each early return reports a failure.
  bool ok = false;
  std::int32_t lineHeight = 0, ascender = 0, descender = 0;
  std::vector<KerningPair> pairs;
};

std::uint32_t Field(const std::string& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  // Starts at the highest byte and shifts it up, so 23 01 00 00 gives 0x123. The cast stops a byte
  // above 0x7F from being sign-extended over the others. The caller makes sure that four bytes
  // exist at the offset.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
  return value;
}

Trailer ReadTrailer(const std::string& bytes) {
  Trailer trailer;
  if (bytes.size() < 32) return trailer;
  // The trailer's place follows from the count alone: 32 + 44 * 2 = 120 for two records. Widening
  // before the multiplication keeps a large count from wrapping at 32 bits on 64-bit systems.
  const std::size_t start = 32 + 44 * std::size_t{Field(bytes, 8)};
  if (bytes.size() < start + 20 || bytes.compare(start, 4, "ZEXT") != 0) return trailer;
  trailer.lineHeight = static_cast<std::int32_t>(Field(bytes, start + 4));
  trailer.ascender = static_cast<std::int32_t>(Field(bytes, start + 8));
  trailer.descender = static_cast<std::int32_t>(Field(bytes, start + 12));
  const std::uint32_t count = Field(bytes, start + 16);
  // The size has to match exactly: a cut pair or stray bytes at the end count as failure, and the
  // loop below stays inside the string.
  if (bytes.size() != start + 20 + 12 * std::size_t{count}) return trailer;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = start + 20 + 12 * i;
    trailer.pairs.push_back({Field(bytes, at), Field(bytes, at + 4), static_cast<std::int32_t>(Field(bytes, at + 8))});
  }
  trailer.ok = true;
  return trailer;
}

TEST(BinaryMetrics, ExtendedMetricsFollowTheRecordsUntouched) {
  std::vector<KerningPair> many;
  for (std::uint32_t i = 0; i < 2500; ++i) many.push_back({i, i + 1, -static_cast<std::int32_t>(i % 7)});
  for (const std::vector<KerningPair>& pairs :
       {std::vector<KerningPair>{}, std::vector<KerningPair>{{65, 86, -2}, {0x10FFFF, 0x3042, 2147483647}}, many}) {
    SCOPED_TRACE(pairs.size());
    // Without records the trailer starts at byte 32, with two at byte 120.
    for (const std::size_t count : {std::size_t{0}, std::size_t{2}}) {
      std::vector<CharacterInfo> characters(count, Character(0x41));
      FontSummary font = Summary();
      // Encoded before the extended metrics are set, so it can serve as the expected start of the
      // longer result.
      const std::string plain = EncodeBinaryMetrics(characters, font);
      font.extended = ExtendedFontMetrics{28, 23, -7, pairs};
      const std::string extended = EncodeBinaryMetrics(characters, font);
      // A reader of the records alone sees the file as before.
      EXPECT_EQ(extended.substr(0, plain.size()), plain);
      const Trailer trailer = ReadTrailer(extended);
      ASSERT_TRUE(trailer.ok);
      EXPECT_EQ(trailer.lineHeight, 28);
      EXPECT_EQ(trailer.ascender, 23);
      EXPECT_EQ(trailer.descender, -7);
      ASSERT_EQ(trailer.pairs.size(), pairs.size());
      for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(trailer.pairs[i].first, pairs[i].first);
        EXPECT_EQ(trailer.pairs[i].second, pairs[i].second);
        EXPECT_EQ(trailer.pairs[i].amount, pairs[i].amount);
      }
    }
  }
  FontSummary font = Summary();
  font.extended = ExtendedFontMetrics{1, 2, -3, {{65, 86, -2}}};
  // With no records, everything from byte 32 on is trailer. Its bytes are written by hand, so an
  // error shared by the encoder and ReadTrailer would still show.
  EXPECT_EQ(EncodeBinaryMetrics({}, font).substr(32), Bytes({
                                                          'Z',  'E',  'X',  'T',   // magic
                                                          0x01, 0x00, 0x00, 0x00,  // line height
                                                          0x02, 0x00, 0x00, 0x00,  // ascender
                                                          0xFD, 0xFF, 0xFF, 0xFF,  // descender -3
                                                          0x01, 0x00, 0x00, 0x00,  // pair count
                                                          0x41, 0x00, 0x00, 0x00,  // first
                                                          0x56, 0x00, 0x00, 0x00,  // second
                                                          0xFE, 0xFF, 0xFF, 0xFF,  // amount -2
                                                      }));
}

}  // namespace
}  // namespace zep
