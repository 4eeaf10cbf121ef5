// Draws one line of text and emoji with FreeType and HarfBuzz alone, the
// reference an engine's drawing of a colour bake is held against. A
// character the text font maps is the text font's: FreeType's own grey
// rendering at SIZE pixels (default hinting), placed at its bitmap_left and
// bitmap_top, the pen moved by its hinted advance and by the kerning
// HarfBuzz gives a pair of the text font's characters (the pair's advance
// with the kern feature less without it, rounded to pixels), drawn white.
// Any other character is the colour font's: FreeType's premultiplied BGRA
// bitmap from the font's strike nearest above SIZE pixels per em (else its
// largest), scaled by SIZE / the strike's pixels per em with an area filter
// of this program's own (each pixel the mean of the strike over the square
// it covers, beyond the strike transparent; the size rounded up), its
// bitmap_left, bitmap_top and advance scaled and rounded to nearest, sitting
// on the same baseline: the text font's ascender below TOP. Glyphs are
// blended one after the other over (24, 24, 32), as an engine blends them.
//
//   colour_reference TEXT_FONT COLOUR_FONT SIZE TEXT LEFT TOP WIDTH HEIGHT OUT.png BOXES
//
// TEXT is a file of one line of UTF-8; LEFT is the pen's start and TOP the
// line's top row. BOXES receives "x y width height" of each glyph drawn,
// a line each, in the text's order. Built by tests/engines/colour_check.sh
// with g++ against Debian's libraries; none of the project's code is used.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "reference_line.h"

namespace {

using reference::DecodeUtf8;
using reference::PairKerning;
using reference::WritePng;

const double kBackground[3] = {24, 24, 32};

// Premultiplied RGBA as doubles, rows from the top.
struct Image {
  long width = 0;
  long height = 0;
  std::vector<double> values;
};

// An area filter: target pixel (x, y) is the mean of the source over
// [x, x + 1) / scale by [y, y + 1) / scale.
Image AreaScaled(const Image& source, long size, long strikePixels) {
  Image target;
  target.width = (source.width * size + strikePixels - 1) / strikePixels;
  target.height = (source.height * size + strikePixels - 1) / strikePixels;
  target.values.assign(static_cast<std::size_t>(target.width * target.height * 4), 0.0);
  const double side = static_cast<double>(strikePixels) / size;
  auto overlap = [](double a, double b, double c, double d) { return std::max(0.0, std::min(b, d) - std::max(a, c)); };
  for (long y = 0; y < target.height; ++y) {
    for (long x = 0; x < target.width; ++x) {
      double* out = &target.values[static_cast<std::size_t>((y * target.width + x) * 4)];
      for (long v = static_cast<long>(y * side); v < source.height && v < (y + 1) * side; ++v) {
        const double down = overlap(y * side, (y + 1) * side, v, v + 1.0);
        for (long u = static_cast<long>(x * side); u < source.width && u < (x + 1) * side; ++u) {
          const double weight = down * overlap(x * side, (x + 1) * side, u, u + 1.0) / (side * side);
          const double* in = &source.values[static_cast<std::size_t>((v * source.width + u) * 4)];
          for (int c = 0; c < 4; ++c) out[c] += weight * in[c];
        }
      }
    }
  }
  return target;
}

struct Canvas {
  long width;
  long height;
  std::vector<unsigned char> rgb;

  // Premultiplied colour over what is there, rounded to 8 bits.
  void Blend(long x, long y, const double* premultiplied) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    unsigned char* pixel = &rgb[static_cast<std::size_t>((y * width + x) * 3)];
    const double keep = 1 - premultiplied[3] / 255;
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<unsigned char>(std::lround(premultiplied[c] + pixel[c] * keep));
  }

  void Draw(const Image& image, long left, long top) {
    for (long y = 0; y < image.height; ++y) {
      for (long x = 0; x < image.width; ++x) {
        Blend(left + x, top + y, &image.values[static_cast<std::size_t>((y * image.width + x) * 4)]);
      }
    }
  }
};

// FreeType's grey bitmap as white, premultiplied.
Image WhiteOf(const FT_Bitmap& bitmap) {
  Image image{bitmap.width, bitmap.rows, {}};
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const double coverage = bitmap.buffer[y * bitmap.pitch + x];
      image.values.insert(image.values.end(), {coverage, coverage, coverage, coverage});
    }
  }
  return image;
}

// FreeType's premultiplied BGRA bitmap as RGBA.
Image ColourOf(const FT_Bitmap& bitmap) {
  Image image{bitmap.width, bitmap.rows, {}};
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    for (unsigned x = 0; x < bitmap.width; ++x) {
      const unsigned char* pixel = bitmap.buffer + static_cast<long>(y) * bitmap.pitch + x * 4;
      image.values.insert(image.values.end(), {double(pixel[2]), double(pixel[1]), double(pixel[0]), double(pixel[3])});
    }
  }
  return image;
}

