#pragma once

#include <string>

#include "glyphs/character_info.h"
#include "metrics/font_summary.h"
#include "platform/output_set.h"

namespace zep {

// The JSON metrics file of `basePath`: the base path followed by "_metrics.json".
std::string JsonMetricsFileName(const std::string& basePath);

// The metrics document: {"fontMetrics": {"characterInfo": [...], "fontInfo": {...}}}
// with one object per character in code order (an empty "characterInfo" when
// there is none), laid out with tab indentation, keys in byte order, non-ASCII
// text as \u escapes and no final line feed.
std::string FormatJsonMetrics(const CharacterTable& characters, const FontSummary& font);

// Hands the same document to `write` in pieces of about one character object;
// false as soon as a piece cannot be written.
bool WriteJsonMetrics(const CharacterTable& characters, const FontSummary& font, const platform::WritePiece& write);

// Writes the document as the whole of `path`, replacing an earlier file only
// once it is completely written. False when it cannot be built or written;
// prints nothing.
bool WriteJsonMetricsFile(platform::OutputSet& outputs, const std::string& path, const CharacterTable& characters,
                          const FontSummary& font);

}  // namespace zep
