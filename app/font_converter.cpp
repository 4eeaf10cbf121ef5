#include "app/font_converter.h"

#include <string>

#include "font/font_locator.h"
#include "glyphs/character_collection.h"
#include "glyphs/glyph_rasterizer.h"
#include "messages/message_catalogue.h"
#include "platform/console.h"

namespace zep {
namespace {

// FreeType sizes faces in whole pixels from 1 to 65535; anything else would
// render degenerate glyphs or none at all.
constexpr std::int32_t kMinFontSize = 1;
constexpr std::int32_t kMaxFontSize = 0xFFFF;

// Measures with `rasterizer`, noting in `glyphFailed` whether any glyph the
// font maps could not be loaded or rendered.
MeasureGlyph MeasureWith(GlyphRasterizer& rasterizer, bool& glyphFailed) {
  return [&rasterizer, &glyphFailed](std::uint32_t code, GlyphMetrics& metrics) {
    const GlyphLoad load = rasterizer.Measure(code, metrics);
    glyphFailed = glyphFailed || load == GlyphLoad::Failed;
    return load;
  };
}

std::string NameOrNull(const char* name) { return name != nullptr ? name : "(null)"; }

void PrintLine(const std::string& line) { platform::WriteStandardOutput(line + "\n"); }

// The first bitmap strike only, however many the face has.
void PrintFirstStrike(const FT_Bitmap_Size& strike) {
  PrintLine(" available_sizes:");
  PrintLine("  width:  " + std::to_string(strike.width));
  PrintLine("  height: " + std::to_string(strike.height));
  PrintLine("  size:   " + std::to_string(strike.size));
  PrintLine("  x_ppem: " + std::to_string(strike.x_ppem));
  PrintLine("  y_ppem: " + std::to_string(strike.y_ppem));
}

// Finds and reads the font into `fontData`, opens its first face from that
// memory into `face` and sizes it. False when any step fails.
bool LoadFace(FT_Library library, const std::string& resolvedPath, std::int32_t fontSize,
              std::vector<std::uint8_t>& fontData, FreeTypeFace& face) {
  if (!FindFontFile(resolvedPath, DefaultFontSearchDirectories(), fontData)) return false;
  FT_Face opened = nullptr;
  if (FT_New_Memory_Face(library, fontData.data(), static_cast<FT_Long>(fontData.size()), 0, &opened) != 0) {
    return false;
  }
  face.reset(opened);
  // A bitmap-only face without a strike of this size would render nothing.
  if (fontSize < kMinFontSize || fontSize > kMaxFontSize) return false;
  return FT_Set_Pixel_Sizes(opened, 0, static_cast<FT_UInt>(fontSize)) == 0;
}

}  // namespace

bool FontConverter::Initialize(const ConvertSettings& settings) {
  if (initialized_) return false;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    PrintError(MessageId::FreeTypeInitFailed);
    return false;
  }
  library_.reset(library);
  const std::string resolvedPath = ResolveFontPath(settings.fontPath);
  if (!LoadFace(library_.get(), resolvedPath, settings.fontSize, fontData_, face_)) {
    face_.reset();
    library_.reset();
    PrintError(MessageId::ReadFailed, {FormatArgument::String(resolvedPath)});
    return false;
  }
  // A page size the image cannot take leaves it unallocated; drawing into an
  // unallocated image does nothing.
  textureImage_.Create(settings.palletWidth, settings.palletHeight);
  renderMode_ = settings.pixelMode == PixelMode::Monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
  settings_ = settings;
  characterTable_.clear();
  sortedCharacters_.clear();
  initialized_ = true;
  return true;
}

void FontConverter::PrintFaceInfo() const {
  if (!initialized_) return;
  const FT_Face face = face_.get();
  PrintLine(settings_.fontPath + ":");
  PrintLine(" num_faces: " + std::to_string(face->num_faces));
  PrintLine(" face_index: " + std::to_string(face->face_index));
  PrintLine(" face_flags: " + std::to_string(face->face_flags));
  PrintLine(" stype_flags: " + std::to_string(face->style_flags));
  PrintLine(" num_glyphs: " + std::to_string(face->num_glyphs));
  PrintLine(" family_name: " + NameOrNull(face->family_name));
  PrintLine(" style_name: " + NameOrNull(face->style_name));
  PrintLine(" num_fixed_sizes: " + std::to_string(face->num_fixed_sizes));
  if (face->available_sizes != nullptr && face->num_fixed_sizes > 0) PrintFirstStrike(face->available_sizes[0]);
}

bool FontConverter::Convert() {
  PrintInfo(MessageId::CollectingCharacterData);
  if (!CollectCharacters()) return false;
  PrintInfo(MessageId::GeneratingTextures);
  if (!GenerateTextures()) return false;
  // Printed even when both metrics files are switched off.
  PrintInfo(MessageId::OutputtingMetrics);
  if (settings_.outputJSONMetrics && !WriteJsonMetrics()) return false;
  if (settings_.outputBinaryMetrics && !WriteBinaryMetrics()) return false;
  return true;
}

bool FontConverter::CollectCharacters() {
  GlyphRasterizer rasterizer(face_.get(), renderMode_);
  bool glyphFailed = false;
  if (!zep::CollectCharacters(settings_, MeasureWith(rasterizer, glyphFailed), characterTable_, sortedCharacters_,
                              maxHeight_)) {
    return false;
  }
  // A glyph the font maps but FreeType cannot load or render means damaged
  // glyph data; going on would report success for pages that lack it.
  if (glyphFailed) {
    PrintError(MessageId::ReadFailed, {FormatArgument::String(ResolveFontPath(settings_.fontPath))});
    return false;
  }
  return true;
}

bool FontConverter::AddCharacters(UnicodeReader& reader, bool countUses, bool warnUndefined) {
  GlyphRasterizer rasterizer(face_.get(), renderMode_);
  bool glyphFailed = false;  // a single source skips such glyphs; the collection reports them
  return zep::AddCharacters(reader, SourceFlags{countUses, warnUndefined},
                            static_cast<std::uint32_t>(settings_.alignmentSize), MeasureWith(rasterizer, glyphFailed),
                            characterTable_);
}

}  // namespace zep
