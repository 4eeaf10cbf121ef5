#include "app/font_converter.h"

#include <string>

#include "font/font_loading.h"
#include "font/font_locator.h"
#include "glyphs/character_collection.h"
#include "glyphs/glyph_rasterizer.h"
#include "messages/message_catalogue.h"

namespace zep {
namespace {

// Measures with `rasterizer`, noting in `glyphFailed` whether any glyph the
// font maps could not be loaded or rendered.
MeasureGlyph MeasureWith(GlyphRasterizer& rasterizer, bool& glyphFailed) {
  return [&rasterizer, &glyphFailed](std::uint32_t code, GlyphMetrics& metrics) {
    const GlyphLoad load = rasterizer.Measure(code, metrics);
    glyphFailed = glyphFailed || load == GlyphLoad::Failed;
    return load;
  };
}

}  // namespace

bool FontConverter::Initialize(const ConvertSettings& settings) {
  if (initialized_) return false;
  if (!LoadFontFace(ResolveFontPath(settings.fontPath), settings.fontSize, face_)) return false;
  // A page size the image cannot take leaves it unallocated; drawing into an
  // unallocated image does nothing.
  textureImage_.Create(settings.palletWidth, settings.palletHeight);
  settings_ = settings;
  characterTable_.clear();
  sortedCharacters_.clear();
  kerningPairs_.clear();
  initialized_ = true;
  return true;
}

void FontConverter::PrintFaceInfo() const {
  if (initialized_) PrintFaceReport(settings_.fontPath, face_);
}

bool FontConverter::Convert() {
  PrintInfo(MessageId::CollectingCharacterData);
  if (!CollectCharacters()) return false;
  const bool bmfont = settings_.bmfontFormat != BMFontFormat::None;
  if (bmfont && !PrepareBMFont()) return false;
  PrintInfo(MessageId::GeneratingTextures);
  if (!GenerateTextures()) return false;
  // Printed even when every metrics file is switched off; it covers the BMFont file too.
  PrintInfo(MessageId::OutputtingMetrics);
  if (settings_.outputJSONMetrics && !WriteJsonMetrics()) return false;
  if (settings_.outputBinaryMetrics && !WriteBinaryMetrics()) return false;
  return !bmfont || WriteBMFont();
}

bool FontConverter::CollectCharacters() {
  GlyphRasterizer rasterizer(face_, settings_.pixelMode);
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

}  // namespace zep
