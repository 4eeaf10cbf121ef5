#include "app/font_converter.h"

#include <string>

#include "app/dependency_file.h"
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
  std::string fontFilePath;
  if (!LoadFontFace(ResolveFontPath(settings.fontPath), settings.fontSize, face_, &fontFilePath)) return false;
  // Fallback fonts, when there are any, follow the main font.
  filesRead_ = {fontFilePath};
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
  return WritePreview() && WriteDependencyFile() && PublishOutputs();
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
  for (const std::string& entry : SplitTextFiles(settings_.textFiles)) filesRead_.push_back(TextFilePath(entry));
  return true;
}

// The dependency file, when the configuration or the environment asks for
// one: the primary output depends on the configuration and on every file the
// conversion read.
bool FontConverter::WriteDependencyFile() {
  const std::string path = DependencyFilePath(settings_);
  if (path.empty()) return true;
  std::vector<std::string> prerequisites{settings_.configurationPath};
  prerequisites.insert(prerequisites.end(), filesRead_.begin(), filesRead_.end());
  return zep::WriteDependencyFile(outputs_, path, PrimaryOutputPath(settings_), prerequisites);
}

}  // namespace zep
