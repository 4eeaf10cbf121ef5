/*
 * Turns bytes in UTF-8, UTF-16 or UTF-32 into code points, and code points back into UTF-8. A load
 * resets the state, points data_ at the bytes and, for owned content, lets the byte-order mark
 * choose the encoding and the start position. NextCodePoint then dispatches on that state, and the
 * decoders share position_, which they move past what they consume. A substitute decoder has to be
 * set after loading, because each load clears it.
 */
#include "text/unicode_reader.h"

#include <initializer_list>

#include "platform/file_reading.h"

namespace zep {
namespace {

bool StartsWith(const std::uint8_t* data, std::uint64_t size, std::initializer_list<std::uint8_t> mark) {
  if (size < mark.size()) return false;
  std::uint64_t i = 0;
  for (std::uint8_t byte : mark) {
    if (data[i++] != byte) return false;
  }
  return true;
}

}  // namespace

void UnicodeReader::Reset() {
  data_ = nullptr;
  size_ = 0;
  encoding_ = TextEncoding::Utf8;
  position_ = 0;
  hasBom_ = false;
  decoder_ = nullptr;
  buffer_.clear();
}

bool UnicodeReader::ReadFile(const std::string& path) {
  // Resetting before the read leaves the reader empty, not on its previous text, when the read
  // fails.
  Reset();
  std::vector<std::uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return false;
  LoadBytes(std::move(bytes));
  return true;
}

void UnicodeReader::LoadBytes(std::vector<std::uint8_t> bytes) {
  Reset();
  buffer_ = std::move(bytes);
  // data_ is taken after the move, so it points into the reader's own buffer.
  data_ = buffer_.data();
  size_ = buffer_.size();
  DetectEncoding();
}

// No mark detection here: leading EF BB BF bytes come out as the code point U+FEFF.
void UnicodeReader::AttachUtf8(const void* bytes, std::uint64_t byteCount) {
  Reset();
  data_ = static_cast<const std::uint8_t*>(bytes);
  size_ = byteCount;
}

void UnicodeReader::DetectEncoding() {
  struct Mark {
    std::initializer_list<std::uint8_t> bytes;
    TextEncoding encoding;
  };
  // UTF-32 LE is tested before UTF-16 LE: FF FE 00 00 is UTF-32.
  const Mark marks[] = {
      {{0xEF, 0xBB, 0xBF}, TextEncoding::Utf8},
      {{0xFF, 0xFE, 0x00, 0x00}, TextEncoding::Utf32LE},
      {{0x00, 0x00, 0xFE, 0xFF}, TextEncoding::Utf32BE},
      {{0xFF, 0xFE}, TextEncoding::Utf16LE},
      {{0xFE, 0xFF}, TextEncoding::Utf16BE},
  };
  for (const Mark& mark : marks) {
    if (StartsWith(data_, size_, mark.bytes)) {
      encoding_ = mark.encoding;
      hasBom_ = true;
      // Decoding starts behind the mark, so it is never returned as a character.
      position_ = mark.bytes.size();
      return;
    }
  }
}

std::uint32_t UnicodeReader::NextCodePoint() {
  if (position_ >= size_) return 0;
  // The switch below is reached with a decoder set only if a mark was found.
  if (decoder_ != nullptr && !hasBom_) return decoder_(data_, size_, position_);
  switch (encoding_) {
    case TextEncoding::Utf16BE:
    case TextEncoding::Utf16LE:
      return NextUtf16();
    case TextEncoding::Utf32BE:
    case TextEncoding::Utf32LE:
      return NextUtf32();
    default:
      return NextUtf8();
  }
}

std::uint32_t UnicodeReader::NextUtf8() {
  const std::uint8_t lead = data_[position_++];
  if (lead < 0x80) return lead;
  // The lead byte decides the length; a stray continuation byte is invalid.
  std::uint32_t value;
  int continuation;
  if (lead >= 0xC0 && lead <= 0xDF) {
    value = lead & 0x1F;
    continuation = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    value = lead & 0x0F;
    continuation = 2;
  } else if (lead >= 0xF0 && lead <= 0xF7) {
    value = lead & 0x07;
    continuation = 3;
  } else {
    // One byte has been consumed, so decoding resumes right after it; a lone 0x80 gives
    // 0x80000080.
    return InvalidCodeFlag | lead;
  }
  // Continuation bytes are taken without testing their top bits; a sequence
  // cut off by the end yields the bits gathered so far.
  for (int i = 0; i < continuation && position_ < size_; ++i) {
    // Each byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (data_[position_++] & 0x3F);
  }
  return value;
}

// The caller must have checked that two bytes remain from `at`.
std::uint32_t UnicodeReader::ReadUnit16(std::uint64_t at) const {
  if (encoding_ == TextEncoding::Utf16BE) return (data_[at] << 8) | data_[at + 1];
  return data_[at] | (data_[at + 1] << 8);
}

std::uint32_t UnicodeReader::NextUtf16() {
  // NextCodePoint has ensured position_ < size_, so the subtraction cannot wrap. The position
  // stays put, so AtEnd remains false after this result.
  if (size_ - position_ < 2) return InvalidCodeFlag;
  const std::uint32_t unit = ReadUnit16(position_);
  // Anything but a high surrogate is returned as it is, a lone low surrogate included.
  if (unit < 0xD800 || unit > 0xDBFF) {
    position_ += 2;
    return unit;
  }
  // A high surrogate without a complete low unit after it is a truncated end.
  if (size_ - position_ < 4) return InvalidCodeFlag;
  const std::uint32_t low = ReadUnit16(position_ + 2);
  position_ += 4;
  // D83D DE00 gives 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600.
  return (unit - 0xD800) * 0x400 + (low - 0xDC00) + 0x10000;
}

std::uint32_t UnicodeReader::NextUtf32() {
  if (size_ - position_ < 4) return InvalidCodeFlag;
  const std::uint8_t* b = data_ + position_;
  position_ += 4;
  if (encoding_ == TextEncoding::Utf32BE) {
    // The top byte is widened first because shifting a promoted int by 24 could reach its sign
    // bit.
    return (std::uint32_t{b[0]} << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
  }
  return (std::uint32_t{b[3]} << 24) | (b[2] << 16) | (b[1] << 8) | b[0];
}

std::string EncodeUtf8(std::uint32_t codePoint) {
  std::string bytes;
  auto put = [&bytes](std::uint32_t byte) { bytes += static_cast<char>(byte); };
  if (codePoint == 0 || codePoint > 0x1FFFFF) return bytes;
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 + (codePoint >> 6));
    put(0x80 + (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 + (codePoint >> 12));
    put(0x80 + ((codePoint >> 6) & 0x3F));
    put(0x80 + (codePoint & 0x3F));
  } else {
    // The 0x1FFFFF limit keeps this lead byte at F7 or below.
    put(0xF0 + (codePoint >> 18));
    put(0x80 + ((codePoint >> 12) & 0x3F));
    put(0x80 + ((codePoint >> 6) & 0x3F));
    put(0x80 + (codePoint & 0x3F));
  }
  return bytes;
}

}  // namespace zep
