#include "messages/shift_jis.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "messages/shift_jis_map.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

// Messages are short; one reservation covers any of them.
constexpr std::size_t kReservedOutputBytes = 4096;
// Code points below this pass through as one byte of the same value.
constexpr std::uint32_t kSingleByteLimit = 255;
// Half-width katakana: one byte each, in the same order as their code points.
constexpr std::uint32_t kFirstHalfWidthKatakana = 0xFF61;
constexpr std::uint32_t kLastHalfWidthKatakana = 0xFF9F;
constexpr unsigned char kFirstHalfWidthKatakanaByte = 0xA1;
constexpr unsigned char kLastHalfWidthKatakanaByte = 0xDF;

// The map entry for `codePoint`, or nullptr. The whole 32-bit value is
// compared, so a code point above U+FFFF never matches an entry that shares
// its low 16 bits.
const ShiftJisMapEntry* FindEntry(std::uint32_t codePoint) {
  const ShiftJisMapEntry* end = ShiftJisMap + kShiftJisMapSize;
  const ShiftJisMapEntry* entry = std::lower_bound(
      ShiftJisMap, end, codePoint, [](const ShiftJisMapEntry& e, std::uint32_t value) { return e.codePoint < value; });
  return entry != end && entry->codePoint == codePoint ? entry : nullptr;
}

// The map's entries in the order of their Shift_JIS codes, for the way back.
const std::vector<ShiftJisMapEntry>& EntriesByCode() {
  static const std::vector<ShiftJisMapEntry> entries = [] {
    std::vector<ShiftJisMapEntry> sorted(ShiftJisMap, ShiftJisMap + kShiftJisMapSize);
    std::sort(sorted.begin(), sorted.end(),
              [](const ShiftJisMapEntry& a, const ShiftJisMapEntry& b) { return a.shiftJis < b.shiftJis; });
    return sorted;
  }();
  return entries;
}

// The map entry for a two-byte code, or nullptr.
const ShiftJisMapEntry* FindCode(std::uint16_t code) {
  const std::vector<ShiftJisMapEntry>& entries = EntriesByCode();
  const auto entry =
      std::lower_bound(entries.begin(), entries.end(), code,
                       [](const ShiftJisMapEntry& e, std::uint16_t value) { return e.shiftJis < value; });
  return entry != entries.end() && entry->shiftJis == code ? &*entry : nullptr;
}

void AppendCharacter(std::uint32_t codePoint, std::string& output) {
  if (codePoint < kSingleByteLimit) {
    output += static_cast<char>(codePoint);
    return;
  }
  if (codePoint >= kFirstHalfWidthKatakana && codePoint <= kLastHalfWidthKatakana) {
    output += static_cast<char>(kFirstHalfWidthKatakanaByte + (codePoint - kFirstHalfWidthKatakana));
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

std::uint32_t NextShiftJisCodePoint(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t& position) {
  if (position >= size) return 0;
  const std::uint8_t byte = bytes[position++];
  if (byte < 0x80) return byte;
  if (byte >= kFirstHalfWidthKatakanaByte && byte <= kLastHalfWidthKatakanaByte) {
    return kFirstHalfWidthKatakana + (byte - kFirstHalfWidthKatakanaByte);
  }
  // A lead byte and the trail byte after it, if there is one. A pair that is
  // no character takes only its lead: the byte after it (often a line end or
  // a letter) is read again as the next character.
  const std::uint8_t trail = position < size ? bytes[position] : 0;
  const ShiftJisMapEntry* entry = FindCode(static_cast<std::uint16_t>(byte << 8 | trail));
  if (entry == nullptr) return InvalidCodeFlag | byte;
  ++position;
  return entry->codePoint;
}

bool ConvertShiftJisToUtf8(const char* bytes, std::size_t length, std::string& output) {
  output.clear();
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes);
  for (std::uint64_t position = 0; position < length;) {
    const std::uint32_t codePoint = NextShiftJisCodePoint(data, length, position);
    if ((codePoint & InvalidCodeFlag) != 0) {
      output.clear();
      return false;
    }
    // A NUL byte is kept as one, as every byte below 0x80 is.
    output += codePoint == 0 ? std::string(1, '\0') : EncodeUtf8(codePoint);
  }
  return true;
}

}  // namespace zep
