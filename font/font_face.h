#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zep {

// The whole font file; shared by every face opened over it, which read it
// for as long as they live.
using FontBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// How many layers of one colour glyph are checked for the glyphs they name.
inline constexpr std::uint32_t kMaxColourLayersChecked = 256;

// The pixel sizes FreeType can set a scalable face to.
inline constexpr std::int32_t kMinPixelSize = 1;
inline constexpr std::int32_t kMaxPixelSize = 0xFFFF;

// What opening a face at a pixel size gave.
enum class FaceOpening {
  Opened,
  NoFreeType,      // FreeType could not be started
  Unreadable,      // FreeType does not take the bytes as a font
  NoSuchFace,      // the font has fewer faces than the index asks for
  BadSize,         // the face cannot be set to the pixel size; it stays open for its
                   // names and strikes, but renders nothing useful
  BeyondFreeType,  // at that size FreeType's fixed-point scale overflows, and every metric with it; the face
                   // stays open (see LargestComputableSize)
};

// The face's ascender, line height and descender at its pixel size, whole
// pixels (FreeType's size metrics).
struct LineMetrics {
  std::int32_t ascender = 0;
  std::int32_t height = 0;
  std::int32_t descender = 0;  // below the baseline, so usually negative
};

// How a colour font's bitmap strike is scaled to the pixel size asked for:
// by numerator / denominator (the size over the strike's pixels per em).
// 1 / 1 for every other face.
struct StrikeScale {
  std::uint32_t numerator = 1;
  std::uint32_t denominator = 1;
};

// The underline's place (below the baseline, so usually negative) and
// thickness in ems, from the font's own units; 0 where the font has none.
struct UnderlineMetrics {
  double position = 0;
  double thickness = 0;
};

// One face of a font file (face 0 unless a collection's other face is asked for), opened with its own FreeType instance
// and sized in pixels. The rest of the program sees fonts only through this type; FreeType itself stays inside font/
// and glyphs/ (see font/freetype_face.h).
class FontFace {
 public:
  FontFace();
  ~FontFace();
  FontFace(FontFace&&) noexcept;
  FontFace& operator=(FontFace&&) noexcept;

  // Opens face `faceIndex` of `bytes` and sets its size to `pixelSize` pixels
  // (width and height). Anything held before is released first; the face is
  // open afterwards unless FreeType was not started, did not take the bytes
  // or found no such face. A colour font of bitmap strikes alone (emoji) is
  // set to the strike nearest above the size, or its largest, and its glyphs
  // are scaled to the size (StrikeScale); any other bitmap font without a
  // strike of that size is BadSize.
  FaceOpening Open(FontBytes bytes, std::int32_t pixelSize, std::int32_t faceIndex = 0);
  bool IsOpen() const;
  // The index of the open face in its file; 0 when not open.
  std::int32_t FaceIndex() const;
  // The font file the face reads; null when not open. Another face may be
  // opened over it, for a thread of its own.
  FontBytes Bytes() const;

  // Empty when the face has no such name.
  std::string FamilyName() const;
  std::string StyleName() const;
  bool IsBold() const;
  bool IsItalic() const;
  // Scaled by StrikeScale, as the glyphs are.
  LineMetrics Lines() const;
  // Whether the face holds colour glyphs: colour bitmaps or layers.
  bool HasColourGlyphs() const;
  // Whether the face has outlines (is scalable), not bitmap strikes alone.
  bool HasOutlines() const;
  StrikeScale ColourStrikeScale() const;
  // The first glyph whose colour layers (COLR) name a glyph or a colour the
  // font does not have; none when every layer lies inside the font. Each
  // glyph's layers are read up to kMaxColourLayersChecked, as many as a glyph
  // drawn in colour may have.
  std::optional<std::uint32_t> ColourLayerOutsideFont() const;
  std::uint32_t GlyphCount() const;
  // The glyphs a colour table of version 1 paints (COLR's BaseGlyphList:
  // gradients and transforms, which FreeType does not draw), ascending;
  // empty without one.
  std::vector<std::uint32_t> PaintedColourGlyphs() const;
  UnderlineMetrics Underline() const;
  // The only sizes Open can set a face without outlines to, one per bitmap
  // strike (its vertical pixels per em, rounded), ascending and without
  // repeats; empty for a scalable face.
  std::vector<std::int32_t> FixedSizes() const;
  // The largest pixel size whose metrics FreeType computes without overflow:
  // its scale, pixels × 64 / units per em in 16.16 fixed point, must fit 32
  // bits, below 512 pixels per font unit (a font of 16 units per em, say,
  // stops at 8191). Within it, every metric of 16-bit font units fits
  // FreeType's 26.6 fixed point. kMaxPixelSize for a face without outlines.
  std::int32_t LargestComputableSize() const;
  // The face report after its first line: the face's counts, flags and
  // names, and its first bitmap strike if it has any. One line each; control
  // characters in the names are shown as \x1B and the like.
  std::string Report() const;
  // The family name as the report shows it: control characters as \x1B and
  // the like, "(null)" when the face has none.
  std::string FamilyNameForConsole() const;
  // The style name alike, "(null)" when the face has none.
  std::string StyleNameForConsole() const;

 private:
  struct Handles;
  friend struct FreeTypeAccess;
  std::unique_ptr<Handles> handles_;
};

// How many faces the font file holds: 1 for a single font, more for a
// collection; 0 when FreeType does not take the bytes as a font.
std::int32_t CountFaces(const std::vector<std::uint8_t>& bytes);

}  // namespace zep
