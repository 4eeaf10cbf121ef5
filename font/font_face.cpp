#include "font/font_face.h"

#include <algorithm>
#include <utility>

#include "font/freetype_face.h"
#include "font/freetype_handles.h"
#include FT_COLOR_H
#include FT_TRUETYPE_TABLES_H
#include "text/utf8.h"

namespace zep {
namespace {

// The name as every output shows it: a bitmap font's names come as raw
// bytes, which need not be UTF-8.
std::string NameOrEmpty(const char* name) { return name != nullptr ? FontSuppliedText(name) : ""; }

// A font's own text for the console, read as every output reads it: a
// control character (C0, DEL, or C1) would be obeyed by the terminal, so each
// is shown as \x and two hexadecimal digits of its code instead: plain ASCII
// in every console encoding, Shift_JIS included, and it says exactly which
// code the font holds. Everything else stays as it is; an invalid byte, which
// an 8-bit terminal would take as a C1 control, has become U+FFFD.
std::string ShownOnConsole(const std::string& text) {
  static constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto code = static_cast<unsigned char>(text[i]);
    const bool c1 = code == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c1) code = static_cast<unsigned char>(text[++i]);
    if (code < 0x20 || code == 0x7F || c1) {
      shown += {'\\', 'x', kHexDigits[code >> 4], kHexDigits[code & 0xF]};
    } else {
      shown += static_cast<char>(code);
    }
  }
  return shown;
}

std::string NameOrNull(const char* name) { return name != nullptr ? ShownOnConsole(NameOrEmpty(name)) : "(null)"; }

std::string Line(const std::string& text) { return text + "\n"; }

// The first bitmap strike only, however many the face has.
std::string FirstStrikeReport(const FT_Bitmap_Size& strike) {
  return Line(" available_sizes:") + Line("  width:  " + std::to_string(strike.width)) +
         Line("  height: " + std::to_string(strike.height)) + Line("  size:   " + std::to_string(strike.size)) +
         Line("  x_ppem: " + std::to_string(strike.x_ppem)) + Line("  y_ppem: " + std::to_string(strike.y_ppem));
}

// The strike a colour bitmap font is drawn from at `pixelSize`: the smallest
// at least that large, so that glyphs are only ever scaled down, or else the
// largest. -1 when the face has none.
FT_Int StrikeForSize(const FT_Face face, std::int32_t pixelSize) {
  FT_Int chosen = -1;
  FT_Pos chosenPpem = 0;
  const FT_Pos wanted = static_cast<FT_Pos>(pixelSize) * 64;
  for (FT_Int i = 0; i < face->num_fixed_sizes && face->available_sizes != nullptr; ++i) {
    const FT_Pos ppem = face->available_sizes[i].y_ppem;
    const bool better = chosen < 0 || (chosenPpem < wanted ? ppem > chosenPpem : ppem >= wanted && ppem < chosenPpem);
    if (better) {
      chosen = i;
      chosenPpem = ppem;
    }
  }
  return chosen;
}

// Sets a colour bitmap font to the strike it is drawn from; the scale is the
// size over the strike's whole pixels per em.
bool SelectColourStrike(const FT_Face face, std::int32_t pixelSize, StrikeScale& scale) {
  if (FT_IS_SCALABLE(face) || !FT_HAS_COLOR(face)) return false;
  const FT_Int strike = StrikeForSize(face, pixelSize);
  if (strike < 0 || FT_Select_Size(face, strike) != 0) return false;
  const auto strikePixels = static_cast<std::uint32_t>((face->available_sizes[strike].y_ppem + 32) >> 6);
  if (strikePixels == 0) return false;
  scale = {static_cast<std::uint32_t>(pixelSize), strikePixels};
  return true;
}

// 26.6 scaled by a strike's scale, then to whole pixels toward minus infinity
// as every other measure is.
std::int32_t ScaledWholePixels(FT_Pos value, StrikeScale scale) {
  const long long scaled = static_cast<long long>(value) * scale.numerator;
  const long long divided =
      scaled >= 0 ? scaled / scale.denominator : -((-scaled + scale.denominator - 1) / scale.denominator);
  return static_cast<std::int32_t>(divided >> 6);
}

}  // namespace

// Members are destroyed in reverse order: the face before its library, both
// before the bytes the face reads.
struct FontFace::Handles {
  FontBytes bytes;
  FreeTypeLibrary library;
  FreeTypeFace face;
  StrikeScale strikeScale;
};

