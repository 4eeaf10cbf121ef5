#pragma once

#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/reference_face.h"

namespace zep::testing {

// What the colour tests hold the tool's colour glyphs against: FreeType's own
// strike bitmaps and an area filter apart from the tool's.

// Premultiplied RGBA values as doubles, rows from the top.
struct ColourImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<double> values;
};

// FreeType's own bitmap of `code` in the first strike of the font at `path`:
// premultiplied BGRA, turned RGBA. `left` and `top` are where FreeType places
// it, `advance` its advance, all in the strike's pixels.
struct StrikeGlyph {
  ColourImage image;
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t advance = 0;
};

inline StrikeGlyph ReferenceStrikeGlyph(const std::string& path, std::uint32_t code) {
  StrikeGlyph glyph;
  const ReferenceFace font = OpenReferenceFace(path);
  const FT_Face face = font.face.get();
  if (face == nullptr || FT_Select_Size(face, 0) != 0 || FT_Load_Char(face, code, FT_LOAD_COLOR) != 0) {
    ADD_FAILURE() << "FreeType cannot load U+" << std::hex << code;
    return glyph;
  }
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  EXPECT_EQ(bitmap.pixel_mode, FT_PIXEL_MODE_BGRA);
  glyph.image = {bitmap.width, bitmap.rows, {}};
  for (std::uint32_t y = 0; y < bitmap.rows; ++y) {
    for (std::uint32_t x = 0; x < bitmap.width; ++x) {
      const std::uint8_t* pixel = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch + x * 4;
      for (const int channel : {2, 1, 0, 3}) glyph.image.values.push_back(static_cast<double>(pixel[channel]));
    }
  }
  glyph.left = face->glyph->bitmap_left;
  glyph.top = face->glyph->bitmap_top;
  glyph.advance = static_cast<std::int32_t>(face->glyph->advance.x >> 6);
  return glyph;
}

// The length of [a, b) that lies in [c, d).
inline double Overlap(double a, double b, double c, double d) { return std::max(0.0, std::min(b, d) - std::max(a, c)); }

// An area filter of the test's own, in floating point: each target pixel
// the mean of the source over the square of side 1 / scale it covers.
inline ColourImage AreaDownscaled(const ColourImage& source, double scale, std::uint32_t width, std::uint32_t height) {
  ColourImage target{width, height, std::vector<double>(std::size_t{width} * height * 4, 0.0)};
  const double side = 1.0 / scale;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      double* out = &target.values[(std::size_t{y} * width + x) * 4];
      const auto firstRow = static_cast<std::uint32_t>(y * side);
      const auto firstColumn = static_cast<std::uint32_t>(x * side);
      for (std::uint32_t v = firstRow; v < source.height && v < (y + 1) * side; ++v) {
        const double down = Overlap(y * side, (y + 1) * side, v, v + 1.0);
        for (std::uint32_t u = firstColumn; u < source.width && u < (x + 1) * side; ++u) {
          const double weight = down * Overlap(x * side, (x + 1) * side, u, u + 1.0) / (side * side);
          const double* in = &source.values[(std::size_t{v} * source.width + u) * 4];
          for (int channel = 0; channel < 4; ++channel) out[channel] += weight * in[channel];
        }
      }
    }
  }
  return target;
}

}  // namespace zep::testing
