#pragma once

#include <cstdint>
#include <string>

#include "font/freetype_handles.h"

namespace zep::testing {

// Face 0 of a font file as FreeType opens it directly, apart from the tool's
// own font code: what the tests hold the tool's outputs against. `face` is
// null when FreeType cannot open the file.
struct ReferenceFace {
  FreeTypeLibrary library;
  FreeTypeFace face;
};

// The face sized to `pixelSize` pixels (width and height); unsized for 0.
inline ReferenceFace OpenReferenceFace(const std::string& path, FT_UInt pixelSize = 0) {
  ReferenceFace opened;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return opened;
  opened.library.reset(library);
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) return opened;
  opened.face.reset(face);
  if (pixelSize > 0) FT_Set_Pixel_Sizes(face, 0, pixelSize);
  return opened;
}

// The legacy kerning table's value for an ordered pair of characters, in font
// units; 0 when the face maps either not or has no such pair.
inline FT_Pos LegacyKerningUnits(FT_Face face, std::uint32_t first, std::uint32_t second) {
  const FT_UInt left = FT_Get_Char_Index(face, first);
  const FT_UInt right = FT_Get_Char_Index(face, second);
  FT_Vector units{0, 0};
  if (left == 0 || right == 0 || FT_Get_Kerning(face, left, right, FT_KERNING_UNSCALED, &units) != 0) return 0;
  return units.x;
}

}  // namespace zep::testing
