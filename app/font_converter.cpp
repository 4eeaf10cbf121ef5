#include "app/font_converter.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/bake_memory.h"
#include "app/dependency_file.h"
#include "font/font_loading.h"
#include "font/font_locator.h"
#include "glyphs/character_collection.h"
#include "glyphs/collection_ahead.h"
#include "glyphs/glyph_mode_facts.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/kerning.h"
#include "glyphs/worker_fonts.h"
#include "messages/message_catalogue.h"
#include "platform/memory_limit.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

// What measuring saw of the glyphs the font maps.
struct GlyphOutcome {
  std::set<std::uint32_t> failedCodes;      // FreeType could not load or render their glyph
  std::set<std::uint32_t> mendedCodes;      // drawn with light hinting: the hinted glyph had no pixels
  std::set<std::uint32_t> colourLostCodes;  // colour glyphs drawn from their outlines, without colour
  bool inkMeasured = false;                 // some glyph has pixels
};

// Measures with the first of `rasterizers` (the main font's, then the
// fallbacks') whose font maps the character, noting the outcome and, in
// `fallbackOf`, which fallback gave it. A glyph that fails is left out of the
// collection like a character no font has.
MeasureGlyph MeasureWith(std::vector<GlyphRasterizer>& rasterizers, GlyphOutcome& outcome,
                         std::map<std::uint32_t, std::size_t>& fallbackOf) {
  return [&rasterizers, &outcome, &fallbackOf](std::uint32_t code, GlyphMetrics& metrics) {
    std::size_t font = 0;
    const GlyphLoad load = MeasureInFirstFont(rasterizers, code, metrics, font);
    if (load == GlyphLoad::Failed) outcome.failedCodes.insert(code);
    if (load == GlyphLoad::Rendered && metrics.width > 0 && metrics.height > 0) outcome.inkMeasured = true;
    if (load == GlyphLoad::Rendered && font > 0) fallbackOf[code] = font - 1;
    if (load == GlyphLoad::Rendered && metrics.hintingMended) outcome.mendedCodes.insert(code);
    if (load == GlyphLoad::Rendered && metrics.colourLost) outcome.colourLostCodes.insert(code);
    return load;
  };
}

// Damaged glyphs are left out with a warning each, once per character. When
// glyphs failed and none with pixels could be measured (a space has none),
// the bake would hold nothing: that is an error instead of a list of warnings.
bool CheckGlyphOutcome(const GlyphOutcome& outcome, const ConvertSettings& settings) {
  if (!outcome.failedCodes.empty() && !outcome.inkMeasured) {
    PrintError(MessageId::NoCharacterRendered, {FormatArgument::String(FontPathForMessages(settings.fontPath)),
                                                FormatArgument::Signed(settings.fontSize)});
    return false;
  }
  for (const std::uint32_t code : outcome.failedCodes) {
    PrintWarning(MessageId::GlyphLeftOut, {FormatArgument::Unsigned(code), FormatArgument::String(EncodeUtf8(code))});
  }
  for (const std::uint32_t code : outcome.mendedCodes) {
    PrintWarning(MessageId::HintingMended, {FormatArgument::Unsigned(code), FormatArgument::String(EncodeUtf8(code))});
  }
  if (!outcome.colourLostCodes.empty()) {
    PrintWarning(MessageId::ColourGlyphsWithoutColour, {FormatArgument::Unsigned(outcome.colourLostCodes.size())});
  }
  return true;
}

// What the settings ask the collection to gather.
CollectionRequest CollectionRequestOf(const ConvertSettings& settings) {
  CollectionRequest request;
  request.ascii = settings.appendAsciiCharacter;
  request.hiragana = settings.appendHiragana;
  request.katakana = settings.appendKatakana;
  request.characterRanges = settings.characterRanges;
  request.textFiles = settings.textFiles;
  request.textEncoding = settings.textEncoding;
  request.alignmentSize = static_cast<std::uint32_t>(settings.alignmentSize);
  request.missingCharacters = settings.missingCharacters;
  return request;
}

// The largest page the collected glyphs must fit; a side of 0 or below fits nothing.
PageLimit PageLimitOf(const ConvertSettings& settings) {
  if (settings.pageSize != PageSize::Fixed) {
    const auto side = static_cast<std::uint32_t>(std::max(settings.maxPageSize, 0));
    return {side, side};
  }
  return {static_cast<std::uint32_t>(std::max(settings.palletWidth, 0)),
          static_cast<std::uint32_t>(std::max(settings.palletHeight, 0))};
}

// Says why kerning pairs were left out: a font whose kern feature applies
// many lookups costs more per pair.
void ReportIncompleteKerning(const KerningResult& result) {
  if (result.complete) return;
  if (result.kernLookups > kKernLookupsPerPairCost) {
    PrintWarning(MessageId::KerningBudgetReached, {FormatArgument::Unsigned(result.kernLookups)});
  } else {
    PrintWarning(MessageId::KerningIncomplete);
  }
}

}  // namespace

bool FontConverter::Initialize(const ConvertSettings& settings) {
  if (initialized_) return false;
  if (!LoadFonts(settings)) return false;
  settings_ = settings;
  initialized_ = true;
  return true;
}

