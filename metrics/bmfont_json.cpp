/*
 * Builds a BMFont descriptor as one JSON object and hands it to a callback in pieces. Small
 * helpers turn numbers, strings and lists into finished JSON text, Object joins these into
 * records, and WriteBMFontJson sets the order of the top-level members. The head and the middle
 * part are built whole, while characters and kernings go out one record at a time, so no string of
 * the whole font is built here. Each top-level member but the last brings its own trailing comma,
 * and a refused piece ends the writing.
 */
#include "metrics/bmfont_json.h"

#include <json/json.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

#include "glyphs/glyph_mode_facts.h"
#include "metrics/bmfont_fields.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

namespace field = bmfont_field;

// Members of one object, written in order; values are already JSON.
using Members = std::vector<std::pair<const char*, std::string>>;

// The longest value, -9223372036854775808, takes 20 characters, so the buffer always suffices.
// to_chars writes no terminating zero, which is why the string is built from its end pointer.
std::string Number(std::int64_t value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

// Quoted by jsoncpp, so every escape is a JSON one.
std::string Quoted(const std::string& text) {
  // Without emitUTF8 jsoncpp would write characters beyond ASCII as escapes; with it they stay
  // UTF-8.
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  return Json::writeString(builder, Json::Value(text));
}

// Keys are put between quotes unescaped and values are copied as they are, so keys must be plain
// names and values must come from Number, Quoted or NumberList. Two members give, for example,
// {"first":65,"second":86}.
std::string Object(const Members& members) {
  std::string text = "{";
  for (std::size_t i = 0; i < members.size(); ++i) {
    text += std::string(i == 0 ? "" : ",") + "\"" + members[i].first + "\":" + members[i].second;
  }
  return text + "}";
}

std::string NumberList(std::initializer_list<std::int64_t> values) {
  std::string text = "[";
  for (const std::int64_t value : values) text += (text.size() > 1 ? "," : "") + Number(value);
  return text + "]";
}

// The character as UTF-8; U+0000 as the one byte 0, which JSON escapes.
std::string CharacterText(std::uint32_t code) { return code == 0 ? std::string(1, '\0') : EncodeUtf8(code); }

// The same values the text and XML forms give the character.
std::string CharObject(std::uint32_t code, std::size_t index, const CharacterInfo& character, const BMFontInfo& info) {
  // With a base of 30 and a bearingY of 22 the yoffset below is 8; a glyph reaching above the
  // line's top gets a negative one.
  const std::uint32_t base = info.base;
  return Object({{field::kId, Number(code)},
                 {field::kIndex, Number(static_cast<std::int64_t>(index))},
                 {field::kChar, Quoted(CharacterText(code))},
                 {field::kWidth, Number(character.width)},
                 {field::kHeight, Number(character.height)},
                 {field::kXOffset, Number(character.bearingX)},
                 {field::kYOffset, Number(field::YOffsetOf(base, character))},
                 {field::kXAdvance, Number(character.advance)},
                 {field::kChannel, Number(CharChannels(character, info))},
                 {field::kX, Number(character.textureX)},
                 {field::kY, Number(character.textureY)},
                 {field::kPage, Number(character.texturePage)}});
}

// The info values of the other forms but the outline, which web loaders'
// objects do not carry.
std::string InfoObject(const BMFontInfo& info, const std::string& faceName) {
  const std::array<std::int64_t, 4> padding = field::BMFontSidesOf(info.style.padding);
  return Object({{field::kFace, Quoted(faceName)},
                 {field::kSize, Number(info.fontSize)},
                 {field::kBold, Number(info.bold)},
                 {field::kItalic, Number(info.italic)},
                 {field::kCharset, Quoted("")},
                 {field::kUnicode, Number(field::kUnicodeValue)},
                 {field::kStretchH, Number(field::kStretchHValue)},
                 {field::kSmooth, Number(info.smooth)},
                 {field::kAntiAliasing, Number(field::kAntiAliasingValue)},
                 {field::kPadding, NumberList({padding[0], padding[1], padding[2], padding[3]})},
                 {field::kSpacing, NumberList({std::int64_t{info.spacing[0]}, std::int64_t{info.spacing[1]}})}});
}

// What each channel holds, as in the other forms.
std::string CommonObject(const BMFontInfo& info) {
  // Here "pages" is the number of pages; the top-level member of the same name lists their files.
  return Object({{field::kLineHeight, Number(info.lineHeight)},
                 {field::kBase, Number(info.base)},
                 {field::kScaleW, Number(info.pageWidth)},
                 {field::kScaleH, Number(info.pageHeight)},
                 {field::kPages, Number(static_cast<std::int64_t>(info.pageFiles.size()))},
                 {field::kPacked, Number(field::kPackedValue)},
                 {field::kAlphaChannel, Number(info.alphaChannel)},
                 {field::kRedChannel, Number(info.redChannel)},
                 {field::kGreenChannel, Number(info.greenChannel)},
                 {field::kBlueChannel, Number(info.blueChannel)}});
}

std::string PagesArray(const std::vector<std::string>& pageFiles) {
  std::string text = "[";
  for (std::size_t page = 0; page < pageFiles.size(); ++page) text += (page == 0 ? "" : ",") + Quoted(pageFiles[page]);
  return text + "]";
}

// `"name":`, a member's start.
std::string MemberStart(const char* name) { return std::string("\"") + name + "\":"; }

// Each record is written with the separator that precedes it, so no comma trails the last one. An
// empty table still gives a valid empty array, and the closing piece carries the comma before
// "info".
bool WriteChars(const CharacterTable& characters, const BMFontInfo& info, const platform::WritePiece& write) {
  if (!write(MemberStart(field::kChars) + "[")) return false;
  std::size_t index = 0;
  for (const auto& [code, character] : characters) {
    if (!write((index == 0 ? "\n" : ",\n") + CharObject(code, index, character, info))) return false;
    ++index;
  }
  return write("\n],\n");
}

bool WriteKernings(const std::vector<KerningPair>& kernings, const platform::WritePiece& write) {
  if (!write(MemberStart(field::kKernings) + "[")) return false;
  for (std::size_t i = 0; i < kernings.size(); ++i) {
    const KerningPair& pair = kernings[i];
    const std::string object = Object({{field::kFirst, Number(pair.first)},
                                       {field::kSecond, Number(pair.second)},
                                       {field::kAmount, Number(pair.amount)}});
    if (!write((i == 0 ? "\n" : ",\n") + object)) return false;
  }
  // No comma follows, because this is the object's last member; an empty list closes on the same
  // line as its bracket.
  return write(kernings.empty() ? "]\n" : "\n]\n");
}

}  // namespace

