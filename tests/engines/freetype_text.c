/* FreeType's own rendering of a line of text, the reference the engine checks
 * hold a distance field bake's drawing against: every glyph unhinted and
 * anti-aliased at SIZE x SCALE pixels, its origin where an engine laying out
 * the bake puts it (advances rounded to whole pixels at SIZE, times SCALE;
 * the baseline BASELINE pixels down), written as a binary PGM of coverage.
 *   freetype_text FONT SIZE SCALE LEFT BASELINE WIDTH HEIGHT TEXT OUT.pgm
 * LEFT, BASELINE, WIDTH and HEIGHT are pixels of the scaled canvas. */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long NextCode(const unsigned char** text) {
  const unsigned char* p = *text;
  unsigned long code = *p++;
  int more = code >= 0xF0 ? 3 : code >= 0xE0 ? 2 : code >= 0xC0 ? 1 : 0;
  if (more > 0) code &= 0x3F >> more;
  while (more-- > 0 && *p != 0) code = code << 6 | (*p++ & 0x3F);
  *text = p;
  return code;
}

int main(int argc, char** argv) {
  if (argc != 10) {
    fprintf(stderr, "usage: freetype_text FONT SIZE SCALE LEFT BASELINE WIDTH HEIGHT TEXT OUT.pgm\n");
    return 2;
  }
  const int size = atoi(argv[2]), scale = atoi(argv[3]), left = atoi(argv[4]), baseline = atoi(argv[5]);
  const int width = atoi(argv[6]), height = atoi(argv[7]);
  FT_Library library;
  FT_Face base, scaled;
  if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &base) || FT_New_Face(library, argv[1], 0, &scaled) ||
      FT_Set_Pixel_Sizes(base, 0, size) || FT_Set_Pixel_Sizes(scaled, 0, size * scale)) {
    fprintf(stderr, "freetype_text: cannot open %s\n", argv[1]);
    return 1;
  }
  unsigned char* canvas = calloc((size_t)width * height, 1);
  long pen = 0;
  for (const unsigned char* text = (const unsigned char*)argv[8]; *text != 0;) {
    const unsigned long code = NextCode(&text);
    if (FT_Load_Char(base, code, FT_LOAD_NO_HINTING) != 0) continue;
    const long advance = (base->glyph->metrics.horiAdvance + 32) >> 6;
    if (FT_Load_Char(scaled, code, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) == 0) {
      const FT_GlyphSlot slot = scaled->glyph;
      for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
        for (unsigned column = 0; column < slot->bitmap.width; ++column) {
          const long x = left + pen * scale + slot->bitmap_left + (long)column;
          const long y = baseline - slot->bitmap_top + (long)row;
          if (x < 0 || y < 0 || x >= width || y >= height) continue;
          const unsigned value = slot->bitmap.buffer[row * slot->bitmap.pitch + column] + canvas[y * width + x];
          canvas[y * width + x] = (unsigned char)(value > 255 ? 255 : value);
        }
      }
    }
    pen += advance;
  }
  FILE* out = fopen(argv[9], "wb");
  if (out == NULL) return 1;
  fprintf(out, "P5\n%d %d\n255\n", width, height);
  fwrite(canvas, 1, (size_t)width * height, out);
  fclose(out);
  return 0;
}
