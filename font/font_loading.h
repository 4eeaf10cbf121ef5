#pragma once

#include <cstdint>
#include <string>

#include "font/font_face.h"

namespace zep {

// Finds the font file for `fontPath` as configured, a leading "~" standing
// for the home directory (see ResolveFontPath and FindFontFile), reads it
// whole and opens its first face in `face`, sized to `pixelSize` pixels;
// when `fontFilePath` is given, it receives the path of the file read, as
// opened. False after printing the error: FreeTypeInitFailed; FontSizeNotInFont with
// the sizes of a bitmap font; FontSizeOutOfRange for a size no font takes; or
// ReadFailed. The messages name the resolved path (FontPathForMessages).
bool LoadFontFace(const std::string& fontPath, std::int32_t pixelSize, FontFace& face,
                  std::string* fontFilePath = nullptr);

// The face report: `configuredPath` (the FontPath text as configured) and a
// colon, then the face's own lines, to standard output.
void PrintFaceReport(const std::string& configuredPath, const FontFace& face);

// One line of the face report for a fallback font: the path of the file read
// and the face's family, to standard output.
void PrintFallbackReport(const std::string& fontFilePath, const FontFace& face);

}  // namespace zep
