#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zep {

// Bit 31 of a decoded value marks an invalid or incomplete sequence; the low
// 31 bits then hold the offending byte (UTF-8) or 0 (a truncated last unit).
constexpr std::uint32_t InvalidCodeFlag = 0x80000000u;

enum class TextEncoding : std::int32_t {
  Utf8 = 1,
  Utf16BE = 2,
  Utf16LE = 3,
  Utf32BE = 4,
  Utf32LE = 5,
};

// Decodes one character of a legacy encoding at `position` of the `size`
// bytes and moves `position` past it; returns as NextCodePoint does.
using CodeDecoder = std::uint32_t (*)(const std::uint8_t* bytes, std::uint64_t size, std::uint64_t& position);

// Decodes a whole text one code point at a time: a file read into memory
// (encoding from its byte-order mark, UTF-8 without one) or UTF-8 bytes the
// caller holds. Never fails while decoding: bad input comes back flagged.
class UnicodeReader {
 public:
  // Loads a regular file below 2 GiB whole. False (reader left empty) when it
  // cannot be opened, is not a regular file, is too large or reads short.
  bool ReadFile(const std::string& path);
  // Takes `bytes` as the whole content of a file, as ReadFile would have read
  // it: the encoding comes from its byte-order mark.
  void LoadBytes(std::vector<std::uint8_t> bytes);
  // Works on the caller's UTF-8 bytes, which must outlive the reader's use.
  void AttachUtf8(const void* bytes, std::uint64_t byteCount);
  // Decodes the loaded text with `decoder` instead of as UTF-8 when it has no
  // byte-order mark; a text with a mark stays in the mark's encoding. Lasts
  // until the next load.
  void DecodeWithoutMarkBy(CodeDecoder decoder) { decoder_ = decoder; }

  // The next code point; 0 at the end (and for U+0000); a value with
  // InvalidCodeFlag for bad input. Exactly InvalidCodeFlag repeats forever:
  // it leaves the position on the truncated last unit.
  std::uint32_t NextCodePoint();
  bool AtEnd() const { return position_ >= size_; }

  TextEncoding Encoding() const { return encoding_; }
  bool HasBom() const { return hasBom_; }
  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return size_; }

 private:
  void Reset();
  void DetectEncoding();
  std::uint32_t NextUtf8();
  std::uint32_t NextUtf16();
  std::uint32_t NextUtf32();
  std::uint32_t ReadUnit16(std::uint64_t at) const;

  const std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
  TextEncoding encoding_ = TextEncoding::Utf8;
  std::uint64_t position_ = 0;
  bool hasBom_ = false;
  CodeDecoder decoder_ = nullptr;
  std::vector<std::uint8_t> buffer_;
};

// The UTF-8 bytes of a code point; empty for 0, for values above 0x1FFFFF and
// for values with bit 31 set. Surrogates encode like any three-byte value.
std::string EncodeUtf8(std::uint32_t codePoint);

}  // namespace zep
