#pragma once

#include <cstdint>
#include <string>

namespace zep::testing {

// Fonts from Debian's fonts-dejavu-core and fonts-ipafont-gothic packages.
inline const std::string kDejaVuDirectory = "/usr/share/fonts/truetype/dejavu";
inline const std::string kDejaVuSans = kDejaVuDirectory + "/DejaVuSans.ttf";
inline const std::string kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// The face report of DejaVu Sans after its first line (the configured path).
inline const char kDejaVuReport[] =
    " num_faces: 1\n"
    " face_index: 0\n"
    " face_flags: 2649\n"  // scalable, SFNT, horizontal, glyph names, kerning, hinter
    " stype_flags: 0\n"
    " num_glyphs: 6253\n"
    " family_name: DejaVu Sans\n"
    " style_name: Book\n"
    " num_fixed_sizes: 0\n";

// The face report of IPAGothic after its first line.
inline const char kIpaGothicReport[] =
    " num_faces: 1\n"
    " face_index: 0\n"
    " face_flags: 2617\n"
    " stype_flags: 0\n"
    " num_glyphs: 12728\n"
    " family_name: IPAGothic\n"
    " style_name: Regular\n"
    " num_fixed_sizes: 0\n";

// A bitmap-only BDF font with one 16-pixel strike holding "A" (10 x 3 pixels)
// and the space; `withFamilyName` false leaves out its family name.
std::string BitmapFont(bool withFamilyName);

// Where a table lies in a TrueType font, from its table directory; 0 and 0
// when the font has no such table.
struct TableSpan {
  std::uint32_t offset = 0;
  std::uint32_t length = 0;
};
TableSpan FindTable(const std::string& font, const char* tag);

// The TrueType font `font` with the contour count of glyph `glyphIndex` set to
// 0x7FF0, far more contours than its data holds: FreeType cannot load that
// glyph, and every other glyph stays as it was. Glyph 36 of DejaVu Sans is "A".
std::string WithDamagedGlyph(std::string font, std::uint32_t glyphIndex);

// The TrueType font `font` with `unitsPerEm` units per em in its head table:
// with few units, every glyph and metric grows as much larger.
std::string WithUnitsPerEm(std::string font, std::uint16_t unitsPerEm);

// A font collection of `faceCount` faces that all share the tables of the
// TrueType font `font`.
std::string FontCollection(const std::string& font, std::uint32_t faceCount);

}  // namespace zep::testing