// FontPath, then each font FallbackFonts names, found and sized as FontPath
// is; an error names the first that cannot be. A font named again, under any
// name, is the one loaded the first time.
bool FontConverter::LoadFonts(const ConvertSettings& settings) {
  FontSet fonts;
  std::size_t font = 0;
  if (!fonts.Load(FontRequest{settings.fontPath, settings.faceIndex}, settings.fontSize, font, fontFile_)) return false;
  fontFiles_ = {fontFile_.path};
  for (const std::string& entry : settings.fallbackFonts) {
    LoadedFontFile file;
    if (!fonts.Load(ParseFallbackEntry(entry), settings.fontSize, font, file)) return false;
    fallbackEntries_.push_back({file.path, font});
    fontFiles_.push_back(file.path);
  }
  std::vector<FontFace>& faces = fonts.Faces();
  face_ = std::move(faces.front());
  fallbacks_.assign(std::make_move_iterator(faces.begin() + 1), std::make_move_iterator(faces.end()));
  return true;
}

// The face of font `font`: 0 the main font, k the fallback fallbacks_[k - 1].
const FontFace& FontConverter::FaceOfFont(std::size_t font) const { return font == 0 ? face_ : fallbacks_[font - 1]; }

// Each font's kerning as `measure` finds it, merged in pair order; a cut by
// the limits is reported once for all fonts.
std::vector<KerningPair> FontConverter::KerningOfEachFont(
    const std::function<KerningResult(std::size_t font, const FontFace& face)>& measure) const {
  std::vector<KerningPair> pairs;
  KerningResult all;
  for (std::size_t font = 0; font <= fallbacks_.size(); ++font) {
    const KerningResult result = measure(font, FaceOfFont(font));
    pairs.insert(pairs.end(), result.pairs.begin(), result.pairs.end());
    all.complete = all.complete && result.complete;
    if (!result.complete) all.kernLookups = std::max(all.kernLookups, result.kernLookups);
  }
  ReportIncompleteKerning(all);
  std::sort(pairs.begin(), pairs.end(), ComesBefore);
  return pairs;
}

// Each font's kerning is read from its own tables, and only between the
// characters it gave.
std::vector<KerningPair> FontConverter::KerningOf(const CharacterTable& characters,
                                                  const std::map<std::uint32_t, std::size_t>& fallbackOf) const {
  std::vector<std::vector<std::uint32_t>> codesOfFont(1 + fallbacks_.size());
  for (const auto& entry : characters) codesOfFont[FontOf(fallbackOf, entry.first)].push_back(entry.first);
  return KerningOfEachFont([&](std::size_t font, const FontFace& face) {
    return FindKerningPairs(*face.Bytes(), face.FaceIndex(), codesOfFont[font], settings_.fontSize);
  });
}

// As KerningOf, but only for the given pairs: a pair of characters from two
// fonts does not kern.
std::vector<KerningPair> FontConverter::KerningOfListedPairs(
    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs,
    const std::map<std::uint32_t, std::size_t>& fallbackOf) const {
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> pairsOfFont(1 + fallbacks_.size());
  for (const auto& pair : pairs) {
    const std::size_t font = FontOf(fallbackOf, pair.first);
    if (font == FontOf(fallbackOf, pair.second)) pairsOfFont[font].push_back(pair);
  }
  return KerningOfEachFont([&](std::size_t font, const FontFace& face) {
    if (pairsOfFont[font].empty()) return KerningResult{};
    return FindKerningOfPairs(*face.Bytes(), face.FaceIndex(), pairsOfFont[font], settings_.fontSize);
  });
}

void FontConverter::PrintFaceInfo() const {
  if (!initialized_) return;
  PrintFaceReport(settings_.fontPath, face_, fontFile_);
  for (const FallbackEntry& entry : fallbackEntries_) {
    PrintFallbackReport(entry.path, FaceOfFont(entry.font));
  }
}

bool FontConverter::Convert() {
  PrintInfo(MessageId::CollectingCharacterData);
  std::optional<CollectedCharacters> collected = CollectCharacters();
  if (!collected) return false;
  PrintInfo(MessageId::GeneratingTextures);
  const std::optional<PageLayout> layout = PlaceCells(*collected);
  if (!layout) return false;
  const std::vector<std::vector<CellToDraw>> pages = PagesToDraw(collected->packingOrder, *layout, collected->table);
  const Bake bake = BakeOf(std::move(*collected), *layout);
  const std::vector<std::string> inputs = InputFiles();
  const KerningOfPairs kerningOf = [this, &bake](const std::vector<std::pair<std::uint32_t, std::uint32_t>>& pairs) {
    return KerningOfListedPairs(pairs, bake.fallbackOf);
  };
  const OutputRequest request = OutputRequestOf(settings_);
  const OutputRun run{settings_, request, face_, bake, inputs, kerningOf, outputs_};
  // A bake an output cannot hold, or a place that cannot take its file,
  // stops the run before any page is drawn; so does one that cannot fit in
  // memory.
  const DrawingMemory memory =
      DrawingMemoryOf(bake.pageSizes, workerFonts_->Workers(), bake.characters, bake.pageStyle.spreadRendering);
  if (!CheckDrawingMemory(memory, platform::MemoryLimit())) return false;
  if (!CheckBeforeDrawing(run) || !DrawPageFiles(pages, run)) return false;
  // Printed even when every metrics file is switched off; it covers the BMFont file too.
  PrintInfo(MessageId::OutputtingMetrics);
  if (!WriteOutputs(run) || !PublishOutputs(run)) return false;
  made_ = {bake.characters.size(), bake.pageSizes, OutputFolderOf(settings_.outputBasePath), 0};
  return true;
}

