#include "app/output_writers.h"
#include "glyphs/glyph_style.h"
#include "messages/message_catalogue.h"
#include "metrics/atlas_json.h"

namespace zep {
namespace {

const char* AtlasType(const ConvertSettings& settings) {
  const GlyphStyle style = GlyphStyleOf(settings);
  switch (style.rendering) {
    case GlyphRendering::DistanceField:
      return "sdf";
    case GlyphRendering::Monochrome:
      return "hardmask";
    case GlyphRendering::Coverage:
      break;
  }
  return "softmask";
}

AtlasFacts FactsOf(const OutputRun& run) {
  const ConvertSettings& settings = run.settings;
  const LineMetrics lines = run.face.Lines();
  const UnderlineMetrics underline = run.face.Underline();
  AtlasFacts facts;
  facts.type = AtlasType(settings);
  facts.distanceRange = 2 * GlyphStyleOf(settings).spread;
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

}  // namespace

// The layout has one atlas: a bake over several pages is refused before
// anything is drawn.
bool AtlasJsonFitsOnePage(const OutputRun& run) {
  if (run.bake.PageCount() == 1) return true;
  PrintError(MessageId::AtlasJsonOnePage, {FormatArgument::Unsigned(run.bake.PageCount())});
  return false;
}

bool WriteAtlasJsonOutput(const OutputRun& run) {
  return WriteAtlasJsonFile(run.outputs, AtlasJsonFileName(run.settings.outputBasePath), run.bake.characters,
                            run.bake.kerning.value(), FactsOf(run)) ||
         ReportOutputFailure(run.outputs.Failure());
}

}  // namespace zep
