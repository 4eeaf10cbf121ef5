/*
 * Writes a bake's metrics as a single JSON object, handed to the output set piece by piece. The
 * head with the atlas and metrics objects goes first, then one piece per glyph and one per kerning
 * pair, and the first refused piece ends the run with false. Pixel lengths become ems through one
 * shared factor, while page rectangles stay in pixels and are only flipped to count from the
 * bottom.
 */
#include "metrics/atlas_json.h"

#include <charconv>
#include <string_view>

namespace zep {
namespace {

// The shortest text that reads back as the same double.
std::string Number(double value) {
  if (value == 0) return "0";  // never "-0"
  // The shortest form of a double needs at most 24 characters, so the buffer cannot run out.
  // to_chars adds no NUL, hence the string is built from the end pointer, and it ignores the
  // locale, so the decimal sign stays a point.
  char digits[32];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string Whole(std::int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign.
  char digits[24];
  return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// With a font size of 32, perPixel is 0.03125 and an advance of 20 pixels becomes 0.625 ems.
struct Ems {
  double perPixel;
  double operator()(std::int64_t pixels) const { return static_cast<double>(pixels) * perPixel; }
};

std::string Bounds(double left, double bottom, double right, double top) {
  return "{\"left\":" + Number(left) + ",\"bottom\":" + Number(bottom) + ",\"right\":" + Number(right) +
         ",\"top\":" + Number(top) + "}";
}

// The type goes in without escaping, so it must hold no quote or backslash. A distance range of 0
// leaves its key out altogether.
std::string AtlasObject(const AtlasFacts& facts) {
  std::string text = "{\"type\":\"" + facts.type + "\"";
  if (facts.distanceRange > 0) text += ",\"distanceRange\":" + Whole(facts.distanceRange);
  return text + ",\"size\":" + Whole(facts.fontSize) + ",\"width\":" + Whole(facts.width) +
         ",\"height\":" + Whole(facts.height) + ",\"yOrigin\":\"bottom\"}";
}

// The underline values are in ems already and must not be scaled again.
std::string MetricsObject(const AtlasFacts& facts, const Ems& ems) {
  return "{\"emSize\":1,\"lineHeight\":" + Number(ems(facts.lineHeight)) +
         ",\"ascender\":" + Number(ems(facts.ascender)) + ",\"descender\":" + Number(ems(facts.descender)) +
         ",\"underlineY\":" + Number(facts.underlineY) + ",\"underlineThickness\":" + Number(facts.underlineThickness) +
         "}";
}

std::string GlyphObject(const CharacterInfo& character, const AtlasFacts& facts, const Ems& ems) {
  std::string text = "{\"unicode\":" + Whole(character.code) + ",\"advance\":" + Number(ems(character.advance));
  // A character without area, such as a space, gets only its code and advance.
  if (character.width > 0 && character.height > 0) {
    const std::int64_t left = character.bearingX;
    const std::int64_t top = character.bearingY;
    // The bottom edge is the top minus the height in signed arithmetic: a top of 10 and a height
    // of 14 give -4, below the baseline.
    text += ",\"planeBounds\":" + Bounds(ems(left), ems(top - std::int64_t{character.height}),
                                         ems(left + std::int64_t{character.width}), ems(top));
    // textureY counts down from the page's top. On a page 256 high, a glyph at textureY 10 with
    // height 20 gets top 246 and bottom 226.
    const std::int64_t pageTop = std::int64_t{facts.height} - character.textureY;
    text += ",\"atlasBounds\":" + Bounds(character.textureX, pageTop - character.height,
                                         std::int64_t{character.textureX} + character.width, pageTop);
  }
  return text + "}";
}

bool WriteAtlas(const CharacterTable& characters, const std::vector<KerningPair>& kerning, const AtlasFacts& facts,
                const platform::WritePiece& write) {
  // The font size must not be 0, as the factor would be infinite and JSON has no such number.
  const Ems ems{1.0 / facts.fontSize};
  if (!write("{\"atlas\":" + AtlasObject(facts) + ",\n\"metrics\":" + MetricsObject(facts, ems) + ",\n\"glyphs\":[")) {
    return false;
  }
  // The separator goes before each item and gains its comma after the first, so no comma trails
  // and an empty table still gives a valid array.
  const char* separator = "\n";
  for (const auto& entry : characters) {
    if (!write(separator + GlyphObject(entry.second, facts, ems))) return false;
    separator = ",\n";
  }
  if (!write("],\n\"kerning\":[")) return false;
  separator = "\n";
  for (const KerningPair& pair : kerning) {
    if (!write(std::string(separator) + "{\"unicode1\":" + Whole(pair.first) + ",\"unicode2\":" + Whole(pair.second) +
               ",\"advance\":" + Number(ems(pair.amount)) + "}")) {
      return false;
    }
    separator = ",\n";
  }
  return write("]}\n");
}

}  // namespace

std::string AtlasJsonFileName(const std::string& basePath) { return basePath + "_atlas.json"; }

bool WriteAtlasJsonFile(platform::OutputSet& outputs, const std::string& path, const CharacterTable& characters,
                        const std::vector<KerningPair>& kerning, const AtlasFacts& facts) {
  return outputs.WritePieces(
      path, [&](const platform::WritePiece& write) { return WriteAtlas(characters, kerning, facts, write); });
}

}  // namespace zep
