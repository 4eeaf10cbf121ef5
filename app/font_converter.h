#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/worker_fonts.h"
#include "config/settings.h"
#include "font/font_face.h"
#include "font/font_loading.h"
#include "glyphs/character_info.h"
#include "metrics/bmfont_writer.h"
#include "metrics/font_summary.h"
#include "platform/output_set.h"
#include "texture/page_drawing.h"
#include "texture/page_layout.h"

namespace zep {

// Carries one conversion: owns the faces, the character tables and the
// run's output set, and runs the phases in order.
// Prints the error naming a failed output and the system's reason, when
// `failure` names one; always false.
bool ReportOutputFailure(const platform::OutputFailure& failure);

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
  std::vector<std::uint32_t> CodesSomeFontMaps(const std::vector<std::uint32_t>& codes) const;
  bool GenerateTextures();
  // The placing (font_converter_pages.cpp): every cell on its page, the
  // pages' sizes, and what the metrics files add when the settings ask.
  bool LayOutPages(std::vector<std::vector<CellToDraw>>& pages);
  FontSummary WithRequestedMetrics(FontSummary summary);
  bool CheckOutputPlaces(std::uint32_t pageCount);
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

  bool LoadFonts(const ConvertSettings& settings);

  // An entry of FallbackFonts: the file it found, and the font it is (0 the
  // main font, k the fallback fallbacks_[k - 1]).
  struct FallbackEntry {
    std::string path;
    std::size_t font = 0;
  };

  ConvertSettings settings_;
  FontFace face_;
  LoadedFontFile fontFile_;  // where face_ came from
  // Each font FallbackFonts lists that is not the main font or an earlier
  // fallback, in its order: a font listed again could give no character the
  // first time did not.
  std::vector<FontFace> fallbacks_;
  std::vector<FallbackEntry> fallbackEntries_;       // every entry, as listed, for the face report
  std::map<std::uint32_t, std::size_t> fallbackOf_;  // a character a fallback gave: its index
  CharacterTable characterTable_;
  std::vector<CharacterInfo> sortedCharacters_;
  std::vector<std::string> filesRead_;  // as opened: the font files, the text files, the preview text
  bool initialized_ = false;
  std::uint32_t maxHeight_ = 0;
  std::uint32_t texturePageCount_ = 0;
  std::vector<PageExtent> pageSizes_;  // one per page, once the cells are placed
  std::optional<std::vector<KerningPair>> kerning_;
  std::unique_ptr<WorkerFontPool> workerFonts_;  // over face_ and fallbacks_, once the collection starts
  platform::OutputSet outputs_;                  // every file of the run, published together at the end
};

}  // namespace zep
