#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zep::testing {

// A PNG file decoded back with libpng's simplified interface.
struct DecodedPng {
  bool ok = false;                 // false: missing or not a readable PNG
  std::uint32_t storedFormat = 0;  // the file's own PNG_FORMAT_* code
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // rows from the top
};

// Pixels as red, green, blue, alpha, whatever the file holds.
DecodedPng DecodePngAsRgba(const std::string& path);
// Pixels in the file's own format.
DecodedPng DecodePngAsStored(const std::string& path);

}  // namespace zep::testing
