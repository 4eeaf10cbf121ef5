#include "texture/png_container.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace zep {
namespace {

// libpng's writer cuts its image data at its buffer size.
constexpr std::size_t kImageDataChunkBytes = 8192;

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBigEndian(std::uint32_t value, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(value >> 24);
  out[1] = static_cast<std::uint8_t>(value >> 16);
  out[2] = static_cast<std::uint8_t>(value >> 8);
  out[3] = static_cast<std::uint8_t>(value);
}

// PNG's colour types: gray 0, RGB 2, gray and alpha 4, RGBA 6.
std::uint8_t ColourTypeOf(ImageFormat format) {
  switch (format) {
    case ImageFormat::Gray:
      return 0;
    case ImageFormat::GrayAlpha:
      return 4;
    case ImageFormat::RGB:
      return 2;
    default:
      return 6;
  }
}

}  // namespace

bool PngContainer::WriteHeader(std::uint32_t width, std::uint32_t height, ImageFormat format) {
  ok_ = ok_ && std::fwrite(kSignature.data(), 1, kSignature.size(), stream_) == kSignature.size();
  // Width, height, bit depth 8, colour type, deflate, adaptive filtering, no interlace.
  std::array<std::uint8_t, 13> header{};
  PutBigEndian(width, header.data());
  PutBigEndian(height, header.data() + 4);
  header[8] = 8;
  header[9] = ColourTypeOf(format);
  // libpng's simplified writer marks its 8-bit images sRGB, perceptual intent.
  const std::uint8_t perceptual = 0;
  return WriteChunk("IHDR", header.data(), header.size()) && WriteChunk("sRGB", &perceptual, 1);
}

bool PngContainer::AppendImageData(const std::uint8_t* bytes, std::size_t size) {
  while (ok_ && size > 0) {
    const std::size_t taken = std::min(size, kImageDataChunkBytes - pending_.size());
    pending_.insert(pending_.end(), bytes, bytes + taken);
    bytes += taken;
    size -= taken;
    if (pending_.size() == kImageDataChunkBytes) {
      WriteChunk("IDAT", pending_.data(), pending_.size());
      pending_.clear();
    }
  }
  return ok_;
}

bool PngContainer::Finish() {
  if (!pending_.empty()) WriteChunk("IDAT", pending_.data(), pending_.size());
  pending_.clear();
  return WriteChunk("IEND", nullptr, 0);
}

// Length, type, data, and the CRC of type and data.
bool PngContainer::WriteChunk(const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  if (!ok_) return false;
  std::array<std::uint8_t, 8> start{};
  PutBigEndian(static_cast<std::uint32_t>(size), start.data());
  std::copy(type, type + 4, start.begin() + 4);
  uLong crc = crc32(0L, start.data() + 4, 4);
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
  std::array<std::uint8_t, 4> end{};
  PutBigEndian(static_cast<std::uint32_t>(crc), end.data());
  ok_ = std::fwrite(start.data(), 1, start.size(), stream_) == start.size() &&
        (size == 0 || std::fwrite(data, 1, size, stream_) == size) &&
        std::fwrite(end.data(), 1, end.size(), stream_) == end.size();
  return ok_;
}

}  // namespace zep
