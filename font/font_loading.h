#pragma once

#include <cstdint>
#include <string>

#include "font/font_face.h"

namespace zep {

// Finds the font file for `resolvedPath` (see FindFontFile), reads it whole
// and opens its first face in `face`, sized to `pixelSize` pixels; when
// `fontFilePath` is given, it receives the path of the file read, as opened.
// False after printing the error: FreeTypeInitFailed, or ReadFailed naming
// `resolvedPath`.
bool LoadFontFace(const std::string& resolvedPath, std::int32_t pixelSize, FontFace& face,
                  std::string* fontFilePath = nullptr);

// The face report: `configuredPath` (the FontPath text as configured) and a
// colon, then the face's own lines, to standard output.
void PrintFaceReport(const std::string& configuredPath, const FontFace& face);

}  // namespace zep
