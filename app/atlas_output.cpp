#include "app/output_writers.h"
#include "glyphs/glyph_mode_facts.h"
#include "messages/message_catalogue.h"
#include "metrics/atlas_json.h"

namespace zep {
namespace {

// The layout's type words: the field's own, else coverage ("softmask") or
// set bits ("hardmask").
const char* AtlasType(const GlyphModeFacts& mode) {
  if (mode.fieldType != nullptr) return mode.fieldType;
  return mode.smooth ? "softmask" : "hardmask";
}

AtlasFacts FactsOf(const OutputRun& run) {
  const ConvertSettings& settings = run.settings;
  const LineMetrics lines = run.face.Lines();
  const UnderlineMetrics underline = run.face.Underline();
  const GlyphModeFacts mode = FactsOf(run.bake.glyphStyle);
  AtlasFacts facts;
  facts.type = AtlasType(mode);
  facts.distanceRange = mode.fieldRange;
  facts.fontSize = settings.fontSize;
  facts.width = run.bake.pageSizes.at(0).width;
  facts.height = run.bake.pageSizes.at(0).height;
  facts.lineHeight = lines.height;
  facts.ascender = lines.ascender;
  facts.descender = lines.descender;
  facts.underlineY = underline.position;
  facts.underlineThickness = underline.thickness;
  return facts;
}

// With ColorGlyphPages = Separate, colour glyphs beside text glyphs always
// take two pages at least, whatever the page size.
bool SeparatesColourPages(const OutputRun& run) {
  if (run.settings.colorGlyphPages != ColorGlyphPages::Separate) return false;
  bool colour = false;
  bool text = false;
  for (const auto& [code, record] : run.bake.characters) (record.colour ? colour : text) = true;
  return colour && text;
}

}  // namespace

// The layout has one atlas: a bake over several pages is refused before
// anything is drawn.
bool AtlasJsonFitsOnePage(const OutputRun& run) {
  if (run.bake.PageCount() == 1) return true;
  PrintError(MessageId::AtlasJsonOnePage, {FormatArgument::Unsigned(run.bake.PageCount())});
  if (SeparatesColourPages(run)) PrintErrorDetail(MessageId::AtlasJsonSeparateColourPages);
  return false;
}

bool WriteAtlasJsonOutput(const OutputRun& run) {
  return WriteAtlasJsonFile(run.outputs, AtlasJsonFileName(run.settings.outputBasePath), run.bake.characters,
                            run.bake.kerning.value(), FactsOf(run)) ||
         ReportOutputFailure(run.outputs.Failure());
}

}  // namespace zep
