#include "metrics/json_metrics.h"

#include <json/json.h>

#include <charconv>
#include <vector>

#include "glyphs/glyph_mode_facts.h"

namespace zep {
namespace {

// The document is written as it is built, one character object at a time,
// so its size never has to be held in memory. The layout is the one jsoncpp's
// default stream writer gives the same tree: tab indentation, keys in byte
// order, "key" : value, and the opening brace or bracket of a nested value on
// a line of its own.

void AppendNumber(std::string& text, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof(digits), value).ptr;
  text.append(digits, end);
}

void AppendMember(std::string& text, const char* indent, const char* key, std::int64_t value, bool last = false) {
  text += indent;
  text += '"';
  text += key;
  text += "\" : ";
  AppendNumber(text, value);
  text += last ? "\n" : ",\n";
}

// Quoted by jsoncpp itself, so the escapes (\u for non-ASCII, controls, quote
// and backslash) are exactly those of its writer.
void AppendMember(std::string& text, const char* indent, const char* key, const std::string& value) {
  text += indent;
  text += '"';
  text += key;
  text += "\" : ";
  text += Json::writeString(Json::StreamWriterBuilder(), Json::Value(value));
  text += ",\n";
}

void AppendBooleanMember(std::string& text, const char* indent, const char* key, bool value) {
  text += indent;
  text += '"';
  text += key;
  text += value ? "\" : true,\n" : "\" : false,\n";
}

// `colourBake`: the bake holds colour glyphs, and every character says
// whether it is one.
void AppendCharacterObject(std::string& text, std::uint32_t code, const CharacterInfo& info, bool colourBake) {
  constexpr const char* kIndent = "\t\t\t\t";
  text += "\t\t\t{\n";
  AppendMember(text, kIndent, "advance", info.advance);
  AppendMember(text, kIndent, "bearingX", info.bearingX);
  AppendMember(text, kIndent, "bearingY", info.bearingY);
  AppendMember(text, kIndent, "code", code);
  if (colourBake) AppendBooleanMember(text, kIndent, "color", info.colour);
  AppendMember(text, kIndent, "height", info.height);
  AppendMember(text, kIndent, "textureHeight", info.textureHeight);
  AppendMember(text, kIndent, "texturePage", info.texturePage);
  AppendMember(text, kIndent, "textureWidth", info.textureWidth);
  AppendMember(text, kIndent, "textureX", info.textureX);
  AppendMember(text, kIndent, "textureY", info.textureY);
  AppendMember(text, kIndent, "useCount", info.useCount);
  AppendMember(text, kIndent, "width", info.width, true);
  text += "\t\t\t}";
}

// A member whose value is an array of numbers, laid out as jsoncpp's stream
// writer lays out such an array: "[" on a line of its own below the key, one
// number a line, "]" on a line of its own.
void AppendNumberArray(std::string& text, const char* indent, const char* key,
                       const std::vector<std::uint32_t>& values) {
  text += indent;
  text += '"';
  text += key;
  text += "\" : ";
  if (values.empty()) {
    text += "[],\n";
    return;
  }
  text += "\n";
  text += indent;
  text += "[\n";
  for (std::size_t i = 0; i < values.size(); ++i) {
    text += indent;
    text += '\t';
    AppendNumber(text, values[i]);
    text += i + 1 < values.size() ? ",\n" : "\n";
  }
  text += indent;
  text += "],\n";
}

void AppendPageSizes(std::string& text, const char* indent, const std::vector<PageDimensions>& pages,
                     std::uint32_t PageDimensions::*side, const char* key) {
  std::vector<std::uint32_t> values;
  values.reserve(pages.size());
  for (const PageDimensions& page : pages) values.push_back(page.*side);
  AppendNumberArray(text, indent, key, values);
}

// Only in a bake of distance fields: what the pages' alpha holds.
std::string DistanceFieldObject(const GlyphModeFacts& facts) {
  std::string text = "\t\t\t\"distanceField\" : \n\t\t\t{\n";
  AppendMember(text, "\t\t\t\t", "spread", facts.fieldSpread);
  text += "\t\t\t\t\"type\" : \"" + std::string(facts.fieldType) + "\"\n\t\t\t},\n";
  return text;
}

// Sizes are written as unsigned numbers, as the readers of the file expect.
// The members that only some settings add fall into the byte order of keys
// like the others.
std::string FontInfoObject(const FontSummary& font) {
  constexpr const char* kIndent = "\t\t\t";
  std::string text = "\t\t\"fontInfo\" : \n\t\t{\n";
  AppendMember(text, kIndent, "alignmentSize", static_cast<std::uint32_t>(font.alignmentSize));
  if (font.style.premultiplied) AppendMember(text, kIndent, "alphaMode", std::string("premultiplied"));
  if (font.extended) AppendMember(text, kIndent, "ascender", font.extended->ascender);
  if (!font.colourPages.empty()) AppendNumberArray(text, kIndent, "colorPages", font.colourPages);
  if (font.extended) AppendMember(text, kIndent, "descender", font.extended->descender);
  const GlyphModeFacts facts = FactsOf(font.style);
  if (facts.fieldType != nullptr) text += DistanceFieldObject(facts);
  AppendMember(text, kIndent, "familyName", font.familyName);
  if (font.extended) AppendMember(text, kIndent, "lineHeight", font.extended->lineHeight);
  AppendMember(text, kIndent, "maxHeight", font.maxHeight);
  if (font.pageSizes) {
    AppendPageSizes(text, kIndent, *font.pageSizes, &PageDimensions::height, "pageHeight");
    AppendPageSizes(text, kIndent, *font.pageSizes, &PageDimensions::width, "pageWidth");
  }
  AppendMember(text, kIndent, "size", static_cast<std::uint32_t>(font.fontSize));
  AppendMember(text, kIndent, "styleName", font.styleName);
  AppendMember(text, kIndent, "texturePageCount", font.texturePageCount, true);
  text += "\t\t}\n";
  return text;
}

// The extended metrics' pairs, a member of the document's top level after
// "fontMetrics"; an empty array when the font kerns none of the characters.
bool WriteKerningArray(const std::vector<KerningPair>& pairs, const platform::WritePiece& write) {
  if (pairs.empty()) return write("\t\"kerning\" : []\n");
  if (!write("\t\"kerning\" : \n\t[\n")) return false;
  constexpr const char* kIndent = "\t\t\t";
  std::string piece;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    piece = "\t\t{\n";
    AppendMember(piece, kIndent, "amount", pairs[i].amount);
    AppendMember(piece, kIndent, "first", pairs[i].first);
    AppendMember(piece, kIndent, "second", pairs[i].second, true);
    piece += i + 1 < pairs.size() ? "\t\t},\n" : "\t\t}\n";
    if (!write(piece)) return false;
  }
  return write("\t]\n");
}

