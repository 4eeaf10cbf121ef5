#include "app/output_table.h"

#include "app/dependency_file.h"
#include "app/output_writers.h"
#include "glyphs/glyph_style.h"
#include "messages/message_catalogue.h"
#include "messages/system_reason.h"
#include "metrics/atlas_json.h"
#include "metrics/binary_metrics.h"
#include "metrics/bmfont_writer.h"
#include "metrics/json_metrics.h"
#include "platform/file_reading.h"
#include "preview/preview_image.h"
#include "texture/png_writer.h"

namespace zep {
namespace {

bool JsonMetricsOn(const ConvertSettings& settings) { return settings.outputJSONMetrics; }
bool BinaryMetricsOn(const ConvertSettings& settings) { return settings.outputBinaryMetrics; }
bool BMFontOn(const ConvertSettings& settings) { return settings.bmfontFormat != BMFontFormat::None; }
bool PreviewOn(const ConvertSettings& settings) { return !settings.previewText.empty(); }
bool DependencyFileOn(const ConvertSettings& settings) { return !DependencyFilePath(settings).empty(); }
bool AtlasJsonOn(const ConvertSettings& settings) { return settings.atlasJson; }

std::string JsonMetricsPath(const ConvertSettings& settings) { return JsonMetricsFileName(settings.outputBasePath); }
std::string BinaryMetricsPath(const ConvertSettings& settings) {
  return BinaryMetricsFileName(settings.outputBasePath);
}
std::string BMFontPath(const ConvertSettings& settings) {
  return BMFontFileName(settings.outputBasePath, settings.bmfontFormat);
}
std::string PreviewPath(const ConvertSettings& settings) { return PreviewFileName(settings.outputBasePath); }
std::string AtlasJsonPath(const ConvertSettings& settings) { return AtlasJsonFileName(settings.outputBasePath); }

// Pages of other sizes than PalletWidth x PalletHeight come only from the
// newer keys, and so does the list of sizes in the JSON metrics.
bool ListsPageSizes(const ConvertSettings& settings) {
  return settings.pageSize != PageSize::Fixed || settings.trimLastPage || settings.extendedMetrics;
}

// The summary both metrics files carry, with the page sizes and the extended
// metrics when the settings ask for them. Some font formats have no names;
// the metrics then carry empty ones.
FontSummary SummaryOf(const OutputRun& run) {
  const ConvertSettings& settings = run.settings;
  FontSummary summary;
  summary.familyName = run.face.FamilyName();
  summary.styleName = run.face.StyleName();
  summary.fontSize = settings.fontSize;
  summary.maxHeight = run.bake.maxHeight;
  summary.texturePageCount = run.bake.PageCount();
  summary.alignmentSize = settings.alignmentSize;
  summary.style = GlyphStyleOf(settings);
  if (ListsPageSizes(settings)) {
    summary.pageSizes.emplace();
    for (const PageExtent& page : run.bake.pageSizes) summary.pageSizes->push_back({page.width, page.height});
  }
  if (settings.extendedMetrics) {
    const LineMetrics lines = run.face.Lines();
    summary.extended = ExtendedFontMetrics{lines.height, lines.ascender, lines.descender, run.bake.kerning.value()};
  }
  return summary;
}

// ".<NamePrefix><extension>" beside the outputs: the run's own files, hidden.
std::string HiddenFileBeside(const std::string& basePath, const char* extension) {
  const platform::PathParts parts = platform::SplitAtLastSlash(basePath);
  return parts.directory + "." + parts.name + extension;
}

}  // namespace

const std::vector<OutputRow>& OutputRows() {
  static const std::vector<OutputRow> rows = {
      {JsonMetricsOn, JsonMetricsPath, nullptr, nullptr, WriteJsonMetricsOutput, true, UsualSet::Member, 2},
      {BinaryMetricsOn, BinaryMetricsPath, nullptr, nullptr, WriteBinaryMetricsOutput, true, UsualSet::Member, 3},
      {BMFontOn, BMFontPath, BMFontHoldsBake, nullptr, WriteBMFontOutput, true, UsualSet::Newer, 1},
      {AtlasJsonOn, AtlasJsonPath, AtlasJsonFitsOnePage, nullptr, WriteAtlasJsonOutput, true, UsualSet::Newer, 0},
      {PreviewOn, PreviewPath, nullptr, nullptr, WritePreviewOutput, false, UsualSet::Newer, 0},
      {DependencyFileOn, DependencyFilePath, nullptr, CheckDependencyFilePlace, WriteDependencyFileOutput, true,
       UsualSet::NotCounted, 0},
  };
  return rows;
}

std::string PrimaryOutputPath(const ConvertSettings& settings) {
  const OutputRow* primary = nullptr;
  for (const OutputRow& row : OutputRows()) {
    if (row.targetRank == 0 || !row.enabled(settings)) continue;
    if (primary == nullptr || row.targetRank < primary->targetRank) primary = &row;
  }
  return primary != nullptr ? primary->path(settings) : PageFileName(settings.outputBasePath, 0);
}

std::string LockFileName(const std::string& basePath) { return HiddenFileBeside(basePath, ".lock"); }

std::string RecordFileName(const std::string& basePath) { return HiddenFileBeside(basePath, ".outputs"); }

// The extended metrics hold the kerning in either metrics file.
bool AnOutputHoldsKerning(const ConvertSettings& settings) {
  const bool metricsFile = JsonMetricsOn(settings) || BinaryMetricsOn(settings);
  return BMFontOn(settings) || AtlasJsonOn(settings) || (settings.extendedMetrics && metricsFile);
}

bool ReportOutputFailure(const platform::OutputFailure& failure) {
  if (failure.path.empty()) return false;
  PrintError(failure.removing ? MessageId::ObsoleteNotRemoved : MessageId::OutputFailed,
             {FormatArgument::String(failure.path), FormatArgument::String(SystemReasonText(failure.error))});
  return false;
}

bool WriteJsonMetricsOutput(const OutputRun& run) {
  return WriteJsonMetricsFile(run.outputs, JsonMetricsPath(run.settings), run.bake.characters, SummaryOf(run)) ||
         ReportOutputFailure(run.outputs.Failure());
}

bool WriteBinaryMetricsOutput(const OutputRun& run) {
  return WriteBinaryMetricsFile(run.outputs, BinaryMetricsPath(run.settings), run.bake.characters, SummaryOf(run)) ||
         ReportOutputFailure(run.outputs.Failure());
}

// A file the dependency file would overwrite is every file the run reads or
// writes: its outputs, pages, lock and record, and its inputs.
bool CheckDependencyFilePlace(const OutputRun& run, const std::string& path) {
  const ConvertSettings& settings = run.settings;
  std::vector<std::string> runFiles;
  for (const OutputRow& row : OutputRows()) {
    if (row.enabled(settings) && row.checkPlace != CheckDependencyFilePlace) runFiles.push_back(row.path(settings));
  }
  for (std::uint32_t page = 0; page < run.bake.PageCount(); ++page) {
    runFiles.push_back(PageFileName(settings.outputBasePath, page));
  }
  runFiles.push_back(LockFileName(settings.outputBasePath));
  runFiles.push_back(RecordFileName(settings.outputBasePath));
  runFiles.insert(runFiles.end(), run.inputs.begin(), run.inputs.end());
  if (!CheckDependencyFilePath(path, runFiles)) return false;
  platform::OutputFailure failure;
  return platform::CheckOutputPlace(path, failure) || ReportOutputFailure(failure);
}

// The primary output depends on the configuration and on every file the
// conversion read.
bool WriteDependencyFileOutput(const OutputRun& run) {
  return WriteDependencyFile(run.outputs, DependencyFilePath(run.settings), PrimaryOutputPath(run.settings),
                             run.inputs);
}

}  // namespace zep
