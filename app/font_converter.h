#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "font/font_face.h"
#include "glyphs/character_info.h"
#include "metrics/bmfont_writer.h"
#include "platform/output_set.h"
#include "texture/page_drawing.h"

namespace zep {

// Carries one conversion: owns the faces, the character tables and the
// run's output set, and runs the phases in order.
class FontConverter {
 public:
  // Finds and loads the font and the fallback fonts, opens and sizes their
  // faces and keeps a copy of the settings. Prints its own error; false also
  // when called a second time.
  bool Initialize(const ConvertSettings& settings);
  // The face report, to standard output; nothing before Initialize succeeded.
  void PrintFaceInfo() const;
  // Collects characters, draws and saves the pages, writes the metrics files.
  // Stops at the first phase that fails.
  bool Convert();

 private:
  // The phases, each calling one subsystem.
  bool CollectCharacters();
  bool GenerateTextures();
  bool LayOutPages(std::vector<std::vector<CellToDraw>>& pages);
  bool WriteJsonMetrics();
  bool WriteBinaryMetrics();
  // The BMFont descriptor (font_converter_bmfont.cpp): checked once the
  // cells are placed, before anything is drawn; written after the metrics.
  bool BMFontHolds(std::uint32_t pageCount);
  bool WriteBMFont();
  bool WritePreview();
  bool WriteDependencyFile();
  // The kerning pairs of the baked characters, read once.
  const std::vector<KerningPair>& Kerning();
  // The kerning of these pairs of baked characters alone (the preview's).
  std::vector<KerningPair> KerningOf(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) const;
  bool PublishOutputs();

  bool LoadFallbackFonts(const ConvertSettings& settings);

  ConvertSettings settings_;
  FontFace face_;
  std::vector<FontFace> fallbacks_;                  // in the order FallbackFonts lists them
  std::vector<std::string> fallbackPaths_;           // the files they were read from
  std::map<std::uint32_t, std::size_t> fallbackOf_;  // a character a fallback gave: its index
  CharacterTable characterTable_;
  std::vector<CharacterInfo> sortedCharacters_;
  std::vector<std::string> filesRead_;  // as opened: the font files, the text files, the preview text
  bool initialized_ = false;
  std::uint32_t maxHeight_ = 0;
  std::uint32_t texturePageCount_ = 0;
  std::optional<std::vector<KerningPair>> kerning_;
  platform::OutputSet outputs_;  // every file of the run, published together at the end
};

}  // namespace zep
