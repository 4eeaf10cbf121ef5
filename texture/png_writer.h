#pragma once

#include <cstdint>
#include <string>

#include "platform/output_set.h"
#include "texture/texture_image.h"

namespace zep {

// The file of page `page`: the base path, "_", the index with at least two
// digits, ".png" (font_00.png, font_09.png, font_10.png, font_100.png).
std::string PageFileName(const std::string& basePath, std::uint32_t page);

// Writes `image` as an 8-bit PNG in its own format, as `path` of `outputs`;
// `fast` asks libpng for its quick compression (the same pixels, files of
// about the same size). False, leaving any earlier file as it was, when the
// image is not allocated, its format is not 0..3, or any step fails. Prints
// nothing.
bool WritePngFile(platform::OutputSet& outputs, const TextureImage& image, const std::string& path, bool fast = false);

}  // namespace zep
