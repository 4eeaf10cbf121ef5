#include "font/font_face.h"

#include <algorithm>
#include <utility>

#include "font/freetype_face.h"
#include "font/freetype_handles.h"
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

}  // namespace

// Members are destroyed in reverse order: the face before its library, both
// before the bytes the face reads.
struct FontFace::Handles {
  FontBytes bytes;
  FreeTypeLibrary library;
  FreeTypeFace face;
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
  handles_ = std::move(handles);
  // A bitmap-only face without a strike of this size would render nothing.
  const bool sized = pixelSize >= kMinPixelSize && pixelSize <= kMaxPixelSize &&
                     FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) == 0;
  return sized ? FaceOpening::Opened : FaceOpening::BadSize;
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

std::string FontFace::FamilyName() const { return IsOpen() ? NameOrEmpty(handles_->face->family_name) : ""; }

std::string FontFace::StyleName() const { return IsOpen() ? NameOrEmpty(handles_->face->style_name) : ""; }

bool FontFace::IsBold() const { return IsOpen() && (handles_->face->style_flags & FT_STYLE_FLAG_BOLD) != 0; }

bool FontFace::IsItalic() const { return IsOpen() && (handles_->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }

LineMetrics FontFace::Lines() const {
  if (!IsOpen()) return {};
  const FT_Size_Metrics& metrics = handles_->face->size->metrics;
  return {static_cast<std::int32_t>(metrics.ascender >> 6), static_cast<std::int32_t>(metrics.height >> 6),
          static_cast<std::int32_t>(metrics.descender >> 6)};
}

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
