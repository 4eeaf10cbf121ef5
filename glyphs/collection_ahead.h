#pragma once

#include <cstdint>
#include <vector>

#include "config/character_ranges.h"
#include "glyphs/glyph_metrics.h"
#include "glyphs/glyph_rasterizer.h"
#include "glyphs/worker_fonts.h"

namespace zep {

// The collection's work on the worker threads, done before it reads its
// sources in order on one thread: it finds the same characters, measured
// the same, either way, and prints nothing itself.

// Measures `code` with the first of `rasterizers` whose font maps it, which
// `font` then gives (or the number of fonts when none does).
GlyphLoad MeasureInFirstFont(std::vector<GlyphRasterizer>& rasterizers, std::uint32_t code, GlyphMetrics& metrics,
                             std::size_t& font);

// The characters of `ranges` some font of the pool maps, as ranges of their
// own: ascending, neither overlapping nor touching (as DistinctCodeRanges
// gives them). A range over every code point holds mostly codes no font
// has, which the collection would otherwise ask about one by one on one
// thread; here the workers look them up at once, a stretch of the code space
// each at a time. When a worker's faces could not open, `ranges` come back
// as they are and the collection asks about every code itself.
std::vector<CodeRange> RangesSomeFontMaps(const std::vector<CodeRange>& ranges, WorkerFontPool& pool);

// Measures the glyphs of `codes` on the pool's workers at once, a batch of
// codes at a time, then hands what they measured to worker 0's rasterizers,
// so that the collection finds them measured. Nothing on one worker (or
// one batch): the collection measures them as it goes.
void MeasureAhead(const std::vector<std::uint32_t>& codes, WorkerFontPool& pool);

}  // namespace zep
