#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphs/character_info.h"

namespace Json {
class Value;
}

namespace zep::testing {

// An opaque RGB image, rows from the top.
struct ComposedPreview {
  bool ok = false;  // false: the metrics or a page could not be read
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;
};

// What a preview is composed from besides the bake's files.
struct PreviewRequest {
  std::vector<std::u32string> lines;  // the text, already split into lines
  std::int32_t base = 0;              // ascender, pixels
  std::int32_t lineHeight = 0;
  std::int32_t fontSize = 0;
  std::vector<KerningPair> kerning;  // the first pair given for two characters counts
  std::vector<std::uint8_t> background = {24, 24, 32};
};

// A JSON document parsed with jsoncpp; null (and a test failure) when it
// does not parse.
Json::Value ParseJson(const std::string& text);

// One entry of a JSON metrics file's "characterInfo" array, read with jsoncpp.
CharacterInfo CharacterFromJson(const Json::Value& entry);

// The character records of a JSON metrics file, read with jsoncpp; empty
// (and a test failure) when the file cannot be parsed.
CharacterTable CharactersFromJsonFile(const std::string& path);

// The preview a text should give, composed pixel by pixel from the bake's
// JSON metrics file and its pages `pageBase`_NN.png (decoded with libpng),
// written apart from the tool's own preview code: an 8 pixel margin; line i's
// baseline at 8 + base + i × lineHeight; each glyph's bitmap rectangle from
// its page's alpha, put at (pen + bearingX, baseline − bearingY) in white
// over the request's background; the pen moving by advance plus the kerning
// with the next character of the line, or by fontSize / 2 for a character the
// bake lacks; codes below U+0020 skipped.
ComposedPreview ComposePreview(const std::string& metricsPath, const std::string& pageBase,
                               const PreviewRequest& request);

}  // namespace zep::testing
