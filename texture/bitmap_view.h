#pragma once

#include <cstdint>

namespace zep {

// How the pixels of a glyph bitmap are stored.
enum class BitmapFormat {
  Mono,   // 1 bit per pixel, most significant bit first
  Gray2,  // 2 bits per pixel, most significant first
  Gray4,  // 4 bits per pixel, most significant first
  Gray,   // 1 byte per pixel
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

}  // namespace zep
