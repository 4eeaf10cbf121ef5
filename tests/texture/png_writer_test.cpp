/*
 * Checks the names, contents and failure behaviour of the PNG pages that WritePngFile produces.
 * Pages are decoded again in their stored format and compared byte for byte with the source image.
 * The failure tests put an earlier file at the target path and expect it to survive unchanged,
 * with no other entry in the directory. One of them lowers the file size limit of the process to
 * make a write break off partway.
 */
#include "texture/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>
#include <sys/resource.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/support/temp_directory.h"
#include "tests/support/written_alone.h"

namespace zep {
namespace {

using testing::DecodedPng;
using testing::DecodePngAsStored;
using testing::ReadFileBytes;
using testing::TempDirectory;

// An image of `format` filled with pseudo-random bytes, which hardly compress.
TextureImage PatternImage(ImageFormat format, std::uint32_t channels, std::int32_t width, std::int32_t height) {
  TextureImage image;
  image.allocated = true;
  image.format = format;
  image.bytesPerPixel = channels;
  image.width = width;
  image.height = height;
  image.byteSize = static_cast<std::uint64_t>(width) * height * channels;
  image.pixels.resize(image.byteSize);
  std::uint32_t seed = 2463534242u;
  for (std::uint8_t& byte : image.pixels) {
    seed = seed * 1103515245u + 12345u;
    // The shift leaves nine bits and the cast drops the top one, so each byte comes from bits 23
    // to 30, which vary better than the low bits.
    byte = static_cast<std::uint8_t>(seed >> 23);
  }
  return image;
}

std::size_t EntriesIn(const std::string& directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

// While alive, no file of this process may grow beyond `bytes` (writes past
// it fail as on a full disk).
class ScopedFileSizeLimit {
 public:
  // Exceeding the limit raises SIGXFSZ, which ends the process by default, so the signal is
  // ignored before the limit is lowered; the write then returns an error. Only the soft limit
  // changes, because an unprivileged process could not raise a lowered hard limit again.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~ScopedFileSizeLimit() {
    // The limit goes back first, so the old handler is not in force while the low limit still
    // applies.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_;
  void (*previousHandler_)(int);
};

// Page numbers are padded to at least two digits and never cut: 9 gives 09, while 100 and
// 4294967295 keep all their digits.
TEST(PngWriter, PageFileNames) {
  struct Case {
    std::string base;
    std::uint32_t page;
    std::string expected;
  };
  const Case cases[] = {
      {"./font", 0, "./font_00.png"},  {"./font", 9, "./font_09.png"},         {"./font", 10, "./font_10.png"},
      {"./font", 99, "./font_99.png"}, {"./font", 100, "./font_100.png"},      {"out/ui", 10, "out/ui_10.png"},
      {"out/", 1, "out/_01.png"},      {"x", 4294967295u, "x_4294967295.png"},
  };
  for (const Case& test : cases) EXPECT_EQ(PageFileName(test.base, test.page), test.expected);
}

TEST(PngWriter, PagesDecodeToTheSamePixels) {
  struct Case {
    ImageFormat format;
    std::uint32_t channels;
    png_uint_32 pngFormat;
  };
  const Case cases[] = {
      {ImageFormat::Gray, 1, PNG_FORMAT_GRAY},
      {ImageFormat::GrayAlpha, 2, PNG_FORMAT_GA},
      {ImageFormat::RGB, 3, PNG_FORMAT_RGB},
      {ImageFormat::RGBA, 4, PNG_FORMAT_RGBA},
  };
  TempDirectory directory;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.channels);
    const TextureImage image = PatternImage(test.format, test.channels, 7, 5);
    const std::string path = directory.File("page_" + std::to_string(test.channels) + ".png");
    ASSERT_TRUE(testing::WrittenAlone(WritePngFile, image, path, false));
    const DecodedPng decoded = DecodePngAsStored(path);
    ASSERT_TRUE(decoded.ok);
    // The stored format is compared too, since a gray page saved as RGBA could look the same and
    // still be wrong.
    EXPECT_EQ(decoded.storedFormat, test.pngFormat);
    EXPECT_EQ(decoded.width, 7u);
    EXPECT_EQ(decoded.height, 5u);
    EXPECT_EQ(decoded.pixels, image.pixels);
  }
  EXPECT_EQ(EntriesIn(directory.Path()), 4u);  // no temporary file left behind
}

TEST(PngWriter, CreatedPageIsRgbaWithTransparentBlackAroundAGlyph) {
  TextureImage image;
  ASSERT_TRUE(image.Create(4, 3));
  image.SetPixel(1, 1, {255, 255, 255, 200});
  TempDirectory directory;
  const std::string path = directory.File("font_00.png");
  ASSERT_TRUE(testing::WrittenAlone(WritePngFile, image, path, false));
  const DecodedPng decoded = DecodePngAsStored(path);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.storedFormat, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
  std::vector<std::uint8_t> expected(4 * 3 * 4, 0);
  // Pixel (1, 1) on a page 4 pixels wide is number 1 * 4 + 1 = 5, so its four bytes start at
  // offset 20.
  const std::size_t glyph = (1 * 4 + 1) * 4;
  expected[glyph] = expected[glyph + 1] = expected[glyph + 2] = 255;
  expected[glyph + 3] = 200;
  EXPECT_EQ(decoded.pixels, expected);
}

TEST(PngWriter, RefusesImagesItCannotWrite) {
  TextureImage unallocated;
  TextureImage unknownFormat = PatternImage(ImageFormat::RGBA, 4, 2, 2);
  unknownFormat.format = static_cast<ImageFormat>(4);
  TextureImage shortBuffer = PatternImage(ImageFormat::RGBA, 4, 2, 2);
  // A 2x2 RGBA image needs 16 bytes, so this buffer is one short and writing its last row would
  // read past the end.
  shortBuffer.pixels.resize(15);
  TempDirectory directory;
  const std::string path = directory.Write("font_00.png", "earlier page");
  for (const TextureImage* image : {&unallocated, &unknownFormat, &shortBuffer}) {
    EXPECT_FALSE(testing::WrittenAlone(WritePngFile, *image, path, false));
  }
  EXPECT_EQ(ReadFileBytes(path), "earlier page");
  EXPECT_EQ(EntriesIn(directory.Path()), 1u);
}

TEST(PngWriter, FailsWhenTheFileCannotBeWritten) {
  const TextureImage image = PatternImage(ImageFormat::RGBA, 4, 8, 8);
  TempDirectory directory;
  EXPECT_FALSE(testing::WrittenAlone(WritePngFile, image, directory.File("missing/font_00.png"), false));
  // On Linux this device can be opened, but writes to it fail with ENOSPC as on a full disk.
  EXPECT_FALSE(testing::WrittenAlone(WritePngFile, image, "/dev/full", false));
  directory.Write("file", "");
  EXPECT_FALSE(testing::WrittenAlone(WritePngFile, image, directory.File("file/font_00.png"),
                                     false));  // a file where a directory should be
}

TEST(PngWriter, FailedWriteKeepsTheEarlierPage) {
  const TextureImage image = PatternImage(ImageFormat::RGBA, 4, 64, 64);  // 16 KiB
  TempDirectory directory;
  const std::string path = directory.Write("font_00.png", "earlier page");
  {
    // The pattern hardly compresses, so 16 KiB of pixels cannot fit in 1024 bytes and the write
    // must fail. The inner scope lifts the limit before the checks below.
    ScopedFileSizeLimit limit(1024);
    EXPECT_FALSE(testing::WrittenAlone(WritePngFile, image, path, false));
  }
  EXPECT_EQ(ReadFileBytes(path), "earlier page");
  EXPECT_EQ(EntriesIn(directory.Path()), 1u);  // the partial temporary file is gone
}

}  // namespace
}  // namespace zep
