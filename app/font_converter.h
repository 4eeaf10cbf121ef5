#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/bake.h"
#include "app/output_table.h"
#include "app/run_summary.h"
#include "config/settings.h"
#include "font/font_face.h"
#include "font/font_loading.h"
#include "glyphs/character_info.h"
#include "glyphs/glyph_mode_facts.h"
#include "glyphs/kerning.h"
#include "glyphs/worker_fonts.h"
#include "platform/output_set.h"
#include "texture/page_drawing.h"
#include "texture/page_layout.h"

namespace zep {

// Carries one conversion: owns the faces and the run's output set, and runs
// the phases in order, each handing the next what it made.
// What each page draws: the cells of `layout`, placed for the codes of
// `packingOrder` (font_converter_pages.cpp).
std::vector<std::vector<CellToDraw>> PagesToDraw(const std::vector<std::uint32_t>& packingOrder,
                                                 const PageLayout& layout, const CharacterTable& table);

// How the pages of a bake are drawn: the settings' page values, the mode's
// ink and background (font_converter_pages.cpp).
PageStyle PageStyleOf(const ConvertSettings& settings, const GlyphStyle& glyphStyle,
                      const std::vector<PageExtent>& pageSizes);

class FontConverter {
 public:
  // Finds and loads the font and the fallback fonts, opens and sizes their
  // faces and keeps a copy of the settings. Prints its own error; false also
  // when called a second time.
  bool Initialize(const ConvertSettings& settings);
  // The face report, to standard output; nothing before Initialize succeeded.
  void PrintFaceInfo() const;
  // Collects characters, draws and saves the pages, writes the other outputs
  // and publishes them. Stops at the first phase that fails.
  bool Convert();

  // What the last successful Convert made (its time left at 0, for the caller).
  const RunSummary& Made() const { return made_; }

 private:
  // The phases, each calling one subsystem; an empty result follows the
  // phase's own error.
  std::optional<CollectedCharacters> CollectCharacters();
  // Every cell on its page, the pages' sizes (font_converter_pages.cpp).
  std::optional<PageLayout> PlaceCells(const CollectedCharacters& collected) const;
  // The bake of the placed characters, with the kerning when an output holds it.
  Bake BakeOf(CollectedCharacters collected, const PageLayout& layout) const;
  // The kerning pairs of the baked characters, each font's among its own.
  std::vector<KerningPair> KerningOf(const CharacterTable& characters,
                                     const std::map<std::uint32_t, std::size_t>& fallbackOf) const;
  // The kerning of these pairs of baked characters alone (the preview's).
  std::vector<KerningPair> KerningOfListedPairs(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
                                                const std::map<std::uint32_t, std::size_t>& fallbackOf) const;
  std::vector<KerningPair> KerningOfEachFont(
      const std::function<KerningResult(std::size_t font, const FontFace& face)>& measure) const;
  const FontFace& FaceOfFont(std::size_t font) const;
  bool CheckColourFonts(const GlyphStyle& style) const;
  bool CheckOutlineFieldFonts(const GlyphStyle& style) const;
  // Every file the conversion reads, for the dependency file: the
  // configuration, the fonts, the text files, the preview text.
  std::vector<std::string> InputFiles() const;
  bool CheckBeforeDrawing(const OutputRun& run);
  bool DrawPageFiles(const std::vector<std::vector<CellToDraw>>& pages, const OutputRun& run);
  bool WriteOutputs(const OutputRun& run);
  bool PublishOutputs(const OutputRun& run);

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
  std::vector<FallbackEntry> fallbackEntries_;  // every entry, as listed, for the face report
  std::vector<std::string> fontFiles_;          // as opened: the main font's, then each entry's
  bool initialized_ = false;
  std::unique_ptr<WorkerFontPool> workerFonts_;  // over face_ and fallbacks_, once the collection starts
  platform::OutputSet outputs_;                  // every file of the run, published together at the end
  RunSummary made_;
};

}  // namespace zep
