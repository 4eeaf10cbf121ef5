#pragma once

#include <cstdint>
#include <vector>

namespace zep {

// HarfBuzz applies every lookup a feature lists, and each costs a pass over
// the text. A font can list one lookup thousands of times under different
// indices (each an 8-byte lookup table pointing at one shared subtable), so
// lookups are told apart by what they are, not by their index: their type,
// flags, mark filtering set and the places of their subtables (an extension
// subtable's target counting for the extension).
//
// The GPOS table `table` with each index of a `kern` feature that names a
// lookup alike with one the feature lists before it pointing at that earlier
// lookup instead, which HarfBuzz then applies once. Empty when no index
// changes. Reads nothing outside the table, whatever its bytes.
std::vector<std::uint8_t> MergeAlikeKernLookups(std::vector<std::uint8_t> table);

}  // namespace zep
