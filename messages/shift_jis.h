#pragma once

#include <cstddef>
#include <string>

namespace zep {

// Converts UTF-8 `bytes` to Shift_JIS for a code page 932 console. Code points
// below 255 become one byte of the same value; other characters of JIS X 0208
// become their two-byte code, and anything else "??". False, with `output`
// left empty, when the text holds a byte that cannot start a UTF-8 sequence.
bool ConvertUtf8ToShiftJis(const char* bytes, std::size_t length, std::string& output);

}  // namespace zep
