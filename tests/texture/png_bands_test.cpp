/*
 * Checks the PNG writers that encode a page in bands against WritePngFile, which serves as the
 * reference. MixedImage makes the pixels, a writer run through WrittenAlone puts them into a
 * temporary directory, and the file is then either decoded or taken apart by ChunksOf and
 * Inflated. Compressed image data is compared with the reference only after inflating, since two
 * valid streams for the same rows can differ. Further tests cover the thread count, the refusals
 * and the rule that picks which pages are banded.
 */
#include "texture/png_bands.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/support/temp_directory.h"
#include "tests/support/written_alone.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

using testing::DecodePngAsStored;
using testing::ReadFileBytes;
using testing::TempDirectory;

// A page-like image: flat runs, smooth ramps and noisy patches side by side,
// so that every filter wins some rows.
TextureImage MixedImage(ImageFormat format, std::int32_t width, std::int32_t height) {
  TextureImage image;
  // The fields are filled in by hand because Create takes no format and makes RGBA pages.
  image.allocated = true;
  image.format = format;
  image.bytesPerPixel = ChannelsOf(format);
  image.width = width;
  image.height = height;
  // The cast comes first so that the whole product is computed in 64 bits.
  image.byteSize = static_cast<std::uint64_t>(width) * height * image.bytesPerPixel;
  image.pixels.resize(image.byteSize);
  std::uint32_t seed = 2463534242u;
  for (std::uint64_t i = 0; i < image.byteSize; ++i) {
    const std::uint64_t pixel = i / image.bytesPerPixel;
    const std::uint64_t x = pixel % static_cast<std::uint64_t>(width);
    const std::uint64_t y = pixel / static_cast<std::uint64_t>(width);
    seed = seed * 1103515245u + 12345u;
    // Patches are 37 pixels wide and 23 high, and the four kinds follow each other both across and
    // down. Pixel (40, 0) gives 40 / 37 + 0 = 1, the ramp, with the value 40 * 3 + 0 = 120.
    const std::uint64_t region = (x / 37 + y / 23) % 4;
    const std::uint64_t value = region == 0 ? 0 : region == 1 ? x * 3 + y : region == 2 ? (seed >> 23) : y * 5;
    // Values wrap modulo 256. The step of 40 keeps the channels of a pixel apart: a flat RGBA
    // patch holds 0, 40, 80, 120.
    image.pixels[i] = static_cast<std::uint8_t>(value + (i % image.bytesPerPixel) * 40);
  }
  return image;
}

// The chunks of a PNG file: the image data joined, and every other chunk whole.
struct PngChunks {
  // The IDAT payloads in file order. Together they form one zlib stream, wherever the writer cut
  // it.
  std::string imageData;
  std::vector<std::string> others;
};

PngChunks ChunksOf(const std::string& file) {
  PngChunks chunks;
  // The walk starts after the 8-byte signature. A chunk has 12 bytes besides its data: length,
  // type and checksum, four each. An empty file gives no chunks.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const auto byte = [&file](std::size_t k) {
      // Without the step through unsigned char, a byte from 0x80 up could be sign-extended and
      // spoil the other bytes of the length.
      return static_cast<std::uint32_t>(static_cast<unsigned char>(file[k]));
    };
    const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
    if (file.compare(at + 4, 4, "IDAT") == 0) {
      chunks.imageData += file.substr(at + 8, length);
    } else {
      chunks.others.push_back(file.substr(at, length + 12));
    }
    at += length + 12;
  }
  return chunks;
}

// Inflates a zlib stream expected to give size bytes. The spare byte exposes a stream that is too
// long: one byte more comes back as size + 1 bytes, and anything longer overflows the buffer and,
// like a damaged stream, gives an empty result. Callers therefore have to compare the size too.
std::vector<std::uint8_t> Inflated(const std::string& stream, std::size_t size) {
  std::vector<std::uint8_t> bytes(size + 1);
  uLongf length = static_cast<uLongf>(bytes.size());
  const int result = uncompress(bytes.data(), &length, reinterpret_cast<const Bytef*>(stream.data()),
                                static_cast<uLong>(stream.size()));
  bytes.resize(result == Z_OK ? length : 0);
  return bytes;
}

