#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "glyphs/outline_shape.h"

namespace zep {

// The outline as a plain shape in pixels (FreeType's 26.6 units over 64),
// y upward, each contour closed, filled by the outline's own fill rule.
// An outline FreeType cannot walk gives an empty shape.
Shape ShapeOfOutline(const FT_Outline& outline);

}  // namespace zep
