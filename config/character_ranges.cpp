/*
 * Turns a comma-separated list of code points and ranges into CodeRange values, in the order
 * written. Each item is trimmed, then parsed as one code or as two joined by a dash, and the first
 * bad item ends the parse. Overlaps and duplicates are kept.
 */
#include "config/character_ranges.h"

#include <charconv>

namespace zep {
namespace {

constexpr std::uint32_t kLastCodePoint = 0x10FFFF;

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "U+XXXX" whole, at most U+10FFFF.
bool ParseCodePoint(const std::string& text, std::uint32_t& code) {
  // Three to eight characters leave room for one to six hex digits after "U+".
  if (text.size() < 3 || text.size() > 8 || (text[0] != 'U' && text[0] != 'u') || text[1] != '+') return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data() + 2, end, code, 16);
  // Parsing must stop at the very end, so "U+41G" fails.
  return error == std::errc() && stop == end && code <= kLastCodePoint;
}

bool ParseItem(const std::string& item, CodeRange& range) {
  const std::size_t dash = item.find('-');
  if (dash == std::string::npos) {
    if (!ParseCodePoint(item, range.first)) return false;
    range.last = range.first;
    return true;
  }
  // "U+0041 - U+005A" gives 0x41 to 0x5A; the reverse order fails.
  return ParseCodePoint(Trimmed(item.substr(0, dash)), range.first) &&
         ParseCodePoint(Trimmed(item.substr(dash + 1)), range.last) && range.first <= range.last;
}

}  // namespace

bool ParseCharacterRanges(const std::string& text, std::vector<CodeRange>& ranges, std::string& badItem) {
  ranges.clear();
  // Blank text succeeds with no ranges, but an empty item, as after a trailing comma, fails.
  if (Trimmed(text).empty()) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string item = Trimmed(text.substr(start, comma == std::string::npos ? comma : comma - start));
    CodeRange range;
    if (!ParseItem(item, range)) {
      badItem = item;
      return false;
    }
    ranges.push_back(range);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

}  // namespace zep
