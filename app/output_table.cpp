/*
 * Keeps one table of the files a conversion can produce, and answers from it which are on, where
 * they go and which one stands for the whole run. OutputRequestOf reduces the settings to the few
 * values that rows need to switch themselves on and name their files; the check and write
 * functions take the whole OutputRun instead. The writers go through the run's output set, and the
 * metrics writers read the reason for a failure back from it. PrimaryOutputPath and
 * CheckDependencyFilePlace both walk the table, so a row added there reaches them without further
 * changes.
 */
#include "app/output_table.h"

#include <sys/stat.h>

#include <cerrno>

#include "app/dependency_file.h"
#include "app/output_writers.h"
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

bool Always(const OutputRequest&) { return true; }
bool JsonMetricsOn(const OutputRequest& request) { return request.jsonMetrics; }
bool BinaryMetricsOn(const OutputRequest& request) { return request.binaryMetrics; }
bool BMFontOn(const OutputRequest& request) { return request.bmfontFormat != BMFontFormat::None; }
bool PreviewOn(const OutputRequest& request) { return request.preview; }
bool DependencyFileOn(const OutputRequest& request) { return !request.dependencyFile.empty(); }
bool AtlasJsonOn(const OutputRequest& request) { return request.atlasJson; }

std::string JsonMetricsPath(const OutputRequest& request) { return JsonMetricsFileName(request.basePath); }
std::string BinaryMetricsPath(const OutputRequest& request) { return BinaryMetricsFileName(request.basePath); }
std::string BMFontPath(const OutputRequest& request) { return BMFontFileName(request.basePath, request.bmfontFormat); }
std::string PreviewPath(const OutputRequest& request) { return PreviewFileName(request.basePath); }
std::string AtlasJsonPath(const OutputRequest& request) { return AtlasJsonFileName(request.basePath); }
std::string DependencyPath(const OutputRequest& request) { return request.dependencyFile; }

// A row of one file, whatever the page count.
template <std::string (*Path)(const OutputRequest&)>
std::vector<std::string> OneFile(const OutputRequest& request, std::uint32_t) {
  // Path is a template argument rather than a captured value, so each instance is a plain function
  // with the same signature as PagePaths, and a row can hold either.
  return {Path(request)};
}

std::vector<std::string> PagePaths(const OutputRequest& request, std::uint32_t pageCount) {
  std::vector<std::string> paths;
  paths.reserve(pageCount);
  for (std::uint32_t page = 0; page < pageCount; ++page) paths.push_back(PagePath(request, page));
  return paths;
}

// The place of every page is checked before any is drawn.
bool CheckPagePlace(const OutputRun&, const std::string& path) {
  platform::OutputFailure failure;
  if (platform::CheckOutputPlace(path, failure)) return true;
  // Pages have their own report, which can tell a missing output folder from other causes; the
  // other outputs use ReportOutputFailure.
  ReportPageFailure(path, failure.error);
  return false;
}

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
  summary.style = run.bake.glyphStyle;
  summary.colourPages = ColourPagesOf(run.bake.characters);
  if (ListsPageSizes(settings)) {
    // Made present before the loop fills it: an absent list means the settings did not ask for
    // page sizes, which differs from a list with no entries.
    summary.pageSizes.emplace();
    for (const PageExtent& page : run.bake.pageSizes) summary.pageSizes->push_back({page.width, page.height});
  }
  if (settings.extendedMetrics) {
    const LineMetrics lines = run.face.Lines();
    // value() throws when the bake carries no kerning, so AnOutputHoldsKerning has to stay true
    // for extended metrics with either metrics file. Changing one condition means changing the
    // other.
    summary.extended = ExtendedFontMetrics{lines.height, lines.ascender, lines.descender, run.bake.kerning.value()};
  }
  return summary;
}

// ".<NamePrefix><extension>" beside the outputs: the run's own files, hidden.
std::string HiddenFileBeside(const std::string& basePath, const char* extension) {
  // The directory part keeps its slash, so the dot lands in front of the name alone: "out/font"
  // with ".lock" gives "out/.font.lock".
  const platform::PathParts parts = platform::SplitAtLastSlash(basePath);
  return parts.directory + "." + parts.name + extension;
}

}  // namespace

