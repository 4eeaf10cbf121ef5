#include "messages/shift_jis.h"

#include <algorithm>
#include <cstdint>

#include "messages/shift_jis_map.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

// Messages are short; one reservation covers any of them.
constexpr std::size_t kReservedOutputBytes = 4096;
// Code points below this pass through as one byte of the same value.
constexpr std::uint32_t kSingleByteLimit = 255;

// The map entry for `codePoint`, or nullptr. The whole 32-bit value is
// compared, so a code point above U+FFFF never matches an entry that shares
// its low 16 bits.
const ShiftJisMapEntry* FindEntry(std::uint32_t codePoint) {
  const ShiftJisMapEntry* end = ShiftJisMap + kShiftJisMapSize;
  const ShiftJisMapEntry* entry = std::lower_bound(
      ShiftJisMap, end, codePoint, [](const ShiftJisMapEntry& e, std::uint32_t value) { return e.codePoint < value; });
  return entry != end && entry->codePoint == codePoint ? entry : nullptr;
}

void AppendCharacter(std::uint32_t codePoint, std::string& output) {
  if (codePoint < kSingleByteLimit) {
    output += static_cast<char>(codePoint);
    return;
  }
  const ShiftJisMapEntry* entry = FindEntry(codePoint);
  if (entry == nullptr) {
    output += "??";
    return;
  }
  output += static_cast<char>(entry->shiftJis >> 8);
  output += static_cast<char>(entry->shiftJis & 0xFF);
}

}  // namespace

bool ConvertUtf8ToShiftJis(const char* bytes, std::size_t length, std::string& output) {
  output.clear();
  output.reserve(kReservedOutputBytes);
  if (length == 0) return true;
  UnicodeReader reader;
  reader.AttachUtf8(bytes, length);
  while (!reader.AtEnd()) {
    const std::uint32_t codePoint = reader.NextCodePoint();
    // Bytes that are not UTF-8 cannot be given a meaning; the caller falls back.
    if ((codePoint & InvalidCodeFlag) != 0) {
      output.clear();
      return false;
    }
    AppendCharacter(codePoint, output);
  }
  return true;
}

}  // namespace zep