bool WriteCharacterArray(const CharacterTable& characters, bool colourBake, const platform::WritePiece& write) {
  // An empty array, not a missing key, so a reader finds the member it expects.
  if (characters.empty()) return write("\t\t\"characterInfo\" : [],\n");
  if (!write("\t\t\"characterInfo\" : \n\t\t[\n")) return false;
  std::string piece;
  std::size_t remaining = characters.size();
  for (const auto& [code, info] : characters) {
    piece.clear();
    AppendCharacterObject(piece, code, info, colourBake);
    piece += --remaining == 0 ? "\n" : ",\n";
    if (!write(piece)) return false;
  }
  return write("\t\t],\n");
}

}  // namespace

std::string JsonMetricsFileName(const std::string& basePath) { return basePath + "_metrics.json"; }

bool WriteJsonMetrics(const CharacterTable& characters, const FontSummary& font, const platform::WritePiece& write) {
  if (!write("{\n\t\"fontMetrics\" : \n\t{\n") || !WriteCharacterArray(characters, !font.colourPages.empty(), write) ||
      !write(FontInfoObject(font))) {
    return false;
  }
  if (!font.extended) return write("\t}\n}");
  return write("\t},\n") && WriteKerningArray(font.extended->kerning, write) && write("}");
}

std::string FormatJsonMetrics(const CharacterTable& characters, const FontSummary& font) {
  std::string document;
  WriteJsonMetrics(characters, font, [&document](std::string_view piece) {
    document.append(piece);
    return true;
  });
  return document;
}

bool WriteJsonMetricsFile(platform::OutputSet& outputs, const std::string& path, const CharacterTable& characters,
                          const FontSummary& font) {
  return outputs.WritePieces(
      path, [&](const platform::WritePiece& write) { return WriteJsonMetrics(characters, font, write); });
}

}  // namespace zep