const std::vector<OutputRow>& OutputRows() {
  // Built once, on the first call, and shared by every caller afterwards. The pages row has no
  // writer, because the pages are drawn and saved before the rows' files are written. The lowest
  // target rank among the enabled rows names the primary output: BMFont, then JSON metrics, then
  // binary metrics, then the pages.
  static const std::vector<OutputRow> rows = {
      OutputRow(Always, PagePaths, UsualSet::Member).PlaceCheckedBy(CheckPagePlace).TargetRank(4),
      OutputRow(JsonMetricsOn, OneFile<JsonMetricsPath>, UsualSet::Member)
          .WrittenBy(WriteJsonMetricsOutput)
          .PublishedAfterPages()
          .TargetRank(2),
      OutputRow(BinaryMetricsOn, OneFile<BinaryMetricsPath>, UsualSet::Member)
          .WrittenBy(WriteBinaryMetricsOutput)
          .PublishedAfterPages()
          .TargetRank(3),
      OutputRow(BMFontOn, OneFile<BMFontPath>, UsualSet::Newer)
          .CheckedBy(BMFontHoldsBake)
          .WrittenBy(WriteBMFontOutput)
          .PublishedAfterPages()
          .TargetRank(1),
      OutputRow(AtlasJsonOn, OneFile<AtlasJsonPath>, UsualSet::Newer)
          .CheckedBy(AtlasJsonFitsOnePage)
          .WrittenBy(WriteAtlasJsonOutput)
          .PublishedAfterPages(),
      OutputRow(PreviewOn, OneFile<PreviewPath>, UsualSet::Newer).WrittenBy(WritePreviewOutput),
      OutputRow(DependencyFileOn, OneFile<DependencyPath>, UsualSet::NotCounted)
          .PlaceCheckedBy(CheckDependencyFilePlace)
          .WrittenBy(WriteDependencyFileOutput)
          .PublishedAfterPages(),
  };
  return rows;
}

OutputRequest OutputRequestOf(const ConvertSettings& settings) {
  OutputRequest request;
  request.basePath = settings.outputBasePath;
  request.jsonMetrics = settings.outputJSONMetrics;
  request.binaryMetrics = settings.outputBinaryMetrics;
  request.bmfontFormat = settings.bmfontFormat;
  // Naming a preview text is what switches the preview on; there is no separate flag for it here.
  request.preview = !settings.previewText.empty();
  request.atlasJson = settings.atlasJson;
  // An empty path means no dependency file, which is how DependencyFileOn reads it.
  request.dependencyFile = DependencyFilePath(settings);
  return request;
}

std::string PagePath(const OutputRequest& request, std::uint32_t page) { return PageFileName(request.basePath, page); }

std::string PrimaryOutputPath(const OutputRequest& request) {
  const OutputRow* primary = nullptr;
  for (const OutputRow& row : OutputRows()) {
    // Rank 0 marks a row that can never be the primary output, so it must be skipped before the
    // comparison, where it would otherwise beat every real rank.
    if (row.targetRank == 0 || !row.enabled(request)) continue;
    // With both metrics files on and no BMFont file, ranks 2, 3 and 4 compete and the JSON metrics
    // win. The strict comparison would let the earlier row win a tie.
    if (primary == nullptr || row.targetRank < primary->targetRank) primary = &row;
  }
  // The pages row is always there: a run writes one page at least.
  return primary->files(request, 1).front();
}

std::string PrimaryOutputPath(const ConvertSettings& settings) { return PrimaryOutputPath(OutputRequestOf(settings)); }

void ReportPageFailure(const std::string& path, int error) {
  PrintError(MessageId::SaveTextureFailed, {FormatArgument::String(path)});
  const platform::PathParts parts = platform::SplitAtLastSlash(path);
  struct stat status;
  // ENOENT alone does not say whether the folder or something else is missing, so the folder
  // itself is looked up. An empty directory part means the current folder. The stat call may
  // change errno, but the original reason is kept in error.
  if (error == ENOENT && stat(parts.directory.empty() ? "." : parts.directory.c_str(), &status) != 0 &&
      errno == ENOENT) {
    PrintErrorDetail(MessageId::OutputFolderMissing, {FormatArgument::String(parts.directory)});
    return;
  }
  PrintSystemReason(error);
}

