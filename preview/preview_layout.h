#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "glyphs/character_info.h"
#include "text/unicode_reader.h"

namespace zep {

// Blank pixels around the text on every side.
constexpr std::int64_t kPreviewMargin = 8;
// The canvas is for looking at: no side above 16384 pixels (what image
// viewers and GPU textures commonly still take) and at most 32 Mi pixels
// (96 MiB of RGB), so a hostile text (one endless line, millions of lines)
// fails early instead of allocating gigabytes.
constexpr std::uint64_t kMaxPreviewSide = 16384;
constexpr std::uint64_t kMaxPreviewPixels = std::uint64_t{1} << 25;
// Characters without advance (combining marks) pile up without growing the
// canvas, so the drawing is bounded on its own: the bitmaps of the glyphs
// drawn may together cover the canvas at most this many times over.
constexpr std::uint64_t kMaxPreviewLayers = 64;

// Face-wide values that place the lines, in pixels.
struct PreviewMetrics {
  std::uint32_t ascender = 0;                             // from the top of a line to its baseline
  std::uint32_t lineHeight = 0;                           // from one baseline to the next
  std::uint32_t fontSize = 0;                             // a character the bake lacks moves the pen by fontSize / 2
  CodeDecoder textWithoutMark = nullptr;                  // decodes a text without a byte-order mark; none: UTF-8
  std::array<std::uint8_t, 3> background = {24, 24, 32};  // the opaque canvas the text is drawn on
};

enum class PreviewOutcome {
  Drawn,             // every character was placed (and, for a whole preview, drawn)
  EmptyText,         // the text holds no character: no preview, and no error either
  InvalidCode,       // the text holds an undecodable or truncated sequence
  NulCharacter,      // the text holds U+0000
  CanvasTooLarge,    // the canvas would pass kMaxPreviewSide or kMaxPreviewPixels
  PageUnreadable,    // a page the text needs could not be decoded
  GlyphOutsidePage,  // a character's bitmap rectangle reaches past the edge of its page
  TooMuchDrawing,    // the glyph bitmaps would cover the canvas more than kMaxPreviewLayers times
};

// The outcome and, for a failure, where it was met.
struct PreviewStatus {
  PreviewOutcome outcome = PreviewOutcome::Drawn;
  std::uint32_t code = 0;        // InvalidCode: the decoder's low 31 bits; GlyphOutsidePage: the character
  std::uint64_t line = 0;        // InvalidCode, NulCharacter, CanvasTooLarge: the line, from 1
  std::uint64_t byteOffset = 0;  // InvalidCode, NulCharacter: where the sequence starts in the file
  std::uint32_t page = 0;        // PageUnreadable, GlyphOutsidePage
};

// One character at its place, handed out in text order.
struct PlacedCharacter {
  std::uint32_t code = 0;
  const CharacterInfo* record = nullptr;  // nullptr: the bake lacks the character and nothing is drawn
  std::int64_t left = 0;                  // canvas column of the bitmap's left edge
  std::int64_t top = 0;                   // canvas row of the bitmap's top edge
};
using PlaceCharacter = std::function<void(const PlacedCharacter&)>;

struct PreviewLayout {
  PreviewStatus status;
  std::uint32_t width = 0;  // canvas, when Drawn
  std::uint32_t height = 0;
};

// Kerning amounts by (left, right) code point; of pairs given twice the first counts.
using KerningTable = std::map<std::pair<std::uint32_t, std::uint32_t>, std::int32_t>;
KerningTable MakeKerningTable(const std::vector<KerningPair>& pairs);

// The ordered pairs of characters the bake holds that stand side by side on
// a line of the text (as LayOutPreview kerns them), each once, sorted; up to
// the first fault of the text.
std::vector<std::pair<std::uint32_t, std::uint32_t>> AdjacentPairs(const std::vector<std::uint8_t>& textFile,
                                                                   const CharacterTable& characters);

// Lays out the text file's lines (read by PreviewTextReader) and hands every
// character to `place` in text order. Line i (from 0) has its baseline at
// y = margin + ascender + i × lineHeight and its pen starts at x = margin. A
// character the bake holds goes at (pen + bearingX, baseline − bearingY) and
// moves the pen by its advance plus the kerning amount of (it, the next
// character on the line), if any; one the bake lacks moves it by
// fontSize / 2. The canvas is 2 × margin + the largest x any line reaches
// from its pen start (pen or glyph right edge) wide, and 2 × margin +
// lines × lineHeight high, where a line counts when it holds a character or
// ends in a line end; a text without any character is EmptyText. Stops at
// the first fault, the limits included.
PreviewLayout LayOutPreview(const std::vector<std::uint8_t>& textFile, const CharacterTable& characters,
                            const KerningTable& kerning, const PreviewMetrics& metrics, const PlaceCharacter& place);

}  // namespace zep
