#include "glyphs/glyph_rasterizer.h"

#include "font/freetype_face.h"
#include "glyphs/glyph_mode.h"

namespace zep {
namespace {

// Hinting can snap a thin stroke (an underscore, an overline) to no height
// at some sizes: the outline has contours but its bitmap has no rows or no
// columns, and the character would draw as nothing. Light hinting moves
// outlines less and keeps them. Unhinted loads have nothing to mend.
bool HintingMadeItVanish(const FT_GlyphSlot slot, Hinting hinting) {
  if (hinting == Hinting::Light || hinting == Hinting::None) return false;
  return slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_contours > 0 &&
         (slot->bitmap.width == 0 || slot->bitmap.rows == 0);
}

bool HasPixels(const FT_GlyphSlot slot) { return slot->bitmap.width > 0 && slot->bitmap.rows > 0; }

}  // namespace

GlyphRasterizer::GlyphRasterizer(const FontFace& face, const GlyphStyle& style, PageLimit page)
    : face_(face), hinting_(style.hinting), page_(page), mode_(MakeGlyphMode(style, face)) {}

GlyphRasterizer::GlyphRasterizer(const FontFace& face, PixelMode mode, PageLimit page, Hinting hinting)
    : GlyphRasterizer(face, StyleOfPixelMode(mode, hinting), page) {}

GlyphRasterizer::~GlyphRasterizer() = default;
GlyphRasterizer::GlyphRasterizer(GlyphRasterizer&&) noexcept = default;

bool GlyphRasterizer::Maps(std::uint32_t code) const { return GlyphIndexOf(code) != 0; }

std::uint32_t GlyphRasterizer::GlyphIndexOf(std::uint32_t code) const {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  return face != nullptr ? FT_Get_Char_Index(face, code) : 0;
}

GlyphLoad GlyphRasterizer::Measure(std::uint32_t code, GlyphMetrics& metrics) {
  const std::uint32_t glyphIndex = GlyphIndexOf(code);
  if (glyphIndex == 0) return GlyphLoad::Undefined;
  auto known = measured_.find(glyphIndex);
  if (known == measured_.end()) known = measured_.emplace(glyphIndex, MeasureGlyph(glyphIndex)).first;
  if (known->second.load == GlyphLoad::Rendered) metrics = known->second.metrics;
  return known->second.load;
}

void GlyphRasterizer::TakeMeasurements(GlyphRasterizer&& other) { measured_.merge(other.measured_); }

// The preset bitmap size after a load is the size a render gives (see
// MeasurePixelGlyph), so a vanishing glyph shows before any render.
bool GlyphRasterizer::LoadGlyph(std::uint32_t glyphIndex, bool& mended, bool forMeasure) const {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  const auto flags = [this, forMeasure](Hinting hinting) {
    return forMeasure ? mode_->MeasureLoadFlags(hinting) : mode_->LoadFlags(hinting);
  };
  mended = false;
  if (FT_Load_Glyph(face, glyphIndex, flags(hinting_)) != 0) return false;
  if (!HintingMadeItVanish(face->glyph, hinting_)) return true;
  if (FT_Load_Glyph(face, glyphIndex, flags(Hinting::Light)) == 0 && HasPixels(face->glyph)) {
    mended = true;
    return true;
  }
  // Light hinting keeps nothing either: the glyph stays as hinted.
  return FT_Load_Glyph(face, glyphIndex, flags(hinting_)) == 0;
}

GlyphRasterizer::Measured GlyphRasterizer::MeasureGlyph(std::uint32_t glyphIndex) const {
  Measured result;
  bool mended = false;
  if (!LoadGlyph(glyphIndex, mended, true)) return result;
  if (!mode_->Measure(FreeTypeAccess::FaceOf(face_)->glyph, page_, result.metrics)) return result;
  result.load = GlyphLoad::Rendered;
  result.metrics.hintingMended = mended;
  return result;
}

bool GlyphRasterizer::Render(std::uint32_t code, BitmapView& bitmap) {
  const FT_Face face = FreeTypeAccess::FaceOf(face_);
  bool mended = false;
  if (face == nullptr || !LoadGlyph(GlyphIndexOf(code), mended)) return false;
  return mode_->Render(face->glyph, bitmap);
}

}  // namespace zep
