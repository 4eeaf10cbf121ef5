/*
 * Turns UTF-8 bytes into code points through one strict decoder, which the other two functions
 * call at successive positions. Each moves on by the length it returns, at least 1 even for bad
 * input, so a walk over the text ends.
 */
#include "text/utf8.h"

#include "text/unicode_reader.h"

namespace zep {

Utf8Character DecodeUtf8At(std::string_view text, std::size_t at) {
  const auto byteAt = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint32_t lead = byteAt(at);
  const Utf8Character invalid{lead, 1, false};
  if (lead < 0x80) return {lead, 1, true};
  // The lead byte gives the length; C0, C1 and F5..FF only ever start overlong or too large values.
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length == 0) return invalid;
  constexpr std::uint32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};  // by length: shorter forms are overlong
  // Keeps the lead's payload bits: the mask is 0x1F for length 2, 0x0F for 3, 0x07 for 4.
  std::uint32_t code = lead & (0x7Fu >> length);
  // Must precede the loop, which reads up to at + length - 1.
  if (text.size() - at < length) return invalid;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byteAt(at + i) & 0xC0) != 0x80) return invalid;
    code = (code << 6) | (byteAt(at + i) & 0x3F);
  }
  // E0 80 80 gives 0, below 0x800; ED A0 80 gives the surrogate 0xD800.
  if (code < kLowest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return invalid;
  return {code, length, true};
}

std::uint32_t NextStrictUtf8CodePoint(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t& position) {
  if (position >= size) return 0;
  const std::string_view text(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
  const Utf8Character character = DecodeUtf8At(text, static_cast<std::size_t>(position));
  position += character.length;
  // An invalid lead is at least 0x80, so the result never equals bare InvalidCodeFlag.
  return character.valid ? character.code : InvalidCodeFlag | character.code;
}

std::string FontSuppliedText(std::string_view bytes) {
  static constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t at = 0; at < bytes.size();) {
    const Utf8Character character = DecodeUtf8At(bytes, at);
    if (character.valid) {
      text.append(bytes.substr(at, character.length));
    } else {
      text += kReplacementCharacter;
    }
    // E2 82 41 becomes two U+FFFD, then "A".
    at += character.length;
  }
  return text;
}

}  // namespace zep