FontFace::FontFace() = default;
FontFace::~FontFace() = default;
FontFace::FontFace(FontFace&&) noexcept = default;
FontFace& FontFace::operator=(FontFace&&) noexcept = default;

FaceOpening FontFace::Open(FontBytes bytes, std::int32_t pixelSize, std::int32_t faceIndex) {
  handles_.reset();
  auto handles = std::make_unique<Handles>();
  handles->bytes = std::move(bytes);
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return FaceOpening::NoFreeType;
  handles->library.reset(library);
  FT_Face face = nullptr;
  const std::vector<std::uint8_t>& data = *handles->bytes;
  if (FT_New_Memory_Face(library, data.data(), static_cast<FT_Long>(data.size()), faceIndex, &face) != 0) {
    return faceIndex > 0 && CountFaces(data) > 0 ? FaceOpening::NoSuchFace : FaceOpening::Unreadable;
  }
  handles->face.reset(face);
  // A bitmap-only face without a strike of this size would render nothing,
  // unless it is a colour font whose strikes are scaled.
  const bool inRange = pixelSize >= kMinPixelSize && pixelSize <= kMaxPixelSize;
  const bool sized = inRange && (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0 ||
                                 SelectColourStrike(face, pixelSize, handles->strikeScale));
  handles_ = std::move(handles);
  if (!sized) return FaceOpening::BadSize;
  // FreeType says nothing when its scale wraps: the advances and line
  // metrics come out as other numbers.
  return pixelSize <= LargestComputableSize() ? FaceOpening::Opened : FaceOpening::BeyondFreeType;
}

std::int32_t FontFace::LargestComputableSize() const {
  if (!IsOpen() || !FT_IS_SCALABLE(handles_->face.get())) return kMaxPixelSize;
  const std::int64_t largest = std::int64_t{512} * handles_->face->units_per_EM - 1;
  return static_cast<std::int32_t>(std::min<std::int64_t>(largest, kMaxPixelSize));
}

bool FontFace::IsOpen() const { return handles_ != nullptr; }

std::int32_t FontFace::FaceIndex() const {
  return IsOpen() ? static_cast<std::int32_t>(handles_->face->face_index & 0xFFFF) : 0;
}

std::int32_t CountFaces(const std::vector<std::uint8_t>& bytes) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 0;
  const FreeTypeLibrary ownedLibrary(library);
  FT_Face face = nullptr;
  if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), 0, &face) != 0) return 0;
  const FreeTypeFace ownedFace(face);
  return static_cast<std::int32_t>(face->num_faces);
}

FontBytes FontFace::Bytes() const { return IsOpen() ? handles_->bytes : nullptr; }

std::string FontFace::FamilyNameForConsole() const { return IsOpen() ? NameOrNull(handles_->face->family_name) : ""; }

std::string FontFace::StyleNameForConsole() const { return IsOpen() ? NameOrNull(handles_->face->style_name) : ""; }

std::string FontFace::FamilyName() const { return IsOpen() ? NameOrEmpty(handles_->face->family_name) : ""; }

std::string FontFace::StyleName() const { return IsOpen() ? NameOrEmpty(handles_->face->style_name) : ""; }

bool FontFace::IsBold() const { return IsOpen() && (handles_->face->style_flags & FT_STYLE_FLAG_BOLD) != 0; }

