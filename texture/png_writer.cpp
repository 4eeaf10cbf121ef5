/*
 * Writes a whole texture page through libpng's simplified API, and builds the page's file name.
 * The image is checked first, then encoded inside the callback given to the output set, whose
 * result reports failure.
 */
#include "texture/png_writer.h"

#include <png.h>

#include <cstring>

#include "platform/output_set.h"

namespace zep {
namespace {

// The pixel buffer must hold every row libpng will read.
bool IsWritable(const TextureImage& image) {
  const std::uint64_t channels = ChannelsOf(image.format);
  // Signed sizes are tested before the casts below, where a negative one would turn into a huge
  // unsigned value.
  if (!image.allocated || channels == 0 || image.width <= 0 || image.height <= 0) return false;
  const std::uint64_t rowBytes = channels * static_cast<std::uint64_t>(image.width);
  // The row limit lets the stride fit libpng's signed 32-bit parameter, and keeps the product with
  // the height below 2^62, so it cannot wrap.
  return rowBytes <= 0x7FFFFFFF && rowBytes * static_cast<std::uint64_t>(image.height) <= image.pixels.size();
}

// The format codes are libpng's own: gray 0, gray+alpha 1, RGB 2, RGBA 3.
bool EncodePng(const TextureImage& image, bool fast, std::FILE* stream) {
  png_image description;
  std::memset(&description, 0, sizeof(description));
  description.version = PNG_IMAGE_VERSION;
  description.width = static_cast<png_uint_32>(image.width);
  description.height = static_cast<png_uint_32>(image.height);
  description.format = static_cast<png_uint_32>(image.format);
  description.flags = fast ? PNG_IMAGE_FLAG_FAST : 0;
  const std::uint32_t rowBytes = ChannelsOf(image.format) * static_cast<std::uint32_t>(image.width);
  const png_int_32 rowStride = static_cast<png_int_32>(rowBytes);
  // The stride counts 8-bit components, so it equals the bytes per row: 100 RGBA pixels give 400.
  // Being positive, it means the top row comes first.
  const bool written = png_image_write_to_stdio(&description, stream, 0, image.pixels.data(), rowStride, nullptr) != 0;
  png_image_free(&description);
  return written;
}

}  // namespace

std::string PageFileName(const std::string& basePath, std::uint32_t page) {
  return basePath + (page <= 9 ? "_0" : "_") + std::to_string(page) + ".png";
}

bool WritePngFile(platform::OutputSet& outputs, const TextureImage& image, const std::string& path, bool fast) {
  if (!IsWritable(image)) return false;
  return outputs.Write(path, [&image, fast](std::FILE* stream) { return EncodePng(image, fast, stream); });
}

}  // namespace zep