struct Shape {
  ImageFormat format;
  std::int32_t width;
  std::int32_t height;
};

// One row, a band and a bit, many bands with a short last one, in every format.
constexpr Shape kShapes[] = {
    {ImageFormat::RGBA, 300, 1},    {ImageFormat::RGBA, 1031, 140},      {ImageFormat::RGBA, 640, 997},
    {ImageFormat::Gray, 2000, 700}, {ImageFormat::GrayAlpha, 513, 1200}, {ImageFormat::RGB, 777, 800},
};

TEST(PngBands, FiltersRowsAsLibpngDoes) {
  TempDirectory directory;
  for (const Shape& shape : kShapes) {
    for (const bool fast : {false, true}) {
      SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + (fast ? " fast" : ""));
      const TextureImage image = MixedImage(shape.format, shape.width, shape.height);
      const std::string path = directory.File("libpng.png");
      ASSERT_TRUE(testing::WrittenAlone(WritePngFile, image, path, fast));
      // Asks for all rows in one call, each with its leading filter byte, which is the form the
      // reference's image data has once inflated. Comparing here tests the choice of filter for
      // each row apart from the compression.
      const std::vector<std::uint8_t> filtered =
          FilterPngRows(image, fast, 0, static_cast<std::uint32_t>(shape.height));
      EXPECT_EQ(Inflated(ChunksOf(ReadFileBytes(path)).imageData, filtered.size()), filtered);
    }
  }
}

TEST(PngBands, LibpngReadsBackThePixelsAndTheHeaderChunksAreLibpngs) {
  TempDirectory directory;
  for (const Shape& shape : kShapes) {
    for (const bool fast : {false, true}) {
      SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + (fast ? " fast" : ""));
      const TextureImage image = MixedImage(shape.format, shape.width, shape.height);
      const std::string banded = directory.File("banded.png");
      const std::string whole = directory.File("whole.png");
      ASSERT_TRUE(testing::WrittenAlone(WritePngFile, image, whole, fast));
      // The bands of text pages and the smaller ones of colour pages.
      for (const auto write : {WritePngFileInBands, WriteColourPngFileInBands}) {
        // Both writers use the same path, so each file has to be checked before the next one
        // replaces it.
        ASSERT_TRUE(testing::WrittenAlone(write, image, banded, fast, 2u));
        const testing::DecodedPng decoded = DecodePngAsStored(banded);
        ASSERT_TRUE(decoded.ok);
        // The enumerator's number is compared directly with the format read from the file, so the
        // values of ImageFormat matter here.
        EXPECT_EQ(decoded.storedFormat, static_cast<std::uint32_t>(shape.format));
        EXPECT_EQ(decoded.width, static_cast<std::uint32_t>(shape.width));
        EXPECT_EQ(decoded.height, static_cast<std::uint32_t>(shape.height));
        EXPECT_EQ(decoded.pixels, image.pixels);
        // Image data is left out because its compressed bytes may differ. The remaining chunks
        // must agree in order and in every byte, checksums included.
        EXPECT_EQ(ChunksOf(ReadFileBytes(banded)).others, ChunksOf(ReadFileBytes(whole)).others);
      }
    }
  }
}