// The strike of fewest pixels per em at or above `size`, else the largest.
int StrikeFor(FT_Face face, long size) {
  int chosen = -1;
  for (int i = 0; i < face->num_fixed_sizes; ++i) {
    const long ppem = (face->available_sizes[i].y_ppem + 32) >> 6;
    if (chosen < 0) {
      chosen = i;
      continue;
    }
    const long best = (face->available_sizes[chosen].y_ppem + 32) >> 6;
    if ((best < size && ppem > best) || (ppem >= size && ppem < best)) chosen = i;
  }
  return chosen;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 11) {
    std::cerr << "usage: colour_reference TEXT_FONT COLOUR_FONT SIZE TEXT LEFT TOP WIDTH HEIGHT OUT.png BOXES\n";
    return 2;
  }
  const long size = std::atol(argv[3]);
  std::ifstream textFile(argv[4], std::ios::binary);
  std::stringstream text;
  text << textFile.rdbuf();
  const long left = std::atol(argv[5]);
  const long top = std::atol(argv[6]);
  Canvas canvas{std::atol(argv[7]), std::atol(argv[8]), {}};
  canvas.rgb.resize(static_cast<std::size_t>(canvas.width * canvas.height * 3));
  for (std::size_t i = 0; i < canvas.rgb.size(); ++i) canvas.rgb[i] = static_cast<unsigned char>(kBackground[i % 3]);

  FT_Library library = nullptr;
  FT_Face textFace = nullptr;
  FT_Face colourFace = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &textFace) != 0 ||
      FT_Set_Pixel_Sizes(textFace, 0, static_cast<FT_UInt>(size)) != 0 ||
      FT_New_Face(library, argv[2], 0, &colourFace) != 0) {
    std::cerr << "colour_reference: cannot open the fonts\n";
    return 1;
  }
  const long baseline = top + (textFace->size->metrics.ascender >> 6);
  const int strike = StrikeFor(colourFace, size);
  if (strike < 0 || FT_Select_Size(colourFace, strike) != 0) {
    std::cerr << "colour_reference: " << argv[2] << " has no strike\n";
    return 1;
  }
  const long strikePixels = (colourFace->available_sizes[strike].y_ppem + 32) >> 6;
  auto scaled = [&](long strikeValue) { return std::lround(static_cast<double>(strikeValue) * size / strikePixels); };
  hb_blob_t* blob = hb_blob_create_from_file(argv[1]);
  hb_face_t* hbFace = hb_face_create(blob, 0);
  hb_font_t* hbFont = hb_font_create(hbFace);

  std::ofstream boxes(argv[10]);
  const std::vector<std::uint32_t> codes = DecodeUtf8(text.str());
  long pen = left;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const bool isText = FT_Get_Char_Index(textFace, codes[i]) != 0;
    if (i > 0 && isText && FT_Get_Char_Index(textFace, codes[i - 1]) != 0) {
      pen += PairKerning(hbFont, codes[i - 1], codes[i], size, textFace->units_per_EM);
    }
    FT_Face face = isText ? textFace : colourFace;
    if (FT_Load_Char(face, codes[i], isText ? FT_LOAD_RENDER : FT_LOAD_COLOR) != 0) {
      std::cerr << "colour_reference: cannot load U+" << std::hex << codes[i] << "\n";
      return 1;
    }
    const FT_GlyphSlot slot = face->glyph;
    Image image;
    long x = 0;
    long y = 0;
    long advance = 0;
    if (isText) {
      image = WhiteOf(slot->bitmap);
      x = pen + slot->bitmap_left;
      y = baseline - slot->bitmap_top;
      advance = slot->metrics.horiAdvance >> 6;
    } else {
      if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_BGRA) {
        std::cerr << "colour_reference: U+" << std::hex << codes[i] << " is no colour bitmap\n";
        return 1;
      }
      image = AreaScaled(ColourOf(slot->bitmap), size, strikePixels);
      x = pen + scaled(slot->bitmap_left);
      y = baseline - scaled(slot->bitmap_top);
      advance = scaled(slot->metrics.horiAdvance >> 6);
    }
    canvas.Draw(image, x, y);
    if (image.width > 0 && image.height > 0) {
      boxes << x << ' ' << y << ' ' << image.width << ' ' << image.height << '\n';
    }
    pen += advance;
  }
  hb_font_destroy(hbFont);
  hb_face_destroy(hbFace);
  hb_blob_destroy(blob);
  FT_Done_Face(colourFace);
  FT_Done_Face(textFace);
  FT_Done_FreeType(library);
  if (!WritePng(argv[9], canvas.rgb, canvas.width, canvas.height)) {
    std::cerr << "colour_reference: cannot write " << argv[9] << "\n";
    return 1;
  }
  return 0;
}
