#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "font/font_face.h"
#include "font/font_locator.h"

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

// One face of a font file: the file by its identity, and the face's index in
// it (0, the first face, is the one opened).
struct FontIdentity {
  FileIdentity file;
  std::int32_t faceIndex = 0;
};
bool operator<(const FontIdentity& a, const FontIdentity& b);

// The fonts of a run, each file and face loaded once however often and under
// whatever names the configuration lists it: the bytes are read and the face
// opened only the first time.
class FontSet {
 public:
  // Loads `fontPath` as LoadFontFace does and gives its index among Faces()
  // in `font` and the path of the file read in `fontFilePath`. The same text
  // again is not searched for again; another name of a file and face loaded
  // before is found but not read. Either way `font` is the earlier index and
  // `fontFilePath` the path this name finds. False after printing
  // LoadFontFace's error.
  bool Load(const std::string& fontPath, std::int32_t pixelSize, std::size_t& font, std::string& fontFilePath);
  // The faces in the order first loaded.
  std::vector<FontFace>& Faces() { return faces_; }

 private:
  std::vector<FontFace> faces_;
  std::map<FontIdentity, std::size_t> byIdentity_;
  std::map<std::string, std::pair<std::size_t, std::string>> byText_;  // index and file path per text
};

// The face report: `configuredPath` (the FontPath text as configured) and a
// colon, then the face's own lines, to standard output.
void PrintFaceReport(const std::string& configuredPath, const FontFace& face);

// One line of the face report for a fallback font: the path of the file read
// and the face's family, to standard output.
void PrintFallbackReport(const std::string& fontFilePath, const FontFace& face);

}  // namespace zep
