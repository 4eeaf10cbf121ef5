#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphs/character_info.h"
#include "metrics/font_summary.h"
#include "platform/output_set.h"

namespace zep {

// First four bytes of the file: D0 E2 A5 3B.
constexpr std::uint32_t kBinaryMetricsMagic = 0x3BA5E2D0;
constexpr std::size_t kBinaryMetricsHeaderSize = 32;
constexpr std::size_t kBinaryMetricsRecordSize = 44;
// The extended metrics' trailer after the records: bytes "ZEXT", line
// height, ascender, descender, pair count, then 12-byte pairs (first,
// second, amount).
constexpr std::uint32_t kExtendedMetricsMagic = 0x5458455A;
constexpr std::size_t kExtendedMetricsTrailerSize = 20;
constexpr std::size_t kKerningRecordSize = 12;
// With colour glyphs, a last trailer after the records and the extended
// trailer: bytes "ZCOL", the count of pages that hold colour glyphs and
// those pages, then the count of colour characters and their codes, each a
// 32-bit word. A reader that stops after what it knows reads the file as
// before.
constexpr std::uint32_t kColourTrailerMagic = 0x4C4F435A;

// The binary metrics file of `basePath`: the base path followed by "_metrics.bin".
std::string BinaryMetricsFileName(const std::string& basePath);

// The file's bytes: a 32-byte header (magic, 0, count, font size, max height,
// page count, alignment, 0) and one 44-byte record per character in the given
// order (every field but the use count), each field a little-endian 32-bit
// integer; with `font.extended`, the trailer after them; with colour pages,
// the colour trailer last.
std::string EncodeBinaryMetrics(const std::vector<CharacterInfo>& characters, const FontSummary& font);

// Hands the same bytes to `write`, the header and then one record at a time;
// false as soon as a piece cannot be written.
bool WriteBinaryMetrics(const std::vector<CharacterInfo>& characters, const FontSummary& font,
                        const platform::WritePiece& write);

// Writes `characters` in code order as the whole of `path`, replacing an
// earlier file only once it is completely written. False when it cannot be
// written; prints nothing.
bool WriteBinaryMetricsFile(platform::OutputSet& outputs, const std::string& path, const CharacterTable& characters,
                            const FontSummary& font);

}  // namespace zep
