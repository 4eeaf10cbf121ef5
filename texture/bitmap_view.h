#pragma once

#include <cstdint>

namespace zep {

// How the pixels of a glyph bitmap are stored.
enum class BitmapFormat {
  Mono,   // 1 bit per pixel, most significant bit first
  Gray2,  // 2 bits per pixel, most significant first
  Gray4,  // 4 bits per pixel, most significant first
  Gray,   // 1 byte per pixel
  Rgba,   // 4 bytes per pixel, straight alpha: a composed glyph, copied to the page as it is
  Other,  // anything else; drawn as nothing
};

// A glyph bitmap as the rasterizer left it; the bytes belong to whoever
// rendered it.
struct BitmapView {
  std::uint32_t width = 0;  // pixels
  std::uint32_t rows = 0;
  std::int32_t pitch = 0;  // bytes from one row to the next; below 0, rows are stored bottom first
  BitmapFormat format = BitmapFormat::Gray;
  const std::uint8_t* buffer = nullptr;
};

// Coverage 0..255 of a pixel of a Mono (a set bit is 255), Gray2, Gray4, Gray
// or Rgba (its alpha) bitmap; 0 for Other. The pixel must lie in the bitmap.
std::uint8_t CoverageAt(const BitmapView& bitmap, std::uint32_t column, std::uint32_t row);

}  // namespace zep