std::string LockFileName(const std::string& basePath) { return HiddenFileBeside(basePath, ".lock"); }

std::string RecordFileName(const std::string& basePath) { return HiddenFileBeside(basePath, ".outputs"); }

// The extended metrics hold the kerning in either metrics file.
bool AnOutputHoldsKerning(const ConvertSettings& settings) {
  // Plain metrics files carry no kerning, so they count only together with the extended metrics,
  // while a BMFont or atlas JSON file counts by itself.
  const OutputRequest request = OutputRequestOf(settings);
  const bool metricsFile = JsonMetricsOn(request) || BinaryMetricsOn(request);
  return BMFontOn(request) || AtlasJsonOn(request) || (settings.extendedMetrics && metricsFile);
}

// The result is false on every path, so a caller can write "attempt || ReportOutputFailure(...)"
// and get both the message and the failed result in one expression.
bool ReportOutputFailure(const platform::OutputFailure& failure) {
  // Without a path there is no file to name, so nothing is printed, but the caller still gets a
  // failure.
  if (failure.path.empty()) return false;
  PrintError(failure.removing ? MessageId::ObsoleteNotRemoved : MessageId::OutputFailed,
             {FormatArgument::String(failure.path), FormatArgument::String(SystemReasonText(failure.error))});
  return false;
}

bool WriteJsonMetricsOutput(const OutputRun& run) {
  // The writer's own result says only that it failed; the path and the reason come from the output
  // set.
  return WriteJsonMetricsFile(run.outputs, JsonMetricsPath(run.request), run.bake.characters, SummaryOf(run)) ||
         ReportOutputFailure(run.outputs.Failure());
}

bool WriteBinaryMetricsOutput(const OutputRun& run) {
  return WriteBinaryMetricsFile(run.outputs, BinaryMetricsPath(run.request), run.bake.characters, SummaryOf(run)) ||
         ReportOutputFailure(run.outputs.Failure());
}

// A file the dependency file would overwrite is every file the run reads or
// writes: its outputs, pages, lock and record, and its inputs.
bool CheckDependencyFilePlace(const OutputRun& run, const std::string& path) {
  const OutputRequest& request = run.request;
  std::vector<std::string> runFiles;
  for (const OutputRow& row : OutputRows()) {
    // The dependency file's own row is recognised by its check function and left out, since its
    // path would otherwise clash with itself. Rows that are switched off add nothing, as this run
    // does not write their files.
    if (!row.enabled(request) || row.checkPlace == CheckDependencyFilePlace) continue;
    // The real page count is used here, so a bake of three pages protects pages 0, 1 and 2 and not
    // just the first.
    const std::vector<std::string> files = row.files(request, run.bake.PageCount());
    runFiles.insert(runFiles.end(), files.begin(), files.end());
  }
  // The lock and the record have no row in the table, so they are added by hand.
  runFiles.push_back(LockFileName(request.basePath));
  runFiles.push_back(RecordFileName(request.basePath));
  runFiles.insert(runFiles.end(), run.inputs.begin(), run.inputs.end());
  // The clash with the run's own files is ruled out before the place on disk is tested, and a
  // false result is passed on with no further message here.
  if (!CheckDependencyFilePath(path, runFiles)) return false;
  platform::OutputFailure failure;
  return platform::CheckOutputPlace(path, failure) || ReportOutputFailure(failure);
}

// The primary output depends on the configuration and on every file the
// conversion read.
bool WriteDependencyFileOutput(const OutputRun& run) {
  // The target is the path PrimaryOutputPath picks for the same request, so it changes with the
  // outputs that are switched on: turning on a BMFont file makes that file the target instead of
  // the JSON metrics.
  return WriteDependencyFile(run.outputs, run.request.dependencyFile, PrimaryOutputPath(run.request), run.inputs);
}

}  // namespace zep
