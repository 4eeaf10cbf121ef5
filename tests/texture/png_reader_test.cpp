/*
 * Checks that ReadPngFile turns stored PNG pages into RGBA pixels and leaves the caller's image
 * alone when it fails. Good input comes from WritePngFile, so the decoding test is a round trip
 * through both. Bad input is cut from a good file or built by hand, byte by byte, with a valid
 * header and checksum so that the reader cannot refuse it for those.
 */
#include "texture/png_reader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "tests/support/temp_directory.h"
#include "tests/support/written_alone.h"
#include "texture/png_writer.h"
#include "texture/texture_image.h"

namespace zep {
namespace {

using testing::ReadFileBytes;
using testing::TempDirectory;

// A 3 x 2 image of `format` whose bytes count up from 1.
TextureImage CountingImage(ImageFormat format) {
  TextureImage image;
  image.allocated = true;
  image.format = format;
  image.bytesPerPixel = ChannelsOf(format);
  image.width = 3;
  image.height = 2;
  image.byteSize = 6 * image.bytesPerPixel;
  for (std::uint64_t i = 0; i < image.byteSize; ++i) image.pixels.push_back(static_cast<std::uint8_t>(i + 1));
  return image;
}

TEST(PngReader, DecodesEveryStoredFormatToRgba) {
  struct Case {
    ImageFormat format;
    std::vector<std::uint8_t> firstTwoPixels;  // as RGBA
  };
  // Gray is copied into red, green and blue, and a format without alpha reads as opaque: RGB bytes
  // 1 2 3 become 1 2 3 255.
  const Case cases[] = {
      {ImageFormat::RGBA, {1, 2, 3, 4, 5, 6, 7, 8}},
      {ImageFormat::RGB, {1, 2, 3, 255, 4, 5, 6, 255}},
      {ImageFormat::GrayAlpha, {1, 1, 1, 2, 3, 3, 3, 4}},
      {ImageFormat::Gray, {1, 1, 1, 255, 2, 2, 2, 255}},
  };
  TempDirectory directory;
  for (const Case& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.format));
    const std::string path = directory.File("page.png");
    ASSERT_TRUE(testing::WrittenAlone(WritePngFile, CountingImage(test.format), path, false));
    RgbaImage image;
    ASSERT_TRUE(ReadPngFile(path, image));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    ASSERT_EQ(image.pixels.size(), 3u * 2 * 4);
    EXPECT_EQ(std::vector<std::uint8_t>(image.pixels.begin(), image.pixels.begin() + 8), test.firstTwoPixels);
  }
  // RGBA needs no conversion, so here all 24 bytes can be compared and not just the first two
  // pixels.
  RgbaImage page;
  const std::string path = directory.File("rgba.png");
  ASSERT_TRUE(testing::WrittenAlone(WritePngFile, CountingImage(ImageFormat::RGBA), path, false));
  ASSERT_TRUE(ReadPngFile(path, page));
  EXPECT_EQ(page.pixels, CountingImage(ImageFormat::RGBA).pixels);
}

void AppendBigEndian(std::string& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
}

// The signature and a header chunk for an 8-bit RGBA image of the given size,
// with no pixel data after it.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // The chunk type is kept together with the data because the PNG checksum covers both, but not
  // the length field in front.
  std::string chunk = "IHDR";
  AppendBigEndian(chunk, width);
  AppendBigEndian(chunk, height);
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  chunk += std::string("\x08\x06\x00\x00\x00", 5);  // bit depth 8, RGBA, no interlace
  std::string bytes = "\x89PNG\r\n\x1A\n";
  // The length counts the data only: 4 bytes of width, 4 of height and these 5 make 13.
  AppendBigEndian(bytes, 13);
  bytes += chunk;
  AppendBigEndian(bytes, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(chunk.size()))));
  return bytes;
}

TEST(PngReader, FailsWithoutTouchingTheImage) {
  TempDirectory directory;
  const std::string good = directory.File("good.png");
  ASSERT_TRUE(testing::WrittenAlone(WritePngFile, CountingImage(ImageFormat::RGBA), good, false));
  const std::string bytes = ReadFileBytes(good);
  const std::string paths[] = {
      directory.File("missing.png"),
      directory.Path(),  // a directory
      directory.Write("text.png", "not a PNG at all"),
      directory.Write("empty.png", ""),
      directory.Write("cut.png", bytes.substr(0, bytes.size() / 2)),
      directory.Write("header.png", PngHeaderOnly(3, 2)),
      directory.Write("huge.png", PngHeaderOnly(40000, 40000)),  // 6.4 GB of RGBA, past the 4 GiB bound
  };
  for (const std::string& path : paths) {
    // The starting values match none of the files, so a partial write to any field shows up even
    // if the reader returns false.
    RgbaImage image{7, 9, {1, 2, 3}};
    EXPECT_FALSE(ReadPngFile(path, image)) << path;
    EXPECT_EQ(image.width, 7u) << path;
    EXPECT_EQ(image.height, 9u) << path;
    EXPECT_EQ(image.pixels, (std::vector<std::uint8_t>{1, 2, 3})) << path;
  }
}

}  // namespace
}  // namespace zep
