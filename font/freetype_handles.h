/*
 * Frees FreeType libraries and faces through unique_ptr deleters, which are not run for a null
 * handle.
 */
#pragma once

#include <ft2build.h>

#include <memory>
#include <type_traits>
#include FT_FREETYPE_H

namespace zep {

// Owning handles for FreeType's library and faces.
struct FreeTypeLibraryDeleter {
  // This also destroys the library's open faces, so each FreeTypeFace must go first or its face is
  // freed twice.
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FreeTypeFaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FreeTypeLibrary = std::unique_ptr<std::remove_pointer_t<FT_Library>, FreeTypeLibraryDeleter>;
using FreeTypeFace = std::unique_ptr<std::remove_pointer_t<FT_Face>, FreeTypeFaceDeleter>;

}  // namespace zep
