#include "tests/support/test_fonts.h"

#include <cstdint>

namespace zep::testing {
namespace {

std::uint32_t ReadBigEndian(const std::string& bytes, std::size_t at, std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

std::uint32_t ReadBigEndian32(const std::string& bytes, std::size_t at) { return ReadBigEndian(bytes, at, 4); }

void WriteBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

}  // namespace

// A bitmap-only font with one 16-pixel strike holding "A" and the space.
// FreeType derives the strike as: width from AVERAGE_WIDTH (80 tenths, 8),
// height FONT_ASCENT + FONT_DESCENT (16), size 12 points in 26.6 (765), and
// 16 pixels per em in 26.6 (1024) both ways.
std::string BitmapFont(bool withFamilyName) {
  return std::string(
             "STARTFONT 2.1\n"
             "FONT -zep-test-medium-r-normal--16-120-96-96-c-80-iso10646-1\n"
             "SIZE 12 96 96\n"
             "FONTBOUNDINGBOX 8 16 0 -4\n") +
         (withFamilyName ? "STARTPROPERTIES 10\nFAMILY_NAME \"Zep Test\"\n" : "STARTPROPERTIES 9\n") +
         "PIXEL_SIZE 16\n"
         "POINT_SIZE 120\n"
         "AVERAGE_WIDTH 80\n"
         "RESOLUTION_X 96\n"
         "RESOLUTION_Y 96\n"
         "FONT_ASCENT 12\n"
         "FONT_DESCENT 4\n"
         "CHARSET_REGISTRY \"ISO10646\"\n"
         "CHARSET_ENCODING \"1\"\n"
         "ENDPROPERTIES\n"
         "CHARS 2\n"
         "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 10 3 0 -1\nBITMAP\n8040\n4000\n0040\nENDCHAR\n"
         "STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
         "ENDFONT\n";
}

TableSpan FindTable(const std::string& font, const char* tag) {
  for (std::size_t table = 0; table < ReadBigEndian(font, 4, 2); ++table) {
    const std::size_t entry = 12 + 16 * table;
    if (font.compare(entry, 4, tag) == 0) return {ReadBigEndian32(font, entry + 8), ReadBigEndian32(font, entry + 12)};
  }
  return {};
}

// The glyph's data starts with its contour count; `loca` holds where each
// glyph's data starts, in 16-bit words or bytes as `head` says.
std::string WithDamagedGlyph(std::string font, std::uint32_t glyphIndex) {
  const bool longOffsets = ReadBigEndian(font, FindTable(font, "head").offset + 50, 2) == 1;
  const std::uint32_t locations = FindTable(font, "loca").offset;
  const std::uint32_t glyphOffset = longOffsets ? ReadBigEndian32(font, locations + 4 * glyphIndex)
                                                : 2 * ReadBigEndian(font, locations + 2 * glyphIndex, 2);
  const std::size_t at = FindTable(font, "glyf").offset + glyphOffset;
  font[at] = '\x7F';
  font[at + 1] = '\xF0';
  return font;
}

std::string WithUnitsPerEm(std::string font, std::uint16_t unitsPerEm) {
  const std::size_t at = FindTable(font, "head").offset + 18;
  font[at] = static_cast<char>(unitsPerEm >> 8);
  font[at + 1] = static_cast<char>(unitsPerEm & 0xFF);
  return font;
}

// A font collection of `faceCount` faces, all sharing the tables of one
// TrueType font: a "ttcf" header whose face offsets all point at the font's
// table directory, whose table offsets then count from the collection's start.
std::string FontCollection(const std::string& font, std::uint32_t faceCount) {
  const std::uint32_t headerSize = 12 + 4 * faceCount;
  std::string header("ttcf\x00\x01\x00\x00", 8);
  header.resize(headerSize);
  WriteBigEndian32(header, 8, faceCount);
  for (std::uint32_t face = 0; face < faceCount; ++face) WriteBigEndian32(header, 12 + 4 * face, headerSize);
  std::string tables = font;
  const std::uint32_t tableCount = static_cast<std::uint8_t>(font[4]) << 8 | static_cast<std::uint8_t>(font[5]);
  for (std::uint32_t table = 0; table < tableCount; ++table) {
    const std::size_t offsetField = 12 + 16 * table + 8;
    WriteBigEndian32(tables, offsetField, ReadBigEndian32(font, offsetField) + headerSize);
  }
  return header + tables;
}

}  // namespace zep::testing
