#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zep {

// One character of UTF-8 text, as a strict decoder reads it.
struct Utf8Character {
  std::uint32_t code = 0;  // the first byte when the sequence is invalid
  std::size_t length = 1;  // bytes taken: 1 for an invalid sequence
  bool valid = true;
};

// Decodes the character at `at` (below text.size()) strictly: overlong forms,
// surrogates, values past U+10FFFF and truncated or broken sequences are
// invalid, as they are to an XML parser, and an invalid sequence takes one
// byte, so that the next decoding starts at the byte after its lead.
Utf8Character DecodeUtf8At(std::string_view text, std::size_t at);

// Decodes the character at `position` of the `size` bytes as DecodeUtf8At
// does and moves `position` past it: its code point, or InvalidCodeFlag with
// the byte in the low bits for an invalid sequence (one byte taken); 0 at the
// end. A CodeDecoder for UnicodeReader::DecodeWithoutMarkBy, so that a text
// in another encoding shows as invalid bytes, not as other characters.
std::uint32_t NextStrictUtf8CodePoint(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t& position);

// Text that came from a font (a family or style name: a bitmap font's are
// raw bytes) as valid UTF-8: each byte of an invalid sequence becomes U+FFFD,
// everything else stays as it is. Every output reads a name through this one
// decoding, so all show the same characters.
std::string FontSuppliedText(std::string_view bytes);

}  // namespace zep
