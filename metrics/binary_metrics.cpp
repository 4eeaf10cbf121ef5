/*
 * Serialises font metrics into a flat run of little-endian 32-bit words: a header, one record per
 * character, then the optional extended and colour trailers. A single template produces the layout
 * for both the vector and the character table, so the in-memory encoding and the file share one
 * format. Parts are built in a string and passed to a write callback, and a refused piece stops
 * everything after it. Fields carry no names or tags, so their order is the format.
 */
#include "metrics/binary_metrics.h"

#include <algorithm>

#include "glyphs/glyph_mode_facts.h"
#include "metrics/little_endian.h"

namespace zep {
namespace {

// Every field is 32 bits; signed values are stored as their two's complement bits.
void AppendField(std::string& bytes, std::uint32_t value) { AppendLittleEndian(bytes, value, 4); }

// Eight words, which must add up to kBinaryMetricsHeaderSize. The shift binds tighter than the or,
// so field kind 2 without premultiplied colours gives flags 4. `count` has to equal the number of
// records that follow.
void AppendHeader(std::string& bytes, std::uint32_t count, const FontSummary& font) {
  AppendField(bytes, kBinaryMetricsMagic);
  // Flags, 0 unless: bit 0, the page colours are premultiplied by alpha;
  // bits 1 and 2, the kind of a multi-channel distance field (1 MSDF, 2 MTSDF).
  AppendField(bytes, (font.style.premultiplied ? 1u : 0u) | FactsOf(font.style).binaryFieldKind << 1);
  AppendField(bytes, count);
  AppendField(bytes, static_cast<std::uint32_t>(font.fontSize));
  AppendField(bytes, font.maxHeight);
  AppendField(bytes, font.texturePageCount);
  AppendField(bytes, static_cast<std::uint32_t>(font.alignmentSize));
  // 0 unless the pages hold distance fields: then their spread.
  AppendField(bytes, static_cast<std::uint32_t>(FactsOf(font.style).fieldSpread));
}

// Eleven words make the 44 bytes of kBinaryMetricsRecordSize; another field here would shift every
// later record for a reader that steps by that size. A bearing of -2 is stored as 0xFFFFFFFE.
void AppendRecord(std::string& bytes, const CharacterInfo& info) {
  AppendField(bytes, info.code);
  AppendField(bytes, info.width);
  AppendField(bytes, info.height);
  AppendField(bytes, info.advance);
  AppendField(bytes, static_cast<std::uint32_t>(info.bearingX));
  AppendField(bytes, static_cast<std::uint32_t>(info.bearingY));
  AppendField(bytes, info.textureX);
  AppendField(bytes, info.textureY);
  AppendField(bytes, info.textureWidth);
  AppendField(bytes, info.textureHeight);
  AppendField(bytes, info.texturePage);
}

// Five words, 20 bytes. The pair count comes last, directly before the pairs it counts.
void AppendTrailer(std::string& bytes, const ExtendedFontMetrics& extended) {
  AppendField(bytes, kExtendedMetricsMagic);
  AppendField(bytes, static_cast<std::uint32_t>(extended.lineHeight));
  AppendField(bytes, static_cast<std::uint32_t>(extended.ascender));
  AppendField(bytes, static_cast<std::uint32_t>(extended.descender));
  AppendField(bytes, static_cast<std::uint32_t>(extended.kerning.size()));
}

void AppendKerningRecord(std::string& bytes, const KerningPair& pair) {
  AppendField(bytes, pair.first);
  AppendField(bytes, pair.second);
  AppendField(bytes, static_cast<std::uint32_t>(pair.amount));
}

// After the records, so a reader that stops after `characterCount` records
// reads the file as before.
bool WriteTrailer(const ExtendedFontMetrics& extended, const platform::WritePiece& write) {
  // The trailer's head shares the first piece with the pairs, so it is written even when there are
  // none.
  std::string piece;
  AppendTrailer(piece, extended);
  constexpr std::size_t kPairsAPiece = 1024;
  for (std::size_t i = 0; i < extended.kerning.size(); ++i) {
    AppendKerningRecord(piece, extended.kerning[i]);
    // Pairs go out in batches to keep the buffer small: 2500 pairs are written as 1024, 1024 and a
    // last 452, and the first batch is 20 + 1024 * 12 = 12308 bytes.
    if ((i + 1) % kPairsAPiece != 0) continue;
    if (!write(piece)) return false;
    piece.clear();
  }
  // After an exact multiple of the batch size nothing is left, and no empty piece is written.
  return piece.empty() || write(piece);
}

// These overloads let the templates below loop over a vector or a table alike. They return
// references into the container, so no record is copied.
const CharacterInfo& RecordOf(const CharacterInfo& info) { return info; }
const CharacterInfo& RecordOf(const CharacterTable::value_type& entry) { return entry.second; }

// Builds the whole trailer as one piece. One page and two colour characters take six words, 24
// bytes: magic, page count, page, character count and two codes.
template <typename Records>
bool WriteColourTrailer(const Records& records, const std::vector<std::uint32_t>& colourPages,
                        const platform::WritePiece& write) {
  std::string piece;
  AppendField(piece, kColourTrailerMagic);
  AppendField(piece, static_cast<std::uint32_t>(colourPages.size()));
  for (const std::uint32_t page : colourPages) AppendField(piece, page);
  // The codes are gathered first because their count must stand before them; they keep the order
  // of the records.
  std::vector<std::uint32_t> codes;
  for (const auto& record : records) {
    if (RecordOf(record).colour) codes.push_back(RecordOf(record).code);
  }
  AppendField(piece, static_cast<std::uint32_t>(codes.size()));
  for (const std::uint32_t code : codes) AppendField(piece, code);
  return write(piece);
}

// The header, then one piece per record of `records` (a sequence of records,
// or a table in code order).
template <typename Records>
bool WriteRecords(const Records& records, const FontSummary& font, const platform::WritePiece& write) {
  std::string piece;
  AppendHeader(piece, static_cast<std::uint32_t>(records.size()), font);
  if (!write(piece)) return false;
  for (const auto& record : records) {
    piece.clear();
    AppendRecord(piece, RecordOf(record));
    if (!write(piece)) return false;
  }
  // The extended trailer has to come before the colour one. Without colour pages the colour
  // trailer is left out, whatever the records' colour flags say.
  if (font.extended && !WriteTrailer(*font.extended, write)) return false;
  return font.colourPages.empty() || WriteColourTrailer(records, font.colourPages, write);
}

}  // namespace

std::string BinaryMetricsFileName(const std::string& basePath) { return basePath + "_metrics.bin"; }

bool WriteBinaryMetrics(const std::vector<CharacterInfo>& characters, const FontSummary& font,
                        const platform::WritePiece& write) {
  return WriteRecords(characters, font, write);
}

std::string EncodeBinaryMetrics(const std::vector<CharacterInfo>& characters, const FontSummary& font) {
  std::string bytes;
  // Covers the header and records, 472 bytes for 10 characters; trailers make the string grow
  // further.
  bytes.reserve(kBinaryMetricsHeaderSize + kBinaryMetricsRecordSize * characters.size());
  // This callback accepts each piece, so the result of WriteBinaryMetrics can be ignored.
  WriteBinaryMetrics(characters, font, [&bytes](std::string_view piece) {
    bytes.append(piece);
    return true;
  });
  return bytes;
}

bool WriteBinaryMetricsFile(platform::OutputSet& outputs, const std::string& path, const CharacterTable& characters,
                            const FontSummary& font) {
  // The table goes to the template directly, without first being copied into a vector.
  return outputs.WritePieces(path,
                             [&](const platform::WritePiece& write) { return WriteRecords(characters, font, write); });
}

}  // namespace zep