bool FontFace::IsItalic() const { return IsOpen() && (handles_->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

LineMetrics FontFace::Lines() const {
  if (!IsOpen()) return {};
  const FT_Size_Metrics& metrics = handles_->face->size->metrics;
  const StrikeScale scale = handles_->strikeScale;
  return {ScaledWholePixels(metrics.ascender, scale), ScaledWholePixels(metrics.height, scale),
          ScaledWholePixels(metrics.descender, scale)};
}

bool FontFace::HasColourGlyphs() const { return IsOpen() && FT_HAS_COLOR(handles_->face.get()); }

bool FontFace::HasOutlines() const { return IsOpen() && FT_IS_SCALABLE(handles_->face.get()); }

// FreeType stops reading a glyph's layers at one that names a glyph or a
// colour the font does not have, as if the glyph had no more: fewer layers
// read than the glyph's record counts give it away.
std::optional<std::uint32_t> FontFace::ColourLayerOutsideFont() const {
  if (!HasColourGlyphs()) return std::nullopt;
  const FT_Face face = handles_->face.get();
  const auto glyphs = static_cast<FT_UInt>(face->num_glyphs);
  for (FT_UInt glyph = 0; glyph < glyphs; ++glyph) {
    FT_LayerIterator iterator{};
    FT_UInt layerGlyph = 0;
    FT_UInt colourIndex = 0;
    std::uint32_t read = 0;
    while (read < kMaxColourLayersChecked &&
           FT_Get_Color_Glyph_Layer(face, glyph, &layerGlyph, &colourIndex, &iterator)) {
      ++read;
    }
    if (read < std::min<std::uint32_t>(iterator.num_layers, kMaxColourLayersChecked)) return glyph;
  }
  return std::nullopt;
}

namespace {

std::uint32_t BigEndianAt(const std::vector<FT_Byte>& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
  return value;
}

}  // namespace

// COLR version 1 keeps the offset of its BaseGlyphList at byte 14: a 32-bit
// count, then 6-byte records of a glyph id and the offset of its paint.
std::vector<std::uint32_t> FontFace::PaintedColourGlyphs() const {
  std::vector<std::uint32_t> glyphs;
  if (!HasColourGlyphs()) return glyphs;
  const FT_Face face = handles_->face.get();
  const FT_ULong tag = FT_MAKE_TAG('C', 'O', 'L', 'R');
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length < 18) return glyphs;
  std::vector<FT_Byte> table(length);
  if (FT_Load_Sfnt_Table(face, tag, 0, table.data(), &length) != 0) return glyphs;
  if (BigEndianAt(table, 0, 2) < 1) return glyphs;
  const std::size_t list = BigEndianAt(table, 14, 4);
  if (list == 0 || list > length - 4) return glyphs;
  const std::size_t count = BigEndianAt(table, list, 4);
  const std::size_t records = std::min<std::size_t>(count, (length - list - 4) / 6);
  for (std::size_t i = 0; i < records; ++i) glyphs.push_back(BigEndianAt(table, list + 4 + 6 * i, 2));
  std::sort(glyphs.begin(), glyphs.end());
  return glyphs;
}

std::uint32_t FontFace::GlyphCount() const {
  return IsOpen() ? static_cast<std::uint32_t>(handles_->face->num_glyphs) : 0;
}

StrikeScale FontFace::ColourStrikeScale() const { return IsOpen() ? handles_->strikeScale : StrikeScale{}; }

UnderlineMetrics FontFace::Underline() const {
  if (!IsOpen() || !FT_IS_SCALABLE(handles_->face.get()) || handles_->face->units_per_EM == 0) return {};
  const FT_Face face = handles_->face.get();
  const double unitsPerEm = face->units_per_EM;
  return {face->underline_position / unitsPerEm, face->underline_thickness / unitsPerEm};
}

// A strike answers to the size of its vertical pixels per em, rounded to a
// whole pixel as FreeType matches a requested size against it.
std::vector<std::int32_t> FontFace::FixedSizes() const {
  std::vector<std::int32_t> sizes;
  if (!IsOpen() || FT_IS_SCALABLE(handles_->face.get())) return sizes;
  const FT_Face face = handles_->face.get();
  for (FT_Int i = 0; i < face->num_fixed_sizes && face->available_sizes != nullptr; ++i) {
    sizes.push_back(static_cast<std::int32_t>((face->available_sizes[i].y_ppem + 32) >> 6));
  }
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

std::string FontFace::Report() const {
  if (!IsOpen()) return {};
  const FT_Face face = handles_->face.get();
  std::string report = Line(" num_faces: " + std::to_string(face->num_faces)) +
                       Line(" face_index: " + std::to_string(face->face_index)) +
                       Line(" face_flags: " + std::to_string(face->face_flags)) +
                       Line(" stype_flags: " + std::to_string(face->style_flags)) +
                       Line(" num_glyphs: " + std::to_string(face->num_glyphs)) +
                       Line(" family_name: " + NameOrNull(face->family_name)) +
                       Line(" style_name: " + NameOrNull(face->style_name)) +
                       Line(" num_fixed_sizes: " + std::to_string(face->num_fixed_sizes));
  if (face->available_sizes != nullptr && face->num_fixed_sizes > 0)
    report += FirstStrikeReport(face->available_sizes[0]);
  return report;
}

FT_Face FreeTypeAccess::FaceOf(const FontFace& face) {
  return face.handles_ != nullptr ? face.handles_->face.get() : nullptr;
}

}  // namespace zep
