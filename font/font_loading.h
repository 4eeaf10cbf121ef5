#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "font/font_face.h"
#include "font/font_locator.h"

namespace zep {

// One font the configuration names: FontPath with FaceIndex, or one entry of
// FallbackFonts.
struct FontRequest {
  std::string path;                       // as configured: a file, or a family name; "~" is expanded later
  std::optional<std::int32_t> faceIndex;  // none: face 0, or the face a family name resolves to
};

// One FallbackFonts entry. "path#N" asks for face N of a collection; an
// entry that names a file as it stands (a file called "a#1.ttf" or even
// "a.ttc#1") keeps meaning that file, face 0, as before faces could be
// chosen.
FontRequest ParseFallbackEntry(const std::string& entry);

// Where a font came from.
struct LoadedFontFile {
  std::string path;          // the file read, as opened
  bool namedFamily = false;  // the request named a family, which fontconfig resolved to `path`
};

// Finds the font file for `request.path` as configured, a leading "~"
// standing for the home directory (see ResolveFontPath and FindFontFile), or
// else as a family name through fontconfig; reads it whole and opens the
// face asked for in `face`, sized to `pixelSize` pixels; `file`, when given,
// says which file was read. False after printing the error:
// FreeTypeInitFailed; FaceIndexOutOfRange; FontSizeNotInFont with the sizes
// of a bitmap font; FontSizeOutOfRange for a size no font takes; or
// ReadFailed followed by a line saying why. The messages name the resolved
// path (FontPathForMessages).
bool LoadFontFace(const FontRequest& request, std::int32_t pixelSize, FontFace& face, LoadedFontFile* file = nullptr);
// The same for a file or family name, face 0 or the family's face.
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
  // Loads `request` as LoadFontFace does and gives its index among Faces()
  // in `font` and where it came from in `file`. The same request again is
  // not searched for again; another name of a file and face loaded before is
  // found but not read. Either way `font` is the earlier index and `file`
  // what this name finds. False after printing LoadFontFace's error.
  bool Load(const FontRequest& request, std::int32_t pixelSize, std::size_t& font, LoadedFontFile& file);
  // The faces in the order first loaded.
  std::vector<FontFace>& Faces() { return faces_; }

 private:
  // A request as written: the path and the face asked for (-1: none).
  using RequestKey = std::pair<std::string, std::int32_t>;

  std::vector<FontFace> faces_;
  std::map<FontIdentity, std::size_t> byIdentity_;
  std::map<RequestKey, std::pair<std::size_t, LoadedFontFile>> byRequest_;
};

// The face report: `configuredPath` (the FontPath text as configured) and a
// colon, then, for a family name, the file it resolved to, then the face's
// own lines (its face_index among them), to standard output.
void PrintFaceReport(const std::string& configuredPath, const FontFace& face, const LoadedFontFile& file = {});

// One line of the face report for a fallback font: the path of the file read
// ("#N" after it for a face other than the first) and the face's family, to
// standard output.
void PrintFallbackReport(const std::string& fontFilePath, const FontFace& face);

}  // namespace zep
