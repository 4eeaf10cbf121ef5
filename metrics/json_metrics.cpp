#include "metrics/json_metrics.h"

#include <json/json.h>

#include <charconv>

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

void AppendCharacterObject(std::string& text, std::uint32_t code, const CharacterInfo& info) {
  constexpr const char* kIndent = "\t\t\t\t";
  text += "\t\t\t{\n";
  AppendMember(text, kIndent, "advance", info.advance);
  AppendMember(text, kIndent, "bearingX", info.bearingX);
  AppendMember(text, kIndent, "bearingY", info.bearingY);
  AppendMember(text, kIndent, "code", code);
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

// Only in a bake of distance fields: what the pages' alpha holds.
std::string DistanceFieldObject(const GlyphStyle& style) {
  std::string text = "\t\t\t\"distanceField\" : \n\t\t\t{\n";
  AppendMember(text, "\t\t\t\t", "spread", style.spread);
  text += "\t\t\t\t\"type\" : \"sdf\"\n\t\t\t},\n";
  return text;
}

// Sizes are written as unsigned numbers, as the readers of the file expect.
std::string FontInfoObject(const FontSummary& font) {
  constexpr const char* kIndent = "\t\t\t";
  std::string text = "\t\t\"fontInfo\" : \n\t\t{\n";
  AppendMember(text, kIndent, "alignmentSize", static_cast<std::uint32_t>(font.alignmentSize));
  if (font.style.rendering == GlyphRendering::DistanceField) text += DistanceFieldObject(font.style);
  AppendMember(text, kIndent, "familyName", font.familyName);
  AppendMember(text, kIndent, "maxHeight", font.maxHeight);
  AppendMember(text, kIndent, "size", static_cast<std::uint32_t>(font.fontSize));
  AppendMember(text, kIndent, "styleName", font.styleName);
  AppendMember(text, kIndent, "texturePageCount", font.texturePageCount, true);
  text += "\t\t}\n";
  return text;
}

bool WriteCharacterArray(const CharacterTable& characters, const platform::WritePiece& write) {
  if (characters.empty()) return true;  // no empty array: the key is left out
  if (!write("\t\t\"characterInfo\" : \n\t\t[\n")) return false;
  std::string piece;
  std::size_t remaining = characters.size();
  for (const auto& [code, info] : characters) {
    piece.clear();
    AppendCharacterObject(piece, code, info);
    piece += --remaining == 0 ? "\n" : ",\n";
    if (!write(piece)) return false;
  }
  return write("\t\t],\n");
}

}  // namespace

std::string JsonMetricsFileName(const std::string& basePath) { return basePath + "_metrics.json"; }

bool WriteJsonMetrics(const CharacterTable& characters, const FontSummary& font, const platform::WritePiece& write) {
  return write("{\n\t\"fontMetrics\" : \n\t{\n") && WriteCharacterArray(characters, write) &&
         write(FontInfoObject(font)) && write("\t}\n}");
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
