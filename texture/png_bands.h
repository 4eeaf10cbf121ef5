#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/output_set.h"
#include "texture/texture_image.h"

namespace zep {

// A large page is compressed in bands of rows on several threads: each band's
// filtered rows are deflated on their own, primed with the 32 KiB of filtered
// rows before the band, and flushed to a byte boundary, so that the bands
// laid end to end make one zlib stream whose checksum is the bands' checksums
// combined. The bands depend on the image alone, so the file is the same on
// any number of threads; its pixels are those WritePngFile writes, its
// compressed bytes differ a little.

// Filtered bytes per band (whole rows, at least one).
inline constexpr std::uint64_t kPngBandBytes = 512 * 1024;
// The same for pages of colour glyphs, whose pixels deflate several times
// slower than a text glyph's white and alpha and unevenly (a band of emoji
// beside a band of text): small bands share the threads evenly, for files
// about 0.2 % larger.
inline constexpr std::uint64_t kColourPngBandBytes = 64 * 1024;

// True when a page of `pagePixels` is worth compressing in bands in a run
// whose pages hold `runPixels` in all: a page of a million pixels or more and
// at least a quarter of the run. Smaller pages are each one worker's work,
// written by WritePngFile as before.
bool IsEncodedInBands(std::uint64_t pagePixels, std::uint64_t runPixels);

// Rows `first` to `first + count - 1` of `image` as PNG filters them before
// compression, each after its filter byte, chosen as libpng chooses: with
// `fast` none, otherwise per row the filter whose bytes, read as signed, sum
// to the least magnitude (the first such in the order none, sub, up,
// average, Paeth). The rows must lie inside the image.
std::vector<std::uint8_t> FilterPngRows(const TextureImage& image, bool fast, std::uint32_t first, std::uint32_t count);

// The same with one filter for every row, or libpng's choice row by row.
enum class RowFilter { None, Paeth, Adaptive };
std::vector<std::uint8_t> FilterRows(const TextureImage& image, RowFilter filter, std::uint32_t first,
                                     std::uint32_t count);

// Writes `image` as WritePngFile does (the same filters and compression
// level, libpng's header chunks), its bands compressed on up to `threads`
// threads. False, leaving any earlier file as it was, on the same failures.
bool WritePngFileInBands(platform::OutputSet& outputs, const TextureImage& image, const std::string& path, bool fast,
                         unsigned threads);
// The same in the bands of colour pixels (kColourPngBandBytes).
bool WriteColourPngFileInBands(platform::OutputSet& outputs, const TextureImage& image, const std::string& path,
                               bool fast, unsigned threads);

// Writes a page of distance fields, every row under Paeth's
// filter, deflated by runs alone (zlib's run-length strategy): the same
// pixels, in a fraction of the time, files a few per cent larger. In bands
// on `threads` threads when more than 0, else in one.
bool WriteFieldPngFile(platform::OutputSet& outputs, const TextureImage& image, const std::string& path,
                       unsigned threads);

}  // namespace zep