// The one copy of the records takes the placing; the kerning is read here,
// once, so that its warning always comes at the same point.
Bake FontConverter::BakeOf(CollectedCharacters collected, const PageLayout& layout) const {
  Bake bake;
  bake.characters = std::move(collected.table);
  for (std::size_t i = 0; i < collected.packingOrder.size(); ++i) {
    CharacterInfo& record = bake.characters.at(collected.packingOrder[i]);
    const PlacedCell& cell = layout.cells[i];
    record.textureX = cell.x;
    record.textureY = cell.y;
    record.texturePage = cell.page;
  }
  bake.fallbackOf = std::move(collected.fallbackOf);
  bake.maxHeight = collected.maxHeight;
  bake.pageSizes = layout.pages;
  bake.glyphStyle = std::move(collected.glyphStyle);
  bake.pageStyle = PageStyleOf(settings_, bake.glyphStyle, bake.pageSizes);
  // A colour strike's image is decoded and scaled when it is drawn, several
  // times a text glyph's work: its page is drawn on every thread there is.
  bake.pageStyle.spreadRendering = !ColourPagesOf(bake.characters).empty();
  if (AnOutputHoldsKerning(settings_)) bake.kerning = KerningOf(bake.characters, bake.fallbackOf);
  return bake;
}

std::vector<std::string> FontConverter::InputFiles() const {
  std::vector<std::string> inputs{settings_.configurationPath};
  inputs.insert(inputs.end(), fontFiles_.begin(), fontFiles_.end());
  for (const std::string& entry : settings_.textFiles) inputs.push_back(TextFilePath(entry));
  if (!settings_.previewText.empty()) inputs.push_back(settings_.previewText);
  return inputs;
}

// Colour glyphs are drawn only in the plain style; a font that holds some
// is refused in any other, before anything is measured.
bool FontConverter::CheckColourFonts(const GlyphStyle& style) const {
  if (ColourFontsAllowed(style)) return true;
  for (std::size_t font = 0; font <= fallbacks_.size(); ++font) {
    if (!FaceOfFont(font).HasColourGlyphs()) continue;
    PrintError(MessageId::ColourFontWithStyle, {FormatArgument::String(fontFiles_[font])});
    return false;
  }
  return true;
}

// MSDF and MTSDF are computed from a glyph's outline: a font of bitmap
// strikes alone would bake every glyph empty, so it is refused.
bool FontConverter::CheckOutlineFieldFonts(const GlyphStyle& style) const {
  if (!NeedsOutlines(style)) return true;
  for (std::size_t font = 0; font <= fallbacks_.size(); ++font) {
    if (FaceOfFont(font).HasOutlines()) continue;
    PrintError(
        MessageId::OutlineFieldOfBitmapFont,
        {FormatArgument::String(fontFiles_[font]), FormatArgument::String(DistanceFieldName(settings_.distanceField))});
    return false;
  }
  return true;
}

// The glyph style is made here, once a run; the bake carries it on.
std::optional<CollectedCharacters> FontConverter::CollectCharacters() {
  const GlyphStyle style = GlyphStyleOf(settings_);
  if (!CheckColourFonts(style) || !CheckOutlineFieldFonts(style)) return std::nullopt;
  workerFonts_ = std::make_unique<WorkerFontPool>(face_, fallbacks_, WorkerCount(settings_.threads), settings_.fontSize,
                                                  style, PageLimitOf(settings_));
  CollectionRequest request = CollectionRequestOf(settings_);
  request.characterRanges = RangesSomeFontMaps(request.characterRanges, *workerFonts_);
  if (workerFonts_->Workers() > 1) MeasureAhead(CodesToLookUp(request), *workerFonts_);
  std::vector<GlyphRasterizer>& rasterizers = workerFonts_->RasterizersOf(0);
  GlyphOutcome outcome;
  CollectedCharacters collected;
  std::vector<CharacterInfo> packed;  // the records in packing order, of which only the codes are kept
  if (!zep::CollectCharacters(request, MeasureWith(rasterizers, outcome, collected.fallbackOf), collected.table, packed,
                              collected.maxHeight) ||
      !CheckGlyphOutcome(outcome, settings_)) {
    return std::nullopt;
  }
  collected.glyphStyle = style;
  collected.packingOrder.reserve(packed.size());
  for (const CharacterInfo& record : packed) collected.packingOrder.push_back(record.code);
  return collected;
}

}  // namespace zep