std::string BMFontJsonFileName(const std::string& basePath) { return basePath + ".json"; }

// Page names are quoted without a check of their encoding here; WriteCheckedForm calls this after
// CheckBMFont has looked at them, with the face name already adapted.
bool WriteBMFontJson(const CharacterTable& characters, const std::vector<KerningPair>& kernings, const BMFontInfo& info,
                     const std::string& faceName, const platform::WritePiece& write) {
  std::string head = "{" + MemberStart(field::kPages) + PagesArray(info.pageFiles) + ",\n";
  if (!write(head) || !WriteChars(characters, info, write)) return false;
  std::string middle = MemberStart(field::kInfo) + InfoObject(info, faceName) + ",\n" + MemberStart(field::kCommon) +
                       CommonObject(info) + ",\n";
  const GlyphModeFacts facts = FactsOf(info.style);
  // A null fieldType marks a bake that is no distance field; testing it first also keeps Quoted
  // from building a string from a null pointer.
  if (facts.fieldType != nullptr) {
    middle +=
        MemberStart(field::kDistanceField) +
        Object({{field::kFieldType, Quoted(facts.fieldType)}, {field::kDistanceRange, Number(facts.fieldRange)}}) +
        ",\n";
  }
  return write(middle) && WriteKernings(kernings, write) && write("}\n");
}

}  // namespace zep
