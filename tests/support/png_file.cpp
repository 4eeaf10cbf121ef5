/*
 * Decodes a PNG file into memory with libpng; both entry points share one routine and differ only
 * in whether it converts the pixels to RGBA.
 */
#include "tests/support/png_file.h"

#include <png.h>

#include <cstring>

namespace zep::testing {
namespace {

DecodedPng DecodeAs(const std::string& path, bool asRgba) {
  DecodedPng decoded;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return decoded;
  // Kept before the next lines may replace image.format, which also decides the buffer size: 10 ×
  // 10 pixels as RGBA need 400 bytes.
  decoded.storedFormat = image.format;
  decoded.width = image.width;
  decoded.height = image.height;
  if (asRgba) image.format = PNG_FORMAT_RGBA;
  decoded.pixels.resize(PNG_IMAGE_SIZE(image));
  decoded.ok = png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) != 0;
  png_image_free(&image);
  return decoded;
}

}  // namespace

DecodedPng DecodePngAsRgba(const std::string& path) { return DecodeAs(path, true); }

DecodedPng DecodePngAsStored(const std::string& path) { return DecodeAs(path, false); }

}  // namespace zep::testing
