#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zep::testing {

// A PNG file decoded back to 8-bit RGBA with libpng's simplified interface.
struct DecodedPng {
  bool ok = false;                   // false: missing or not a readable PNG
  std::uint32_t storedFormat = 0;    // the file's own PNG_FORMAT_* code
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;  // rows from the top; red, green, blue, alpha
};

DecodedPng DecodePngAsRgba(const std::string& path);

}  // namespace zep::testing
