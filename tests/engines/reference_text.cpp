// Draws one line of text with FreeType and HarfBuzz alone, as the reference
// an engine's drawing of a bake is held against: each glyph is FreeType's own
// grey rendering at the pixel size, placed by FreeType's metrics (the pen on
// the baseline at the size's ascender below the top, the glyph at its
// bitmap_left and bitmap_top, the pen moved by the hinted advance) and by the
// kerning HarfBuzz gives the pair (its advance with the kern feature less its
// advance without, rounded to pixels). White over the background, blended
// glyph after glyph as an engine blends them. With OUTLINE pixels, every
// glyph's outline first, in COLOUR (R,G,B): its outline stroked by
// FreeType's stroker (round joins), the outside border filled, drawn at
// that bitmap's own left and top, all outlines before all glyphs, as an
// engine draws an outline pass under the text.
//
//   reference_text FONT SIZE TEXT X Y WIDTH HEIGHT OUT.png BOXES [OUTLINE COLOUR]
//
// TEXT is a file of one line of UTF-8; (X, Y) is the top left of the line;
// BOXES receives "x y width height" of each drawn glyph, a line each.
// Built by tests/engines/run.sh with g++ against Debian's libraries; none of
// the project's code is used.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H
#include <hb.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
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

const unsigned char kBackground[3] = {24, 24, 32};

struct Colour {
  int red = 255;
  int green = 255;
  int blue = 255;
};

void Blend(std::vector<unsigned char>& image, int width, int x, int y, unsigned char coverage, Colour colour) {
  unsigned char* pixel = &image[(static_cast<std::size_t>(y) * width + x) * 3];
  const double alpha = coverage / 255.0;
  const int over[3] = {colour.red, colour.green, colour.blue};
  for (int c = 0; c < 3; ++c) {
    pixel[c] = static_cast<unsigned char>(std::lround(pixel[c] * (1 - alpha) + over[c] * alpha));
  }
}

struct Canvas {
  std::vector<unsigned char>& image;
  int width;
  int height;

  void Draw(const FT_Bitmap& bitmap, long left, long top, Colour colour) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned column = 0; column < bitmap.width; ++column) {
        const long x = left + column;
        const long y = top + row;
        if (x < 0 || y < 0 || x >= width || y >= height) continue;
        Blend(image, width, static_cast<int>(x), static_cast<int>(y), bitmap.buffer[row * bitmap.pitch + column],
              colour);
      }
    }
  }
};

// The glyph's outline stroked `pixels` wide, its outside border filled, at
// the pen on the baseline.
void DrawOutline(FT_Face face, FT_Stroker stroker, Canvas& canvas, long pen, long baseline, Colour colour) {
  FT_Glyph glyph = nullptr;
  if (FT_Get_Glyph(face->glyph, &glyph) != 0) return;
  if (glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Glyph_StrokeBorder(&glyph, stroker, false, true) == 0 &&
      FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) == 0) {
    const FT_BitmapGlyph bitmap = reinterpret_cast<FT_BitmapGlyph>(glyph);
    canvas.Draw(bitmap->bitmap, pen + bitmap->left, baseline - bitmap->top, colour);
  }
  FT_Done_Glyph(glyph);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 10 && argc != 12) {
    std::cerr << "usage: reference_text FONT SIZE TEXT X Y WIDTH HEIGHT OUT.png BOXES [OUTLINE R,G,B]\n";
    return 2;
  }
  const double outline = argc == 12 ? std::atof(argv[10]) : 0;
  Colour outlineColour;
  if (argc == 12 &&
      std::sscanf(argv[11], "%d,%d,%d", &outlineColour.red, &outlineColour.green, &outlineColour.blue) != 3) {
    std::cerr << "reference_text: the outline colour is R,G,B\n";
    return 2;
  }
  const long size = std::atol(argv[2]);
  std::ifstream textFile(argv[3], std::ios::binary);
  std::stringstream text;
  text << textFile.rdbuf();
  const int originX = std::atoi(argv[4]);
  const int originY = std::atoi(argv[5]);
  const int width = std::atoi(argv[6]);
  const int height = std::atoi(argv[7]);

  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(size)) != 0) {
    std::cerr << "reference_text: cannot open " << argv[1] << "\n";
    return 1;
  }
  hb_blob_t* blob = hb_blob_create_from_file(argv[1]);
  hb_face_t* hbFace = hb_face_create(blob, 0);
  hb_font_t* hbFont = hb_font_create(hbFace);

  std::vector<unsigned char> image(static_cast<std::size_t>(width) * height * 3);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = kBackground[i % 3];
  std::ofstream boxes(argv[9]);
  const std::vector<std::uint32_t> codes = DecodeUtf8(text.str());
  const long baseline = originY + (face->size->metrics.ascender >> 6);
  Canvas canvas{image, width, height};
  FT_Stroker stroker = nullptr;
  if (outline > 0 && FT_Stroker_New(library, &stroker) == 0) {
    FT_Stroker_Set(stroker, static_cast<FT_Fixed>(std::lround(outline * 64)), FT_STROKER_LINECAP_ROUND,
                   FT_STROKER_LINEJOIN_ROUND, 0);
  }
  // The outline pass first, then the glyphs, each with the same pens.
  for (const bool outlines : {true, false}) {
    if (outlines && stroker == nullptr) continue;
    long pen = originX;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if (i > 0) pen += PairKerning(hbFont, codes[i - 1], codes[i], size, face->units_per_EM);
      const FT_Int32 flags = outlines ? FT_LOAD_DEFAULT : FT_LOAD_DEFAULT | FT_LOAD_RENDER;
      if (FT_Load_Char(face, codes[i], flags) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      if (outlines) {
        DrawOutline(face, stroker, canvas, pen, baseline, outlineColour);
        pen += slot->metrics.horiAdvance >> 6;
        continue;
      }
      const FT_Bitmap& bitmap = slot->bitmap;
      const long left = pen + (slot->metrics.horiBearingX >> 6);
      const long top = baseline - (slot->metrics.horiBearingY >> 6);
      canvas.Draw(bitmap, left, top, Colour{});
      if (bitmap.width > 0 && bitmap.rows > 0) {
        boxes << left << ' ' << top << ' ' << bitmap.width << ' ' << bitmap.rows << '\n';
      }
      pen += slot->metrics.horiAdvance >> 6;
    }
  }
  if (stroker != nullptr) FT_Stroker_Done(stroker);
  hb_font_destroy(hbFont);
  hb_face_destroy(hbFace);
  hb_blob_destroy(blob);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  if (!WritePng(argv[8], image, width, height)) {
    std::cerr << "reference_text: cannot write " << argv[8] << "\n";
    return 1;
  }
  return 0;
}
