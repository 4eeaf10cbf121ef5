#pragma once

#include <cstdint>
#include <vector>

#include "glyphs/character_info.h"

namespace zep {

// Bounds the work and the result for a font whose kerning reaches far more
// pairs than real fonts do.
struct KerningLimits {
  // Pairs the font's kerning can reach (and so must be measured); a pair that
  // must be shaped on its own (its first character is a mark or a default
  // ignorable) counts four. Beyond it, the first characters with the highest
  // codes are left out whole. The default costs about a second at worst.
  std::uint64_t maxMeasuredPairs = std::uint64_t{1} << 19;
};

// The kerning of a character set.
struct KerningResult {
  std::vector<KerningPair> pairs;  // amounts other than 0, sorted by first, then second
  bool complete = true;            // false when a limit left first characters out
};

// Kerning between every ordered pair of `codes` (any order; a code the font
// does not map takes part in no pair), read from the font file's bytes (face
// 0): how far the font's `kern` feature moves the second character's glyph
// along the line, relative to the first, when the two are shaped alone, left
// to right, in the script HarfBuzz guesses for their text, with every other
// feature off (each character keeps the glyph of the font's character map,
// the glyph the bake holds, and only kerning moves it). For kerning on the
// first glyph's advance, as nearly all fonts kern, that is the change of the
// first character's advance. Shaped at the font's own units and converted:
// amount = units * fontSize / unitsPerEm, rounded half away from zero; pairs
// whose amount is 0 are left out. Bytes that are no font give no pairs.
KerningResult FindKerningPairs(const std::vector<std::uint8_t>& fontData, const std::vector<std::uint32_t>& codes,
                               std::int32_t fontSize, const KerningLimits& limits = {});
// The same for face `faceIndex` of a collection.
KerningResult FindKerningPairs(const std::vector<std::uint8_t>& fontData, std::int32_t faceIndex,
                               const std::vector<std::uint32_t>& codes, std::int32_t fontSize,
                               const KerningLimits& limits = {});

}  // namespace zep
