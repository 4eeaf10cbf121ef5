#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "font/font_face.h"

namespace zep {

// The FreeType face behind a FontFace, for the glyph code, which alone
// besides font/ works with FreeType. nullptr when the face is not open.
struct FreeTypeAccess {
  static FT_Face FaceOf(const FontFace& face);
};

}  // namespace zep
