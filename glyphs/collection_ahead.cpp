#include "glyphs/collection_ahead.h"

#include <algorithm>
#include <utility>

#include "glyphs/character_collection.h"
#include "platform/parallel.h"

namespace zep {

GlyphLoad MeasureInFirstFont(std::vector<GlyphRasterizer>& rasterizers, std::uint32_t code, GlyphMetrics& metrics,
                             std::size_t& font) {
  for (font = 0; font < rasterizers.size(); ++font) {
    const GlyphLoad load = rasterizers[font].Measure(code, metrics);
    if (load != GlyphLoad::Undefined) return load;
  }
  return GlyphLoad::Undefined;
}

// The collection finds the same characters either way: it skips a range's
// code no font maps without a word.
std::vector<CodeRange> RangesSomeFontMaps(const std::vector<CodeRange>& ranges, WorkerFontPool& pool) {
  constexpr std::uint32_t kStretch = 1u << 14;  // codes a worker looks up at a time
  const std::vector<CodeRange> distinct = DistinctCodeRanges(ranges);
  if (distinct.empty()) return distinct;
  const std::size_t stretches = distinct.back().last / kStretch + 1;
  std::vector<std::vector<std::uint32_t>> found(stretches);
  auto lookUp = [&](std::size_t stretch, unsigned worker) {
    const std::vector<GlyphRasterizer>& fonts = pool.RasterizersOf(worker);
    if (!pool.FontsOpen(worker)) return false;
    const std::uint32_t first = static_cast<std::uint32_t>(stretch) * kStretch;
    const std::uint32_t last = first + (kStretch - 1);
    auto range = std::lower_bound(distinct.begin(), distinct.end(), first,
                                  [](const CodeRange& r, std::uint32_t code) { return r.last < code; });
    for (; range != distinct.end() && range->first <= last; ++range) {
      for (std::uint32_t code = std::max(range->first, first); code <= std::min(range->last, last); ++code) {
        const bool mapped =
            std::any_of(fonts.begin(), fonts.end(), [code](const GlyphRasterizer& font) { return font.Maps(code); });
        if (mapped) found[stretch].push_back(code);
      }
    }
    return true;
  };
  std::vector<std::uint32_t> mapped;
  const platform::ParallelOutcome outcome = platform::RunInParallel(
      stretches, pool.Workers(), lookUp,
      [&](std::size_t stretch) { mapped.insert(mapped.end(), found[stretch].begin(), found[stretch].end()); });
  return outcome.ok ? RangesOfCodes(mapped) : ranges;
}

// A glyph measures the same on any face of the same font bytes, size, mode
// and page, so the collection's outcome and messages stay as they are
// without this. No more threads start than there are batches, since each
// worker's first batch opens its fonts.
void MeasureAhead(const std::vector<std::uint32_t>& codes, WorkerFontPool& pool) {
  constexpr std::size_t kBatch = 64;  // codes a worker takes at a time
  const std::size_t batches = (codes.size() + kBatch - 1) / kBatch;
  const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(pool.Workers(), batches));
  if (workers <= 1) return;  // the collection measures them as it goes
  auto measure = [&](std::size_t batch, unsigned worker) {
    std::vector<GlyphRasterizer>& own = pool.RasterizersOf(worker);
    GlyphMetrics metrics;
    std::size_t font = 0;
    const std::size_t end = std::min(codes.size(), (batch + 1) * kBatch);
    for (std::size_t i = batch * kBatch; i < end; ++i) MeasureInFirstFont(own, codes[i], metrics, font);
    return true;
  };
  platform::RunInParallel(batches, workers, measure, [](std::size_t) {});
  std::vector<GlyphRasterizer>& collecting = pool.RasterizersOf(0);
  for (unsigned worker = 1; worker < workers; ++worker) {
    if (!pool.Opened(worker)) continue;  // its thread did not start
    std::vector<GlyphRasterizer>& own = pool.RasterizersOf(worker);
    for (std::size_t font = 0; font < collecting.size(); ++font) {
      collecting[font].TakeMeasurements(std::move(own[font]));
    }
  }
}

}  // namespace zep
