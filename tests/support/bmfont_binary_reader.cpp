/*
 * Decodes a binary font descriptor from memory into a BMFontDocument. ReadBMFontBinary checks the
 * signature, then walks the blocks in type order and hands each body to ReadBlock, which picks the
 * decoder for that type. The decoders pull fields out by fixed offset through Unsigned and
 * Signed16, after checking the body's size. The order matters for data too: ReadPages needs the
 * page count that ReadCommon stored. A failure puts its reason in `error` and stops the walk,
 * leaving the document filled only up to that point.
 */
#include <string_view>

#include "tests/support/bmfont_readers.h"

namespace zep::testing {
namespace {

constexpr std::size_t kBlockHeaderSize = 5;  // type byte, 32-bit body size
// Bytes 0 to 13 of an info body are fixed fields; the name runs from here to the NUL that ends the
// body.
constexpr std::size_t kInfoNameOffset = 14;
constexpr std::size_t kCommonSize = 15;
constexpr std::size_t kCharSize = 20;
constexpr std::size_t kKerningSize = 10;

// A little-endian unsigned field of `size` bytes at `at`.
std::int64_t Unsigned(std::string_view bytes, std::size_t at, std::size_t size) {
  // Goes from the highest byte down, so bytes 34 12 (hex) give 0x12 and then 0x1234. The cast to
  // an unsigned byte keeps a byte such as 0x80 from being sign-extended over the bits already
  // gathered. The caller must have checked that `at + size` lies within `bytes`.
  std::int64_t value = 0;
  for (std::size_t i = size; i-- > 0;) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// Two's complement by hand: 0xFFFE is read as 65534 and becomes -2, while 0x7FFF stays 32767.
std::int64_t Signed16(std::string_view bytes, std::size_t at) {
  const std::int64_t value = Unsigned(bytes, at, 2);
  return value >= 0x8000 ? value - 0x10000 : value;
}

bool Fail(std::string& error, const std::string& reason) {
  error = reason;
  return false;
}

bool ReadInfo(std::string_view body, BMFontDocument& d, std::string& error) {
  // The shortest accepted body is 15 bytes, an empty name with its NUL. This check also covers the
  // fixed offsets read below and keeps the length in the next substr from wrapping.
  if (body.size() <= kInfoNameOffset || body.back() != '\0') return Fail(error, "info block too short or unterminated");
  const std::string_view name = body.substr(kInfoNameOffset, body.size() - kInfoNameOffset - 1);
  if (name.find('\0') != std::string_view::npos) return Fail(error, "font name holds a NUL");
  const std::int64_t bits = Unsigned(body, 2, 1);
  if ((bits & 0x0F) != 0) return Fail(error, "reserved or fixed-height info bits set");
  d.face = std::string(name);
  d.size = Signed16(body, 0);
  d.smooth = (bits >> 7) & 1;  // bits are numbered from the most significant one
  d.unicode = (bits >> 6) & 1;
  d.italic = (bits >> 5) & 1;
  d.bold = (bits >> 4) & 1;
  const std::int64_t charSet = Unsigned(body, 3, 1);
  d.charset = charSet == 0 ? "" : std::to_string(charSet);
  d.stretchH = Unsigned(body, 4, 2);
  d.aa = Unsigned(body, 6, 1);
  // Appends, so the lists have the right length only because the document was reset before the
  // first block.
  for (std::size_t i = 0; i < 4; ++i) d.padding.push_back(Unsigned(body, 7 + i, 1));
  for (std::size_t i = 0; i < 2; ++i) d.spacing.push_back(Unsigned(body, 11 + i, 1));
  d.outline = Unsigned(body, 13, 1);
  return true;
}

bool ReadCommon(std::string_view body, BMFontDocument& d, std::string& error) {
  if (body.size() != kCommonSize) return Fail(error, "common block of " + std::to_string(body.size()) + " bytes");
  const std::int64_t bits = Unsigned(body, 10, 1);
  if ((bits & 0xFE) != 0) return Fail(error, "reserved common bits set");
  d.lineHeight = Unsigned(body, 0, 2);
  d.base = Unsigned(body, 2, 2);
  d.scaleW = Unsigned(body, 4, 2);
  d.scaleH = Unsigned(body, 6, 2);
  d.pages = Unsigned(body, 8, 2);
  d.packed = bits & 0x01;  // bit 7 counted from the most significant one
  d.alphaChnl = Unsigned(body, 11, 1);
  d.redChnl = Unsigned(body, 12, 1);
  d.greenChnl = Unsigned(body, 13, 1);
  d.blueChnl = Unsigned(body, 14, 1);
  return true;
}

// Names of one length, each followed by a NUL: the first name's length gives
// the place of every other.
bool ReadPages(std::string_view body, BMFontDocument& d, std::string& error) {
  // Without pages the body must be empty, as there is no first name to take a length from.
  if (d.pages == 0) return body.empty() || Fail(error, "page names without pages");
  // With no NUL, find gives npos and adding 1 wraps to 0, which the next line refuses before it
  // could make the loop endless. For two pages and names of five characters the stride is 6 and
  // the body must hold 12 bytes.
  const std::size_t stride = body.find('\0') + 1;
  if (stride == 0 || stride * static_cast<std::size_t>(d.pages) != body.size()) {
    return Fail(error, "page names do not fill the pages block at the first name's length");
  }
  for (std::size_t at = 0; at < body.size(); at += stride) {
    const std::string_view name = body.substr(at, stride - 1);
    // Both tests are needed: a shorter name puts a NUL inside its slot, a longer one has no NUL in
    // the slot's last byte.
    if (name.find('\0') != std::string_view::npos || body[at + stride - 1] != '\0') {
      return Fail(error, "page names of unequal length");
    }
    d.pageFiles.emplace_back(name);
  }
  return true;
}

bool ReadChars(std::string_view body, BMFontDocument& d, std::string& error) {
  // An empty body passes and gives no chars; 40 bytes give two, at offsets 0 and 20.
  if (body.size() % kCharSize != 0) return Fail(error, "chars block not a whole number of records");
  for (std::size_t at = 0; at < body.size(); at += kCharSize) {
    BMFontChar& c = d.chars.emplace_back();
    c.id = Unsigned(body, at, 4);
    c.x = Unsigned(body, at + 4, 2);
    c.y = Unsigned(body, at + 6, 2);
    c.width = Unsigned(body, at + 8, 2);
    c.height = Unsigned(body, at + 10, 2);
    c.xoffset = Signed16(body, at + 12);
    c.yoffset = Signed16(body, at + 14);
    c.xadvance = Signed16(body, at + 16);
    c.page = Unsigned(body, at + 18, 1);
    c.chnl = Unsigned(body, at + 19, 1);
  }
  return true;
}

bool ReadKernings(std::string_view body, BMFontDocument& d, std::string& error) {
  if (body.size() % kKerningSize != 0) return Fail(error, "kerning block not a whole number of records");
  // Set even for an empty body, since the block itself is present.
  d.hasKernings = true;
  for (std::size_t at = 0; at < body.size(); at += kKerningSize) {
    d.kernings.push_back({Unsigned(body, at, 4), Unsigned(body, at + 4, 4), Signed16(body, at + 8)});
  }
  return true;
}

bool ReadBlock(int type, std::string_view body, BMFontDocument& d, std::string& error) {
  switch (type) {
    case 1:
      return ReadInfo(body, d, error);
    case 2:
      return ReadCommon(body, d, error);
    case 3:
      return ReadPages(body, d, error);
    case 4:
      return ReadChars(body, d, error);
    // Type 5: the caller lets through only 1 to 5.
    default:
      return ReadKernings(body, d, error);
  }
}

}  // namespace

bool ReadBMFontBinary(const std::string& bytes, BMFontDocument& document, std::string& error) {
  document = {};
  const std::string_view file(bytes);
  if (file.substr(0, 4) != std::string_view("BMF\x03", 4)) return Fail(error, "not a version 3 binary descriptor");
  int nextType = 1;
  for (std::size_t at = 4; at < file.size();) {
    if (file.size() - at < kBlockHeaderSize) return Fail(error, "cut-off block header");
    const int type = static_cast<std::uint8_t>(file[at]);
    // Read as unsigned 32-bit, so a large size stays positive and is caught by the bounds check
    // below.
    const auto size = static_cast<std::size_t>(Unsigned(file, at + 1, 4));
    // Since `nextType` is 6 after a kerning block, a following block of type 6 would match it; the
    // second test refuses that one.
    if (type != nextType || type > 5) return Fail(error, "block " + std::to_string(type) + " out of order");
    // Subtracting from the file size, rather than adding to `at`, cannot wrap, as the header check
    // above ensured at least five bytes from `at` on.
    if (size > file.size() - at - kBlockHeaderSize) return Fail(error, "block runs past the end");
    if (!ReadBlock(type, file.substr(at + kBlockHeaderSize, size), document, error)) return false;
    at += kBlockHeaderSize + size;
    ++nextType;
  }
  // Four blocks leave `nextType` at 5 and a fifth leaves it at 6; a file that ends earlier, even
  // right after the signature, is refused.
  return nextType >= 5 || Fail(error, "blocks missing");
}

}  // namespace zep::testing
