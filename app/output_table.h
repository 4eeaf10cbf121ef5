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

// What a row's check and writer read: the finished bake and what it was made
// from. Only `outputs` changes.
struct OutputRun {
  const ConvertSettings& settings;
  const FontFace& face;  // the main font
  const Bake& bake;
  const std::vector<std::string>& inputs;  // every file the run read, for the dependency file
  const KerningOfPairs& kerningOf;
  platform::OutputSet& outputs;
};

// Whether a file belongs to the set a bake without the newer keys writes
// (pages, JSON and binary metrics), which needs no record of what was written.
enum class UsualSet { Member, Newer, NotCounted };

// One file a run may write besides its pages.
struct OutputRow {
  bool (*enabled)(const ConvertSettings& settings);
  std::string (*path)(const ConvertSettings& settings);
  // Whether the bake suits the file, asked once the cells are placed and
  // before anything is drawn; prints its own error. Null: it always does.
  bool (*check)(const OutputRun& run);
  // Whether the path can take the file, asked after every check; prints its
  // own error. Null: whether the place can take a file.
  bool (*checkPlace)(const OutputRun& run, const std::string& path);
  // Writes the file into `run.outputs`; false after its own error.
  bool (*write)(const OutputRun& run);
  bool describesPages;  // moved into place after the pages
  UsualSet usual;
  // Its rank as the file a build tool takes as the run's result (1 first); 0: never.
  int targetRank;
};

// Every file a run may write besides its pages, in the order they are
// checked, written and published.
const std::vector<OutputRow>& OutputRows();

// The output a build tool takes as the result of a conversion with
// `settings`: the first of the files it writes in the order BMFont
// descriptor, JSON metrics, binary metrics, first page.
std::string PrimaryOutputPath(const ConvertSettings& settings);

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
