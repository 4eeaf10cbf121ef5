#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zep {

// An image of 8-bit red, green, blue and alpha per pixel, rows from the top,
// no padding: `pixels` holds width × height × 4 bytes.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// Decodes the PNG file at `path` into RGBA, whatever format it is stored in
// (alpha 255 where the file has none). False, `image` untouched, when the file
// cannot be opened, libpng cannot decode it, or its RGBA pixels would take
// 4 GiB or more. Prints nothing.
bool ReadPngFile(const std::string& path, RgbaImage& image);

}  // namespace zep