// Field pages: deflated by runs alone, in one band or in several.
TEST(PngBands, FieldPagesReadBackAsWritten) {
  TempDirectory directory;
  for (const Shape& shape : kShapes) {
    for (const unsigned threads : {0u, 2u}) {
      SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " on " + std::to_string(threads));
      const TextureImage image = MixedImage(shape.format, shape.width, shape.height);
      const std::string path = directory.File("field.png");
      ASSERT_TRUE(testing::WrittenAlone(WriteFieldPngFile, image, path, threads));
      const testing::DecodedPng decoded = DecodePngAsStored(path);
      ASSERT_TRUE(decoded.ok);
      EXPECT_EQ(decoded.storedFormat, static_cast<std::uint32_t>(shape.format));
      EXPECT_EQ(decoded.pixels, image.pixels);
      // Every row under Paeth's filter (4).
      const std::size_t rowBytes = static_cast<std::size_t>(shape.width) * ChannelsOf(shape.format) + 1;
      // A row is its filter byte followed by its pixels: 300 RGBA pixels take 300 * 4 + 1 = 1201
      // bytes, so the filter of row n is at n * 1201.
      const std::size_t size = rowBytes * static_cast<std::size_t>(shape.height);
      const std::vector<std::uint8_t> inflated = Inflated(ChunksOf(ReadFileBytes(path)).imageData, size);
      // Stops the test when inflating failed, since the loop below would index past the end of an
      // empty result.
      ASSERT_EQ(inflated.size(), size);
      for (std::size_t row = 0; row < static_cast<std::size_t>(shape.height); ++row)
        ASSERT_EQ(inflated[row * rowBytes], 4) << "row " << row;
    }
  }
  // A default TextureImage has no pixels allocated and must be refused.
  EXPECT_FALSE(testing::WrittenAlone(WriteFieldPngFile, TextureImage(), directory.File("a.png"), 0u));
}

TEST(PngBands, TheFileIsTheSameOnAnyNumberOfThreads) {
  TempDirectory directory;
  const TextureImage image = MixedImage(ImageFormat::RGBA, 1024, 1100);
  ASSERT_TRUE(testing::WrittenAlone(WritePngFileInBands, image, directory.File("one.png"), false, 1u));
  const std::string one = ReadFileBytes(directory.File("one.png"));
  for (const unsigned threads : {2u, 3u, 16u}) {
    ASSERT_TRUE(testing::WrittenAlone(WritePngFileInBands, image, directory.File("many.png"), false, threads));
    // Whole files are compared, compressed data included, so nothing written may depend on how
    // many threads shared the work.
    EXPECT_EQ(ReadFileBytes(directory.File("many.png")), one) << threads << " threads";
  }
}

TEST(PngBands, RefusesWhatWritePngFileRefuses) {
  TempDirectory directory;
  TextureImage unallocated;
  EXPECT_FALSE(testing::WrittenAlone(WritePngFileInBands, unallocated, directory.File("a.png"), false, 2u));
  TextureImage shortBuffer = MixedImage(ImageFormat::RGBA, 64, 64);
  // The fields still describe 64 * 64 * 4 = 16384 bytes, so a writer that went by them alone would
  // read past the 100 that are left.
  shortBuffer.pixels.resize(100);
  EXPECT_FALSE(testing::WrittenAlone(WritePngFileInBands, shortBuffer, directory.File("b.png"), false, 2u));
  const TextureImage image = MixedImage(ImageFormat::RGBA, 600, 900);
  // On Linux /dev/full can be opened but fails every write as if the disk were full, so the error
  // appears only once data is written out.
  EXPECT_FALSE(testing::WrittenAlone(WritePngFileInBands, image, std::string("/dev/full"), false, 2u));
  // The directory "missing" is not created, so here opening the file already fails.
  EXPECT_FALSE(testing::WrittenAlone(WritePngFileInBands, image, directory.File("missing/c.png"), false, 2u));
}

TEST(PngBands, OnlyPagesThatHoldUpTheRunAreBanded) {
  struct Case {
    std::uint64_t pagePixels;
    std::uint64_t runPixels;
    bool banded;
  };
  constexpr std::uint64_t kMillion = 1024 * 1024;
  // The cases pin two conditions that must both hold: at least 1024 * 1024 pixels in the page, and
  // at least a quarter of the run's pixels. With a page of 4 * kMillion, a run of 16 * kMillion is
  // exactly four times as large and passes; one more pixel in the run tips it over.
  const Case cases[] = {
      {kMillion, kMillion, true},           // the one page of a fitted bake
      {kMillion - 1, kMillion - 1, false},  // too small to be worth it
      {4 * kMillion, 16 * kMillion, true},  // a quarter of the run
      {4 * kMillion, 16 * kMillion + 1, false},
      {256 * 256, 10 * 256 * 256, false},  // many small pages: each one worker's item
  };
  for (const Case& c : cases) EXPECT_EQ(IsEncodedInBands(c.pagePixels, c.runPixels), c.banded) << c.pagePixels;
}

}  // namespace
}  // namespace zep
