#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/bake.h"
#include "config/settings.h"
#include "font/font_face.h"
#include "platform/output_set.h"

namespace zep {

// The kerning of these pairs of baked characters alone (the preview's, when
// the bake read none).
using KerningOfPairs =
    std::function<std::vector<KerningPair>(const std::vector<std::pair<std::uint32_t, std::uint32_t>>&)>;

// What the table's rows read of the settings: where the files go and which
// are written. Made once per run (OutputRequestOf).
struct OutputRequest {
  std::string basePath;  // OutputPath joined with NamePrefix
  bool jsonMetrics = true;
  bool binaryMetrics = true;
  BMFontFormat bmfontFormat = BMFontFormat::None;
  bool preview = false;        // PreviewText names a file
  bool atlasJson = false;      // AtlasJSON
  std::string dependencyFile;  // DependencyFile, else ZEP_GLYFBAKE_DEPFILE; empty: none
};

OutputRequest OutputRequestOf(const ConvertSettings& settings);

// What a row's check and writer read: the finished bake and what it was made
// from. Only `outputs` changes.
struct OutputRun {
  const ConvertSettings& settings;  // what the writers put in their files
  const OutputRequest& request;
  const FontFace& face;  // the main font
  const Bake& bake;
  const std::vector<std::string>& inputs;  // every file the run read, for the dependency file
  const KerningOfPairs& kerningOf;
  platform::OutputSet& outputs;
};

// Whether a file belongs to the set a bake without the newer keys writes
// (pages, JSON and binary metrics), which needs no record of what was written.
enum class UsualSet { Member, Newer, NotCounted };

// When a row's files are moved into place: with the pages, or after them
// (the files that describe the pages).
enum class PublishOrder { WithPages, AfterPages };

// One kind of file a run writes: the pages, or one file besides them. Made
// by naming each field (OutputRow(...).WrittenBy(...).InUsualSet(...)), so
// that no two fields of one type can change places unseen.
struct OutputRow {
  using Enabled = bool (*)(const OutputRequest& request);
  // The paths of the row's files, in publishing order; `pageCount` pages.
  using Files = std::vector<std::string> (*)(const OutputRequest& request, std::uint32_t pageCount);
  using Check = bool (*)(const OutputRun& run);
  using CheckPlace = bool (*)(const OutputRun& run, const std::string& path);
  using Write = bool (*)(const OutputRun& run);

  OutputRow(Enabled enabledBy, Files filesOf, UsualSet set) : enabled(enabledBy), files(filesOf), usual(set) {}
  OutputRow& CheckedBy(Check function) {
    check = function;
    return *this;
  }
  OutputRow& PlaceCheckedBy(CheckPlace function) {
    checkPlace = function;
    return *this;
  }
  OutputRow& WrittenBy(Write function) {
    write = function;
    return *this;
  }
  OutputRow& PublishedAfterPages() {
    order = PublishOrder::AfterPages;
    return *this;
  }
  OutputRow& TargetRank(int rank) {
    targetRank = rank;
    return *this;
  }

  Enabled enabled;
  Files files;
  UsualSet usual;
  // Whether the bake suits the files, asked once the cells are placed and
  // before anything is drawn; prints its own error. Null: it always does.
  Check check = nullptr;
  // Whether a path can take its file, asked after every check; prints its
  // own error. Null: whether the place can take a file.
  CheckPlace checkPlace = nullptr;
  // Writes the files into `run.outputs`; false after its own error. Null for
  // the pages, which the drawing writes.
  Write write = nullptr;
  PublishOrder order = PublishOrder::WithPages;
  // Its rank as the file a build tool takes as the run's result (1 first); 0: never.
  int targetRank = 0;
};

// Every kind of file a run may write, the pages first, in the order they are
// checked, written and published.
const std::vector<OutputRow>& OutputRows();

// The path of page `page` (the pages row's files).
std::string PagePath(const OutputRequest& request, std::uint32_t page);

// The output a build tool takes as the result of a conversion with
// `settings`: the first of the files it writes in the order BMFont
// descriptor, JSON metrics, binary metrics, first page.
std::string PrimaryOutputPath(const OutputRequest& request);
std::string PrimaryOutputPath(const ConvertSettings& settings);

// The error for a page that cannot be written, and the line that says why:
// a missing output folder as such (it is never made), else the system's
// reason for `error`.
void ReportPageFailure(const std::string& path, int error);

// The lock beside the outputs that runs on the same prefix publish under:
// ".<NamePrefix>.lock".
std::string LockFileName(const std::string& basePath);

// The record of what the last bake with this prefix put beside it:
// ".<NamePrefix>.outputs".
std::string RecordFileName(const std::string& basePath);

// Prints the error naming a failed output and the system's reason, when
// `failure` names one; always false.
bool ReportOutputFailure(const platform::OutputFailure& failure);

// Whether an output the settings ask for holds the bake's kerning pairs.
bool AnOutputHoldsKerning(const ConvertSettings& settings);

}  // namespace zep
