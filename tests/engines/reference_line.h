// What the two reference programs share (reference_text.cpp,
// colour_reference.cpp): the text's characters, HarfBuzz's kerning of a
// pair, and the PNG written. Debian's libraries only, no code of the
// project's.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

inline std::vector<std::uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<std::uint32_t> codes;
  for (std::size_t at = 0; at < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::uint32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int i = 1; i < length && at + i < text.size(); ++i) code = (code << 6) | (text[at + i] & 0x3F);
    at += length;
    if (code != '\n' && code != '\r') codes.push_back(code);
  }
  return codes;
}

// The pair's kerning in pixels: HarfBuzz's advance of the first glyph (and
// offset of the second) with the kern feature less the same without it.
inline long PairKerning(hb_font_t* font, std::uint32_t first, std::uint32_t second, long size, long unitsPerEm) {
  long measure[2] = {0, 0};
  for (int pass = 0; pass < 2; ++pass) {
    hb_buffer_t* buffer = hb_buffer_create();
    const std::uint32_t pair[2] = {first, second};
    hb_buffer_add_utf32(buffer, pair, 2, 0, 2);
    hb_buffer_guess_segment_properties(buffer);
    hb_feature_t kern{};
    hb_feature_from_string(pass == 0 ? "kern=1" : "kern=0", -1, &kern);
    hb_shape(font, buffer, &kern, 1);
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    if (count == 2) measure[pass] = positions[0].x_advance + positions[1].x_offset;
    hb_buffer_destroy(buffer);
  }
  const double pixels = static_cast<double>(measure[0] - measure[1]) * size / unitsPerEm;
  return std::lround(pixels);
}

// Writes `rgb`, rows from the top, as an RGB PNG.
inline bool WritePng(const std::string& path, const std::vector<unsigned char>& rgb, long width, long height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

}  // namespace reference
