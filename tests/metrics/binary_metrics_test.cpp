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
  std::vector<CharacterInfo> characters = {Character(0x3042), Character(0x61), Character(0x41), Character(0x1F600)};
  TempDirectory directory;
  const std::string path = directory.Write("font_metrics.bin", std::string(1000, 'x'));
  ASSERT_TRUE(testing::WrittenAlone(WriteBinaryMetricsFile, path, characters, Summary()));
  const std::string file = ReadFileBytes(path);
  ASSERT_EQ(file.size(), 32u + 4 * 44u);
  EXPECT_EQ(file.substr(8, 4), Bytes({4, 0, 0, 0}));
  const std::string codes[] = {Bytes({0x41, 0, 0, 0}), Bytes({0x61, 0, 0, 0}), Bytes({0x42, 0x30, 0, 0}),
                               Bytes({0x00, 0xF6, 0x01, 0})};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(file.substr(32 + 44 * i, 4), codes[i]) << "record " << i;
  EXPECT_EQ(file.substr(32 + 4, 40), kRecordOfA.substr(4));  // the rest of a record is unchanged by sorting
  ASSERT_EQ(characters.size(), 4u);                          // the caller's sequence is left in code order too
  EXPECT_EQ(characters.front().code, 0x41u);
  EXPECT_EQ(characters.back().code, 0x1F600u);
}

TEST(BinaryMetrics, EmptyFileIsThirtyTwoBytes) {
  std::vector<CharacterInfo> none;
  TempDirectory directory;
  const std::string path = directory.File("font_metrics.bin");
  ASSERT_TRUE(testing::WrittenAlone(WriteBinaryMetricsFile, path, none, Summary()));
  const std::string countZero = Bytes({0, 0, 0, 0});
  EXPECT_EQ(ReadFileBytes(path), kHeaderWithOneRecord.substr(0, 8) + countZero + kHeaderWithOneRecord.substr(12));
  EXPECT_EQ(BinaryMetricsFileName("./font"), "./font_metrics.bin");
}

TEST(BinaryMetrics, FailsWhenTheFileCannotBeWritten) {
  std::vector<CharacterInfo> characters = {Character(0x41)};
  TempDirectory directory;
  EXPECT_FALSE(
      testing::WrittenAlone(WriteBinaryMetricsFile, directory.File("missing/font_metrics.bin"), characters, Summary()));
  EXPECT_FALSE(testing::WrittenAlone(WriteBinaryMetricsFile, "/dev/full", characters, Summary()));
}

}  // namespace
}  // namespace zep
