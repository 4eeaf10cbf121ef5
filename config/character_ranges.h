#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zep {

// Code points from `first` to `last`, both included.
struct CodeRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

// Reads ranges written as "U+0020-U+007E, U+00A0-U+00FF, U+20AC": items
// separated by commas, each a code point or two joined by '-', written as
// "U+" (or "u+") and one to six hexadecimal digits, with blanks allowed
// around items and the '-'. False, with `badItem` the item as written
// (blanks trimmed), for an item that does not read so, runs backwards or
// passes U+10FFFF; an empty text gives no range.
bool ParseCharacterRanges(const std::string& text, std::vector<CodeRange>& ranges, std::string& badItem);

}  // namespace zep
