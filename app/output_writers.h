#pragma once

#include <string>

#include "app/output_table.h"
#include "metrics/bmfont_writer.h"

namespace zep {

// The writers and checks of the output table's rows; each prints its own
// error and returns false.

bool WriteJsonMetricsOutput(const OutputRun& run);
bool WriteBinaryMetricsOutput(const OutputRun& run);

// Whether the chosen BMFont form can hold the bake (bmfont_output.cpp).
bool BMFontHoldsBake(const OutputRun& run);
bool WriteBMFontOutput(const OutputRun& run);

// The preview of PreviewText, drawn from the pages just written (preview_output.cpp).
bool WritePreviewOutput(const OutputRun& run);

// The atlas layout of the one page (atlas_output.cpp): the bake must fit one page.
bool AtlasJsonFitsOnePage(const OutputRun& run);
bool WriteAtlasJsonOutput(const OutputRun& run);

// The dependency file's path clashes with no file of the run, and the place can take it.
bool CheckDependencyFilePlace(const OutputRun& run, const std::string& path);
bool WriteDependencyFileOutput(const OutputRun& run);

}  // namespace zep
