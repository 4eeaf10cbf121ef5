#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zep {

// Converts UTF-8 `bytes` to Shift_JIS for a code page 932 console. Code points
// below 255 become one byte of the same value; half-width katakana (U+FF61 to
// U+FF9F) their one-byte codes 0xA1 to 0xDF; other characters of JIS X 0208
// their two-byte code, and anything else "??". False, with `output` left
// empty, when the text holds a byte that cannot start a UTF-8 sequence.
bool ConvertUtf8ToShiftJis(const char* bytes, std::size_t length, std::string& output);

// Converts Shift_JIS `bytes` to UTF-8: bytes below 0x80 as ASCII, 0xA1 to
// 0xDF as half-width katakana, and two-byte codes of JIS X 0208 as their
// characters. False, with `output` left empty, for any other byte or pair
// (a vendor extension, a cut-off lead byte).
bool ConvertShiftJisToUtf8(const char* bytes, std::size_t length, std::string& output);

// Decodes the Shift_JIS character at `position` of the `size` bytes, as
// ConvertShiftJisToUtf8 reads it, and moves `position` past it: its code
// point, or InvalidCodeFlag with the offending (lead) byte in the low bits,
// that byte alone taken. 0 at the end. The one Shift_JIS decoder: text files read in Shift_JIS
// (UnicodeReader::DecodeWithoutMarkBy) use it too.
std::uint32_t NextShiftJisCodePoint(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t& position);

}  // namespace zep
