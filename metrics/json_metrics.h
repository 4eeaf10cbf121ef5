#pragma once

#include <string>

#include "glyphs/character_info.h"
#include "metrics/font_summary.h"

namespace zep {

// The JSON metrics file of `basePath`: the base path followed by "_metrics.json".
std::string JsonMetricsFileName(const std::string& basePath);

// The metrics document: {"fontMetrics": {"characterInfo": [...], "fontInfo": {...}}}
// with one object per character in code order ("characterInfo" left out when
// there is none), laid out with tab indentation, keys in byte order, non-ASCII
// text as \u escapes and no final line feed.
std::string FormatJsonMetrics(const CharacterTable& characters, const FontSummary& font);

// Writes the document as the whole of `path`, replacing an earlier file only
// once it is completely written. False when it cannot be built or written;
// prints nothing.
bool WriteJsonMetricsFile(const std::string& path, const CharacterTable& characters, const FontSummary& font);

}  // namespace zep
