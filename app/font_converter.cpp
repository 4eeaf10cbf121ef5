#include "app/font_converter.h"

#include <algorithm>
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

// The page the collected glyphs must fit; a side of 0 or below fits nothing.
PageLimit PageLimitOf(const ConvertSettings& settings) {
  return {static_cast<std::uint32_t>(std::max(settings.palletWidth, 0)),
          static_cast<std::uint32_t>(std::max(settings.palletHeight, 0))};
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
  initialized_ = true;
  return true;
}

void FontConverter::PrintFaceInfo() const {
  if (initialized_) PrintFaceReport(settings_.fontPath, face_);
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
  GlyphRasterizer rasterizer(face_, settings_.pixelMode, PageLimitOf(settings_));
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
