#include "metrics/bmfont_json.h"

#include <json/json.h>

#include <charconv>
#include <cstdint>
#include <utility>

#include "metrics/bmfont_fields.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

namespace field = bmfont_field;

// Members of one object, written in order; values are already JSON.
using Members = std::vector<std::pair<const char*, std::string>>;

std::string Number(std::int64_t value) {
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof(digits), value).ptr);
}

// Quoted by jsoncpp, so every escape is a JSON one.
std::string Quoted(const std::string& text) {
  Json::StreamWriterBuilder builder;
  builder["emitUTF8"] = true;
  return Json::writeString(builder, Json::Value(text));
}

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
std::string CharObject(std::uint32_t code, std::size_t index, const CharacterInfo& character, std::uint32_t base) {
  constexpr std::int64_t kAllChannels = 15;
  return Object({{field::kId, Number(code)},
                 {"index", Number(static_cast<std::int64_t>(index))},
                 {"char", Quoted(CharacterText(code))},
                 {field::kWidth, Number(character.width)},
                 {field::kHeight, Number(character.height)},
                 {field::kXOffset, Number(character.bearingX)},
                 {field::kYOffset, Number(static_cast<std::int64_t>(base) - character.bearingY)},
                 {field::kXAdvance, Number(character.advance)},
                 {"chnl", Number(kAllChannels)},
                 {field::kX, Number(character.textureX)},
                 {field::kY, Number(character.textureY)},
                 {field::kPage, Number(character.texturePage)}});
}

// "outline" only when the bake has one, as the other forms say it: a bake
// without one keeps the bytes it always had, which every reader takes as 0.
std::string InfoObject(const BMFontInfo& info, const std::string& faceName) {
  const GlyphBorder& padding = info.style.padding;
  Members members = {{"face", Quoted(faceName)},
                     {field::kSize, Number(info.fontSize)},
                     {"bold", Number(info.bold)},
                     {"italic", Number(info.italic)},
                     {"charset", "\"\""},
                     {"unicode", "1"},
                     {"stretchH", "100"},
                     {"smooth", Number(info.smooth)},
                     {"aa", "1"},
                     {"padding", NumberList({padding.top, padding.right, padding.bottom, padding.left})},
                     {"spacing", NumberList({std::int64_t{info.spacing[0]}, std::int64_t{info.spacing[1]}})}};
  if (info.outline > 0) members.push_back({"outline", Number(info.outline)});
  return Object(members);
}

// What each channel holds, as in the other forms.
std::string CommonObject(const BMFontInfo& info) {
  return Object({{field::kLineHeight, Number(info.lineHeight)},
                 {field::kBase, Number(info.base)},
                 {field::kScaleW, Number(info.pageWidth)},
                 {field::kScaleH, Number(info.pageHeight)},
                 {"pages", Number(static_cast<std::int64_t>(info.pageFiles.size()))},
                 {"packed", "0"},
                 {"alphaChnl", Number(info.alphaChannel)},
                 {"redChnl", Number(info.redChannel)},
                 {"greenChnl", Number(info.greenChannel)},
                 {"blueChnl", Number(info.blueChannel)}});
}

std::string PagesArray(const std::vector<std::string>& pageFiles) {
  std::string text = "[";
  for (std::size_t page = 0; page < pageFiles.size(); ++page) text += (page == 0 ? "" : ",") + Quoted(pageFiles[page]);
  return text + "]";
}

bool WriteChars(const CharacterTable& characters, std::uint32_t base, const platform::WritePiece& write) {
  if (!write("\"chars\":[")) return false;
  std::size_t index = 0;
  for (const auto& [code, character] : characters) {
    if (!write((index == 0 ? "\n" : ",\n") + CharObject(code, index, character, base))) return false;
    ++index;
  }
  return write("\n],\n");
}

bool WriteKernings(const std::vector<KerningPair>& kernings, const platform::WritePiece& write) {
  if (!write("\"kernings\":[")) return false;
  for (std::size_t i = 0; i < kernings.size(); ++i) {
    const KerningPair& pair = kernings[i];
    const std::string object = Object({{field::kFirst, Number(pair.first)},
                                       {field::kSecond, Number(pair.second)},
                                       {field::kAmount, Number(pair.amount)}});
    if (!write((i == 0 ? "\n" : ",\n") + object)) return false;
  }
  return write(kernings.empty() ? "]\n" : "\n]\n");
}

}  // namespace

std::string BMFontJsonFileName(const std::string& basePath) { return basePath + ".json"; }

bool WriteBMFontJson(const CharacterTable& characters, const std::vector<KerningPair>& kernings, const BMFontInfo& info,
                     const std::string& faceName, const platform::WritePiece& write) {
  std::string head = "{\"pages\":" + PagesArray(info.pageFiles) + ",\n";
  if (!write(head) || !WriteChars(characters, info.base, write)) return false;
  std::string middle = "\"info\":" + InfoObject(info, faceName) + ",\n\"common\":" + CommonObject(info) + ",\n";
  const std::int32_t range = DistanceRangeOf(info.style);
  if (range != 0) {
    middle += "\"distanceField\":" + Object({{"fieldType", "\"sdf\""}, {"distanceRange", Number(range)}}) + ",\n";
  }
  return write(middle) && WriteKernings(kernings, write) && write("}\n");
}

}  // namespace zep
