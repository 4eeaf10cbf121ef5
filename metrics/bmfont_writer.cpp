/*
 * Checks whether a BMFont descriptor fits the chosen form and then writes it as text, XML, binary
 * or JSON through a callback that takes pieces and may refuse them. Text and XML frame the same
 * attribute lists differently, binary packs the values into sized blocks, and JSON is left to its
 * own writer. The checks have to come first, since the writers do not repeat them: WriteBMFont and
 * WriteBMFontFile both call CheckBMFont before WriteCheckedForm. A problem whose limit is None
 * means that nothing was found. Face names are adapted to the form, whereas unsuitable page names
 * are refused.
 */
#include "metrics/bmfont_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <iterator>
#include <limits>
#include <string_view>

#include "glyphs/glyph_mode_facts.h"
#include "metrics/bmfont_fields.h"
#include "metrics/bmfont_json.h"
#include "metrics/little_endian.h"
#include "text/unicode_reader.h"
#include "text/utf8.h"

namespace zep {
namespace {

namespace field = bmfont_field;

constexpr std::int64_t kUint8Max = std::numeric_limits<std::uint8_t>::max();
constexpr std::int64_t kUint16Max = std::numeric_limits<std::uint16_t>::max();
constexpr std::int64_t kInt16Min = std::numeric_limits<std::int16_t>::min();
constexpr std::int64_t kInt16Max = std::numeric_limits<std::int16_t>::max();
constexpr std::int64_t kUint32Max = std::numeric_limits<std::uint32_t>::max();
constexpr std::int64_t kMaxPages = kUint8Max + 1;  // a character's page index is one byte

// What CharRecord appends: 4 bytes of code, seven 2-byte fields and two single bytes, 4 + 14 + 2.
// The block size is announced before the records exist, so the constant and the function have to
// change together.
constexpr std::size_t kCharRecordSize = 20;
// Two 4-byte codes and the 2-byte amount in KerningRecord.
constexpr std::size_t kKerningRecordSize = 10;
// The bytes of InfoBody before the face name: 2 for the size, 1 each for flags and character set,
// 2 for stretchH, 1 for aa, 4 for padding, 2 for spacing and 1 for the outline.
constexpr std::size_t kInfoFixedSize = 14;

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// ---- Characters a form can carry ----

// Control characters would end a text line or a binary string, and XML 1.0
// has no place for them nor for U+FFFE and U+FFFF. In the text form readers
// find values by '=' and their ends by '"'.
bool CanCarry(BMFontFormat form, std::uint32_t code) {
  if (code < 0x20 || code == 0x7F || code == 0xFFFE || code == 0xFFFF) return false;
  return form != BMFontFormat::Text || (code != '"' && code != '=');
}

// Puts U+FFFD in place of each character the form cannot carry, so an odd face name is changed
// rather than refused. The name A=B stays whole in XML but loses its middle character in the text
// form. A replaced control character grows from one byte to three.
std::string FaceNameForForm(BMFontFormat form, std::string_view name) {
  std::string carried;
  for (std::size_t at = 0; at < name.size();) {
    const Utf8Character character = DecodeUtf8At(name, at);
    if (character.valid && CanCarry(form, character.code)) {
      carried.append(name.substr(at, character.length));
    } else {
      carried += kReplacementCharacter;
    }
    // Invalid bytes must report a length of at least 1 too, or the loop would not move on.
    at += character.length;
  }
  return carried;
}

// ---- Checks ----

struct FieldValue {
  // What FirstOutside reports when the value lies outside lowest to highest; both ends are
  // allowed.
  BMFontLimit limit;
  std::int64_t value;
  std::int64_t lowest;
  std::int64_t highest;
};

// Returns the first entry out of range, so the order of the list decides which of several problems
// is reported. An empty problem means that all fit; callers that know the page or character add it
// afterwards.
BMFontProblem FirstOutside(std::initializer_list<FieldValue> fields) {
  for (const FieldValue& field : fields) {
    if (field.value < field.lowest || field.value > field.highest) {
      BMFontProblem problem;
      problem.limit = field.limit;
      problem.value = field.value;
      problem.lowest = field.lowest;
      problem.highest = field.highest;
      return problem;
    }
  }
  return {};
}

using field::YOffsetOf;

// Page names are refused, not adapted like the face name: with a replaced character the descriptor
// would name a different file. The first bad character in page order is reported.
BMFontProblem CheckPageNameCharacters(BMFontFormat form, const std::vector<std::string>& pageFiles) {
  for (std::size_t page = 0; page < pageFiles.size(); ++page) {
    const std::string& name = pageFiles[page];
    for (std::size_t at = 0; at < name.size();) {
      const Utf8Character character = DecodeUtf8At(name, at);
      if (!character.valid || !CanCarry(form, character.code)) {
        BMFontProblem problem;
        // A character that decodes but has no place in the form is told apart from broken bytes.
        // The name a=b.png gives PageNameCharacter with the value 61 in the text form and passes
        // this check in the others.
        problem.limit = character.valid ? BMFontLimit::PageNameCharacter : BMFontLimit::PageNameEncoding;
        problem.value = character.code;
        problem.page = static_cast<std::uint32_t>(page);
        return problem;
      }
      at += character.length;
    }
  }
  return {};
}

// Readers find each page name by the length of the first one.
BMFontProblem CheckPageNameLengths(const std::vector<std::string>& pageFiles) {
  if (pageFiles.empty()) return {};
  const auto length = static_cast<std::int64_t>(pageFiles.front().size());
  for (std::size_t page = 1; page < pageFiles.size(); ++page) {
    // With lowest and highest both set to the first length, only an equal one passes. After
    // font_0.png with 10 bytes, font_10.png with 11 is reported with the bounds 10 and 10.
    BMFontProblem problem = FirstOutside(
        {{BMFontLimit::PageNameLength, static_cast<std::int64_t>(pageFiles[page].size()), length, length}});
    if (problem.limit != BMFontLimit::None) {
      problem.page = static_cast<std::uint32_t>(page);
      return problem;
    }
  }
  return {};
}

BMFontProblem CheckCommonFields(const BMFontInfo& info) {
  return FirstOutside({
      {BMFontLimit::PageCount, static_cast<std::int64_t>(info.pageFiles.size()), 0, kMaxPages},
      {BMFontLimit::FontSize, info.fontSize, kInt16Min, kInt16Max},
      {BMFontLimit::LineHeight, info.lineHeight, 0, kUint16Max},
      {BMFontLimit::Base, info.base, 0, kUint16Max},
      {BMFontLimit::PageWidth, info.pageWidth, 0, kUint16Max},
      {BMFontLimit::PageHeight, info.pageHeight, 0, kUint16Max},
  });
}

// Counts one byte more per name for the zero PagesBody puts after it: two names of 10 bytes take
// 22.
std::int64_t PagesBlockSize(const std::vector<std::string>& pageFiles) {
  std::int64_t size = 0;
  for (const std::string& name : pageFiles) size += static_cast<std::int64_t>(name.size()) + 1;
  return size;
}

BMFontProblem CheckBlockSizes(const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                              const BMFontInfo& info) {
  const auto size = [](std::size_t bytes) { return static_cast<std::int64_t>(bytes); };
  // Measured after adaptation, because replacement characters can make the name longer than the
  // original.
  const std::string face = FaceNameForForm(BMFontFormat::Binary, info.faceName);
  // Each block's size is stored in 32 bits. The face name adds its closing zero, so a 4-byte name
  // gives 14 + 4 + 1 = 19; the 20-byte records allow 214748364 characters.
  return FirstOutside({
      {BMFontLimit::BlockSize, size(kInfoFixedSize + face.size() + 1), 0, kUint32Max},
      {BMFontLimit::BlockSize, PagesBlockSize(info.pageFiles), 0, kUint32Max},
      {BMFontLimit::BlockSize, size(characters.size() * kCharRecordSize), 0, kUint32Max},
      {BMFontLimit::BlockSize, size(kernings.size() * kKerningRecordSize), 0, kUint32Max},
  });
}

// The yoffset is checked as the derived value that gets written, since fitting inputs can still
// give an unfit result: a base of 40000 fits 16 unsigned bits, but with a bearingY of 0 the
// yoffset of 40000 exceeds 32767.
BMFontProblem CheckCharacter(std::uint32_t code, const CharacterInfo& character, std::uint32_t base) {
  BMFontProblem problem = FirstOutside({
      {BMFontLimit::CharacterX, character.textureX, 0, kUint16Max},
      {BMFontLimit::CharacterY, character.textureY, 0, kUint16Max},
      {BMFontLimit::CharacterWidth, character.width, 0, kUint16Max},
      {BMFontLimit::CharacterHeight, character.height, 0, kUint16Max},
      {BMFontLimit::CharacterXOffset, character.bearingX, kInt16Min, kInt16Max},
      {BMFontLimit::CharacterYOffset, YOffsetOf(base, character), kInt16Min, kInt16Max},
      {BMFontLimit::CharacterXAdvance, character.advance, kInt16Min, kInt16Max},
      {BMFontLimit::CharacterPage, character.texturePage, 0, kUint8Max},
  });
  problem.code = code;
  return problem;
}

BMFontProblem CheckKerning(const KerningPair& pair) {
  BMFontProblem problem = FirstOutside({{BMFontLimit::KerningAmount, pair.amount, kInt16Min, kInt16Max}});
  problem.code = pair.first;
  problem.secondCode = pair.second;
  return problem;
}

// Each step runs only while no problem has been found, so the first one is returned and the walks
// over characters and kernings come after the quick checks.
BMFontProblem CheckBinaryLimits(const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                                const BMFontInfo& info) {
  BMFontProblem problem = CheckCommonFields(info);
  if (problem.limit == BMFontLimit::None) problem = CheckPageNameLengths(info.pageFiles);
  if (problem.limit == BMFontLimit::None) problem = CheckBlockSizes(characters, kernings, info);
  for (auto it = characters.begin(); problem.limit == BMFontLimit::None && it != characters.end(); ++it) {
    problem = CheckCharacter(it->first, it->second, info.base);
  }
  for (auto it = kernings.begin(); problem.limit == BMFontLimit::None && it != kernings.end(); ++it) {
    problem = CheckKerning(*it);
  }
  return problem;
}

// ---- Text and XML: the same tags and attributes, framed differently ----

struct Attribute {
  const char* key;
  std::string value;
  bool quoted = false;  // a string value, quoted in the text form too
};
using Attributes = std::vector<Attribute>;

std::string Number(std::int64_t value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

Attribute Field(const char* key, std::int64_t value) { return {key, Number(value)}; }

// Numbers one comma apart, as padding and spacing are written.
std::string NumberList(const std::int64_t* values, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : ",") + Number(values[i]);
  return text;
}

// The face name arrives already adapted, because text and XML allow different characters. Padding
// and spacing stay unquoted, so the text form writes them as bare lists such as padding=1,2,3,4.
Attributes InfoAttributes(const BMFontInfo& info, std::string face) {
  const std::int64_t spacing[] = {info.spacing[0], info.spacing[1]};
  return {{field::kFace, std::move(face), true},
          Field(field::kSize, info.fontSize),
          Field(field::kBold, info.bold),
          Field(field::kItalic, info.italic),
          {field::kCharset, "", true},
          Field(field::kUnicode, field::kUnicodeValue),
          Field(field::kStretchH, field::kStretchHValue),
          Field(field::kSmooth, info.smooth),
          Field(field::kAntiAliasing, field::kAntiAliasingValue),
          {field::kPadding, PaddingOf(info.style)},
          {field::kSpacing, NumberList(spacing, std::size(spacing))},
          Field(field::kOutline, info.outline)};
}

// Only a distance field has the element. The text form writes it only for
// the multi-channel fields: not every reader of that form skips a line it
// does not know, and those readers cannot draw a multi-channel field anyway.
Attributes DistanceFieldAttributes(const GlyphStyle& style) {
  // Call this only for a style with a distance field: fieldType becomes a std::string, which must
  // not be built from a null pointer. WriteText and WriteXml test the style first.
  const GlyphModeFacts facts = FactsOf(style);
  return {{field::kFieldType, facts.fieldType, true}, Field(field::kDistanceRange, facts.fieldRange)};
}

Attributes CommonAttributes(const BMFontInfo& info) {
  return {Field(field::kLineHeight, info.lineHeight),
          Field(field::kBase, info.base),
          Field(field::kScaleW, info.pageWidth),
          Field(field::kScaleH, info.pageHeight),
          Field(field::kPages, static_cast<std::int64_t>(info.pageFiles.size())),
          Field(field::kPacked, field::kPackedValue),
          Field(field::kAlphaChannel, info.alphaChannel),
          Field(field::kRedChannel, info.redChannel),
          Field(field::kGreenChannel, info.greenChannel),
          Field(field::kBlueChannel, info.blueChannel)};
}

// A page that holds colour glyphs says so last, where readers that take the
// id and file by position do not look.
Attributes PageAttributes(std::size_t page, const std::string& file, const BMFontInfo& info) {
  Attributes attributes = {Field(field::kId, static_cast<std::int64_t>(page)), {field::kFile, file, true}};
  const std::vector<std::uint32_t>& colour = info.colourPages;
  // The binary search needs colourPages in ascending order; in an unsorted list it could miss a
  // page. Other pages get no attribute at all, not a color=0.
  if (std::binary_search(colour.begin(), colour.end(), static_cast<std::uint32_t>(page)))
    attributes.push_back(Field(field::kColor, 1));
  return attributes;
}

Attributes CountAttributes(std::size_t count) { return {Field(field::kCount, static_cast<std::int64_t>(count))}; }

// x and y are the cell's corner; width and height the glyph bitmap's, which
// starts at that corner. A character above U+FFFF also carries itself as
// `letter`, last, where positional readers do not look: some readers key
// characters by the UTF-16 unit of the id and would lose them otherwise.
Attributes CharAttributes(std::uint32_t code, const CharacterInfo& character, const BMFontInfo& info) {
  const std::uint32_t base = info.base;
  Attributes attributes = {Field(field::kId, code),
                           Field(field::kX, character.textureX),
                           Field(field::kY, character.textureY),
                           Field(field::kWidth, character.width),
                           Field(field::kHeight, character.height),
                           Field(field::kXOffset, character.bearingX),
                           Field(field::kYOffset, YOffsetOf(base, character)),
                           Field(field::kXAdvance, character.advance),
                           Field(field::kPage, character.texturePage),
                           Field(field::kChannel, CharChannels(character, info))};
  // U+FFFF is the last code that fits one UTF-16 unit. U+1F600 is written with id=128512 and the
  // character itself; no code this high can be a quote or an equals sign, so the text form needs
  // no check here.
  if (code > 0xFFFF) attributes.push_back({field::kLetter, EncodeUtf8(code), true});
  return attributes;
}

Attributes KerningAttributes(const KerningPair& pair) {
  return {Field(field::kFirst, pair.first), Field(field::kSecond, pair.second), Field(field::kAmount, pair.amount)};
}

// Values follow their key after '=', items are one blank apart (readers split
// the common line at single blanks), strings stand in double quotes.
std::string TextLine(const char* tag, const Attributes& attributes) {
  // A kerning pair comes out as: kerning first=65 second=86 amount=-2
  std::string line = tag;
  for (const Attribute& attribute : attributes) {
    line += ' ';
    line += attribute.key;
    line += attribute.quoted ? "=\"" : "=";
    // Nothing is escaped here. A quote inside the value would end it early, so face and page names
    // have to pass through FaceNameForForm or CheckPageNameCharacters before.
    line += attribute.value;
    if (attribute.quoted) line += '"';
  }
  line += '\n';
  return line;
}

// Values hold no control characters here, so escaping the markup characters
// is enough to keep the document well-formed.
void AppendXmlEscaped(std::string& text, const std::string& value) {
  // Going byte by byte is enough for UTF-8: every byte of a multi-byte character is 0x80 or higher
  // and cannot match one of the four ASCII characters. Since only the input is scanned, the
  // ampersands added here are not escaped again.
  for (const char c : value) {
    switch (c) {
      case '&':
        text += "&amp;";
        break;
      case '<':
        text += "&lt;";
        break;
      case '>':
        text += "&gt;";
        break;
      case '"':
        text += "&quot;";
        break;
      default:
        text += c;
    }
  }
}

// With `empty` the tag closes itself; otherwise the caller has to add the matching XmlEndTag after
// the children. Every value is quoted, as XML demands, whatever the `quoted` flag says.
std::string XmlStartTag(const char* indent, const char* tag, const Attributes& attributes, bool empty) {
  std::string line = indent;
  line += '<';
  line += tag;
  for (const Attribute& attribute : attributes) {
    line += ' ';
    line += attribute.key;
    line += "=\"";
    AppendXmlEscaped(line, attribute.value);
    line += '"';
  }
  line += empty ? "/>\n" : ">\n";
  return line;
}

std::string XmlEndTag(const char* indent, const char* tag) { return std::string(indent) + "</" + tag + ">\n"; }

std::string XmlElement(const char* indent, const char* tag, const Attributes& attributes) {
  return XmlStartTag(indent, tag, attributes, true);
}

// Everything up to the chars line goes out as one piece, then each record as its own. A false from
// `write` ends the work at once; pieces already handed over are not taken back.
bool WriteText(const CharacterTable& characters, const std::vector<KerningPair>& kernings, const BMFontInfo& info,
               const platform::WritePiece& write) {
  std::string head = TextLine(field::kInfo, InfoAttributes(info, FaceNameForForm(BMFontFormat::Text, info.faceName)));
  head += TextLine(field::kCommon, CommonAttributes(info));
  if (FactsOf(info.style).fieldLineInText) {
    head += TextLine(field::kDistanceField, DistanceFieldAttributes(info.style));
  }
  for (std::size_t page = 0; page < info.pageFiles.size(); ++page) {
    head += TextLine(field::kPage, PageAttributes(page, info.pageFiles[page], info));
  }
  head += TextLine(field::kChars, CountAttributes(characters.size()));
  if (!write(head)) return false;
  for (const auto& [code, character] : characters) {
    if (!write(TextLine(field::kChar, CharAttributes(code, character, info)))) return false;
  }
  // Without pairs even the kernings line is left out, while the chars line is written for an empty
  // table too, with count=0.
  if (kernings.empty()) return true;
  if (!write(TextLine(field::kKernings, CountAttributes(kernings.size())))) return false;
  for (const KerningPair& pair : kernings) {
    if (!write(TextLine(field::kKerning, KerningAttributes(pair)))) return false;
  }
  return true;
}

bool WriteXml(const CharacterTable& characters, const std::vector<KerningPair>& kernings, const BMFontInfo& info,
              const platform::WritePiece& write) {
  // No encoding is declared, so XML readers take the default UTF-8, which is what the names and
  // letters are in.
  std::string head = "<?xml version=\"1.0\"?>\n<font>\n";
  head += XmlElement("  ", field::kInfo, InfoAttributes(info, FaceNameForForm(BMFontFormat::XML, info.faceName)));
  head += XmlElement("  ", field::kCommon, CommonAttributes(info));
  // A range of 0 stands for no distance field. Unlike the text form, XML carries the element for
  // every style with a range.
  if (DistanceRangeOf(info.style) != 0) {
    head += XmlElement("  ", field::kDistanceField, DistanceFieldAttributes(info.style));
  }
  head += XmlStartTag("  ", field::kPages, {}, false);
  for (std::size_t page = 0; page < info.pageFiles.size(); ++page) {
    head += XmlElement("    ", field::kPage, PageAttributes(page, info.pageFiles[page], info));
  }
  head += XmlEndTag("  ", field::kPages);
  head += XmlStartTag("  ", field::kChars, CountAttributes(characters.size()), false);
  if (!write(head)) return false;
  for (const auto& [code, character] : characters) {
    if (!write(XmlElement("    ", field::kChar, CharAttributes(code, character, info)))) return false;
  }
  if (!write(XmlEndTag("  ", field::kChars))) return false;
  if (!kernings.empty()) {
    if (!write(XmlStartTag("  ", field::kKernings, CountAttributes(kernings.size()), false))) return false;
    for (const KerningPair& pair : kernings) {
      if (!write(XmlElement("    ", field::kKerning, KerningAttributes(pair)))) return false;
    }
    if (!write(XmlEndTag("  ", field::kKernings))) return false;
  }
  return write("</font>\n");
}

// ---- Binary: little-endian fields; CheckBMFont has made sure every value fits ----

enum BlockType : std::uint8_t { kInfoBlock = 1, kCommonBlock = 2, kPagesBlock = 3, kCharsBlock = 4, kKerningBlock = 5 };

// Info flags, numbered from the most significant bit; the packed flag of the
// common block is its bit 7 counted the same way.
constexpr std::uint8_t kSmoothFlag = 0x80;
constexpr std::uint8_t kUnicodeFlag = 0x40;
constexpr std::uint8_t kItalicFlag = 0x20;
constexpr std::uint8_t kBoldFlag = 0x10;

// The last argument is the width in bytes. Signed and unsigned values share these helpers, so they
// cannot tell a valid width of 40000 from an xoffset that is too large; CheckCharacter has to
// decide that beforehand.
void AppendU8(std::string& bytes, std::int64_t value) { AppendLittleEndian(bytes, value, 1); }
void AppendU16(std::string& bytes, std::int64_t value) { AppendLittleEndian(bytes, value, 2); }
void AppendU32(std::string& bytes, std::int64_t value) { AppendLittleEndian(bytes, value, 4); }

// The size counts the body only, not the 5 bytes of type and size, so a 19-byte info body takes 24
// in the file. Chars and kernings use this alone because their records follow in separate pieces.
void AppendBlockStart(std::string& bytes, BlockType type, std::size_t bodySize) {
  AppendU8(bytes, type);
  AppendU32(bytes, static_cast<std::int64_t>(bodySize));
}

void AppendBlock(std::string& bytes, BlockType type, const std::string& body) {
  AppendBlockStart(bytes, type, body.size());
  bytes += body;
}

std::string InfoBody(const BMFontInfo& info) {
  std::string body;
  AppendU16(body, info.fontSize);
  // The Unicode bit is set for every font; a smooth bold font gives 0x40 + 0x80 + 0x10 = 0xD0.
  AppendU8(body, kUnicodeFlag | (info.smooth ? kSmoothFlag : 0) | (info.italic ? kItalicFlag : 0) |
                     (info.bold ? kBoldFlag : 0));
  AppendU8(body, 0);  // character set, unused with Unicode
  AppendU16(body, field::kStretchHValue);
  AppendU8(body, field::kAntiAliasingValue);
  for (const std::int64_t side : field::BMFontSidesOf(info.style.padding)) AppendU8(body, side);
  AppendU8(body, info.spacing[0]);
  AppendU8(body, info.spacing[1]);
  AppendU8(body, info.outline);
  body += FaceNameForForm(BMFontFormat::Binary, info.faceName);
  // Marks the end of the name. FaceNameForForm has replaced any zero inside it, so readers cannot
  // stop too soon.
  body += '\0';
  return body;
}

std::string CommonBody(const BMFontInfo& info) {
  std::string body;
  AppendU16(body, info.lineHeight);
  AppendU16(body, info.base);
  AppendU16(body, info.pageWidth);
  AppendU16(body, info.pageHeight);
  // Two bytes, since the permitted 256 pages would overflow one.
  AppendU16(body, static_cast<std::int64_t>(info.pageFiles.size()));
  AppendU8(body, field::kPackedValue);
  AppendU8(body, info.alphaChannel);
  AppendU8(body, info.redChannel);
  AppendU8(body, info.greenChannel);
  AppendU8(body, info.blueChannel);
  return body;
}

// Equal name lengths, ensured by CheckPageNameLengths, make page n start at n times the length
// plus 1: with 10-byte names page 2 begins at byte 22.
std::string PagesBody(const std::vector<std::string>& pageFiles) {
  std::string body;
  for (const std::string& name : pageFiles) {
    body += name;
    body += '\0';
  }
  return body;
}

// Order and widths form the record's layout, as a reader finds fields by offset: the id at 0, x at
// 4, xadvance at 16, and the page and channel bytes at 18 and 19.
std::string CharRecord(std::uint32_t code, const CharacterInfo& character, const BMFontInfo& info) {
  const std::uint32_t base = info.base;
  std::string record;
  AppendU32(record, code);
  AppendU16(record, character.textureX);
  AppendU16(record, character.textureY);
  AppendU16(record, character.width);
  AppendU16(record, character.height);
  AppendU16(record, character.bearingX);
  AppendU16(record, YOffsetOf(base, character));
  AppendU16(record, character.advance);
  AppendU8(record, character.texturePage);
  AppendU8(record, CharChannels(character, info));
  return record;
}

std::string KerningRecord(const KerningPair& pair) {
  std::string record;
  AppendU32(record, pair.first);
  AppendU32(record, pair.second);
  AppendU16(record, pair.amount);
  return record;
}

bool WriteBinary(const CharacterTable& characters, const std::vector<KerningPair>& kernings, const BMFontInfo& info,
                 const platform::WritePiece& write) {
  std::string head = "BMF\x03";
  AppendBlock(head, kInfoBlock, InfoBody(info));
  AppendBlock(head, kCommonBlock, CommonBody(info));
  AppendBlock(head, kPagesBlock, PagesBody(info.pageFiles));
  // The size follows from the count alone, so the records need not be built first: 100 characters
  // announce 2000 bytes.
  AppendBlockStart(head, kCharsBlock, characters.size() * kCharRecordSize);
  if (!write(head)) return false;
  for (const auto& [code, character] : characters) {
    if (!write(CharRecord(code, character, info))) return false;
  }
  // No pairs, no block; the chars block is written even when empty, with a size of 0.
  if (kernings.empty()) return true;
  std::string kerningStart;
  AppendBlockStart(kerningStart, kKerningBlock, kernings.size() * kKerningRecordSize);
  if (!write(kerningStart)) return false;
  for (const KerningPair& pair : kernings) {
    if (!write(KerningRecord(pair))) return false;
  }
  return true;
}

// Expects that CheckBMFont has accepted the same data for the same form. None, or a value outside
// the enum, writes nothing and gives false.
bool WriteCheckedForm(BMFontFormat form, const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                      const BMFontInfo& info, const platform::WritePiece& write) {
  switch (form) {
    case BMFontFormat::Text:
      return WriteText(characters, kernings, info, write);
    case BMFontFormat::XML:
      return WriteXml(characters, kernings, info, write);
    case BMFontFormat::Binary:
      return WriteBinary(characters, kernings, info, write);
    case BMFontFormat::JSON:
      // A JSON string carries what an XML attribute can.
      return WriteBMFontJson(characters, kernings, info, FaceNameForForm(BMFontFormat::XML, info.faceName), write);
    case BMFontFormat::None:
      break;
  }
  return false;
}

}  // namespace

// Names the field by its spelling in the descriptor, with the character or pair it belongs to, as
// in: char id=65 xoffset. Limits without a case, such as PageCount, give an empty string, so a
// caller needs its own wording for them.
std::string BMFontFieldName(const BMFontProblem& problem) {
  const std::string character = std::string(field::kChar) + " " + field::kId + "=" + std::to_string(problem.code) + " ";
  switch (problem.limit) {
    case BMFontLimit::FontSize:
      return field::kSize;
    case BMFontLimit::LineHeight:
      return field::kLineHeight;
    case BMFontLimit::Base:
      return field::kBase;
    case BMFontLimit::PageWidth:
      return field::kScaleW;
    case BMFontLimit::PageHeight:
      return field::kScaleH;
    case BMFontLimit::CharacterX:
      return character + field::kX;
    case BMFontLimit::CharacterY:
      return character + field::kY;
    case BMFontLimit::CharacterWidth:
      return character + field::kWidth;
    case BMFontLimit::CharacterHeight:
      return character + field::kHeight;
    case BMFontLimit::CharacterXOffset:
      return character + field::kXOffset;
    case BMFontLimit::CharacterYOffset:
      return character + field::kYOffset;
    case BMFontLimit::CharacterXAdvance:
      return character + field::kXAdvance;
    case BMFontLimit::CharacterPage:
      return character + field::kPage;
    case BMFontLimit::KerningAmount:
      return std::string(field::kKerning) + " " + field::kFirst + "=" + std::to_string(problem.code) + " " +
             field::kSecond + "=" + std::to_string(problem.secondCode) + " " + field::kAmount;
    case BMFontLimit::BlockSize:
      return "block size";
    default:
      return "";
  }
}

std::string BMFontFileName(const std::string& basePath) { return basePath + ".fnt"; }

// Only JSON has an extension of its own. Text, XML and binary share one name, so two of them
// written for the same base path would meet in the same file.
std::string BMFontFileName(const std::string& basePath, BMFontFormat form) {
  return form == BMFontFormat::JSON ? BMFontJsonFileName(basePath) : BMFontFileName(basePath);
}

std::string PaddingOf(const GlyphStyle& style) {
  const std::array<std::int64_t, 4> sides = field::BMFontSidesOf(style.padding);
  return NumberList(sides.data(), sides.size());
}

std::int32_t DistanceRangeOf(const GlyphStyle& style) { return FactsOf(style).fieldRange; }

// Page names are checked for every form; the numeric limits apply to binary alone, where fields
// have fixed widths, while the other forms spell numbers out as digits.
BMFontProblem CheckBMFont(BMFontFormat form, const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                          const BMFontInfo& info) {
  BMFontProblem problem = CheckPageNameCharacters(form, info.pageFiles);
  if (problem.limit == BMFontLimit::None && form == BMFontFormat::Binary) {
    problem = CheckBinaryLimits(characters, kernings, info);
  }
  return problem;
}

// The && keeps the writer from starting after a failed check, so `write` then gets no piece at
// all. A false can also come from `write` itself, after some pieces have gone out.
bool WriteBMFont(BMFontFormat form, const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                 const BMFontInfo& info, const platform::WritePiece& write) {
  return CheckBMFont(form, characters, kernings, info).limit == BMFontLimit::None &&
         WriteCheckedForm(form, characters, kernings, info, write);
}

std::string FormatBMFont(BMFontFormat form, const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                         const BMFontInfo& info) {
  std::string bytes;
  // This callback never refuses, so the ignored result can only be false for a failed check or a
  // form that has no writer. Neither appends anything, so an empty string tells the caller of the
  // failure.
  WriteBMFont(form, characters, kernings, info, [&bytes](std::string_view piece) {
    bytes.append(piece);
    return true;
  });
  return bytes;
}

bool WriteBMFontFile(platform::OutputSet& outputs, const std::string& path, BMFontFormat form,
                     const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                     const BMFontInfo& info) {
  // Checked before `outputs` is touched, so unfit data starts no file.
  if (CheckBMFont(form, characters, kernings, info).limit != BMFontLimit::None) return false;
  // Calls WriteCheckedForm and not WriteBMFont, which would repeat the checks, for binary a second
  // walk over all characters and pairs. The lambda holds references to the parameters and must not
  // outlive this call.
  return outputs.WritePieces(path, [&](const platform::WritePiece& write) {
    return WriteCheckedForm(form, characters, kernings, info, write);
  });
}

// All forms take the chnl value from here, so they agree. Within one font it depends only on
// whether the glyph is coloured, not on its page.
std::uint32_t CharChannels(const CharacterInfo& character, const BMFontInfo& info) {
  return character.colour ? info.colourGlyphChannels : info.textGlyphChannels;
}

}  // namespace zep
