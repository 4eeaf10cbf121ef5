#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "texture/texture_image.h"

namespace zep {

// Writes a PNG file around image data compressed elsewhere: the signature,
// the same IHDR and sRGB chunks libpng's simplified writer gives an 8-bit
// image, the zlib stream in IDAT chunks of 8 KiB as libpng cuts them, and
// IEND, every chunk with its CRC. Each step returns false once a write to the
// stream has failed; the file is then incomplete and must not be kept.
class PngContainer {
 public:
  explicit PngContainer(std::FILE* stream) : stream_(stream) {}

  // The signature and the header chunks of a `width` x `height` image of
  // `format` (0..3).
  bool WriteHeader(std::uint32_t width, std::uint32_t height, ImageFormat format);
  // The next bytes of the zlib stream; full IDAT chunks are written as they fill.
  bool AppendImageData(const std::uint8_t* bytes, std::size_t size);
  // The last IDAT chunk and IEND.
  bool Finish();

 private:
  bool WriteChunk(const char (&type)[5], const std::uint8_t* data, std::size_t size);

  std::FILE* stream_;
  bool ok_ = true;
  std::vector<std::uint8_t> pending_;  // image data not yet in a chunk
};

}  // namespace zep
