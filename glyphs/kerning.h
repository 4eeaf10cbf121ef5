#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "glyphs/character_info.h"

namespace zep {

// Kern lookups that cost a pair's shaping no more than one lookup (real
// fonts apply one to a few): a pair whose script's kerning applies more
// counts once more for each further started group of this many (3,000
// lookups: 375 times), which keeps the worst case at about a second.
constexpr std::uint32_t kKernLookupsPerPairCost = 8;

// Bounds the work and the result for a font whose kerning reaches far more
// pairs, or applies far more lookups, than real fonts do.
struct KerningLimits {
  // Pairs the font's kerning can reach (and so must be measured); a pair that
  // must be shaped on its own (its first character is a mark or a default
  // ignorable, or every pair is) counts four, and every pair counts once more
  // for each further kKernLookupsPerPairCost kern lookups its script applies.
  // Beyond it, the first characters with the highest codes are left out
  // whole. The default costs about a second at worst.
  std::uint64_t maxMeasuredPairs = std::uint64_t{1} << 19;
};

// The kerning of a character set.
struct KerningResult {
  std::vector<KerningPair> pairs;  // amounts other than 0, sorted by first, then second
  bool complete = true;            // false when a limit left first characters out
  // The most kern lookups a script applies to a pair that was to be
  // measured, lookups alike counted once.
  std::uint32_t kernLookups = 0;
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
// Lookups that the kern feature lists more than once in effect (the same
// type, flags and subtables) are applied once.
KerningResult FindKerningPairs(const std::vector<std::uint8_t>& fontData, const std::vector<std::uint32_t>& codes,
                               std::int32_t fontSize, const KerningLimits& limits = {});
// The same for face `faceIndex` of a collection.
KerningResult FindKerningPairs(const std::vector<std::uint8_t>& fontData, std::int32_t faceIndex,
                               const std::vector<std::uint32_t>& codes, std::int32_t fontSize,
                               const KerningLimits& limits = {});

// The kerning of the given ordered pairs (first, second) alone, measured as
// FindKerningPairs measures them, each pair shaped on its own; repeated pairs
// count once. A pair neither of whose glyphs a kern lookup acts on is not
// shaped and costs nothing; the limit counts every other pair as a pair
// shaped on its own and leaves out the pairs of the highest first codes.
KerningResult FindKerningOfPairs(const std::vector<std::uint8_t>& fontData,
                                 std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs, std::int32_t fontSize,
                                 const KerningLimits& limits = {});
// The same for face `faceIndex` of a collection.
KerningResult FindKerningOfPairs(const std::vector<std::uint8_t>& fontData, std::int32_t faceIndex,
                                 std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs, std::int32_t fontSize,
                                 const KerningLimits& limits = {});

}  // namespace zep
