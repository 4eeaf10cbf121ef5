#pragma once

#include <cstdint>
#include <string>

namespace zep {

// Appends the low `size` bytes of `value`, least significant first, whatever
// the machine's byte order; a negative value as its two's complement.
inline void AppendLittleEndian(std::string& bytes, std::int64_t value, int size) {
  const auto bits = static_cast<std::uint64_t>(value);
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

}  // namespace zep
