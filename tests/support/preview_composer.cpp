/*
 * Builds the image a preview ought to be from a metrics JSON file and decoded page PNGs, for tests
 * to compare against. ComposePreview reads the records into a table, turns the lines into a list
 * of stamps, sizes and fills the canvas, then blends each stamp in from its page. Layout has to
 * finish first, because the canvas width is the widest line's reach. Input that cannot be parsed
 * or decoded, and glyphs outside their page, become gtest failures and leave ok false.
 */
#include "tests/support/preview_composer.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "tests/support/png_file.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"

namespace zep::testing {
namespace {

constexpr int kMargin = 8;

// One glyph to draw: its record and the canvas position of its top left pixel.
struct Stamp {
  // Points into the character table given to LayOutLine, so that table must stay alive and
  // unchanged until the last stamp is drawn.
  const CharacterInfo* record;
  long long left;
  long long top;
};

// The order of the two characters matters: a pair stored as (A, V) does not match V followed by A.
long long KerningOf(const std::vector<KerningPair>& pairs, char32_t left, char32_t right) {
  for (const KerningPair& pair : pairs) {
    if (pair.first == left && pair.second == right) return pair.amount;
  }
  return 0;
}

// The line without the codes the preview skips.
std::u32string Visible(const std::u32string& line) {
  std::u32string visible;
  for (char32_t c : line) {
    if (c >= 0x20) visible += c;
  }
  return visible;
}

// Lays out one line; returns how far it reaches right of its pen start.
long long LayOutLine(const CharacterTable& characters, const PreviewRequest& request, const std::u32string& line,
                     long long baseline, std::vector<Stamp>& stamps) {
  long long pen = 0;
  long long reach = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto found = characters.find(line[i]);
    if (found == characters.end()) {
      // Integer division: a font size of 15 moves the pen by 7. No kerning is added after such a
      // character.
      pen += request.fontSize / 2;
    } else {
      const CharacterInfo& r = found->second;
      stamps.push_back({&r, kMargin + pen + r.bearingX, baseline - r.bearingY});
      // A glyph may stick out past its advance: with pen 20, bearingX 1, width 12 and advance 10
      // it reaches 33, while the pen stops at 30. Taking the pen into account as well, below, lets
      // a trailing space widen the line.
      reach = std::max(reach, pen + r.bearingX + static_cast<long long>(r.width));
      pen += r.advance;
      if (i + 1 < line.size()) pen += KerningOf(request.kerning, line[i], line[i + 1]);
    }
    reach = std::max(reach, pen);
  }
  return reach;
}

// The page's colour (white for a text glyph) over the canvas by its alpha.
std::uint8_t Blend(std::uint8_t below, std::uint8_t colour, std::uint8_t alpha) {
  // The two weights add up to 1, so the result stays within 0 to 255. White at alpha 128 over 24
  // gives 11.95 + 128, rounded to 140.
  return static_cast<std::uint8_t>(std::lround(below * (255.0 - alpha) / 255.0 + colour * (alpha / 255.0)));
}

bool StampGlyph(const Stamp& stamp, const DecodedPng& page, ComposedPreview& canvas) {
  const CharacterInfo& r = *stamp.record;
  // Checked before any pixel is read, since the loops below index the page without further tests.
  if (r.textureX + r.width > page.width || r.textureY + r.height > page.height) {
    ADD_FAILURE() << "U+" << std::hex << r.code << " lies outside its page";
    return false;
  }
  for (std::uint32_t y = 0; y < r.height; ++y) {
    for (std::uint32_t x = 0; x < r.width; ++x) {
      const long long canvasX = stamp.left + x;
      const long long canvasY = stamp.top + y;
      // Clips pixel by pixel: a negative bearing can put part of a glyph left of or above the
      // canvas.
      if (canvasX < 0 || canvasY < 0 || canvasX >= canvas.width || canvasY >= canvas.height) continue;
      // Four bytes per page pixel, three per canvas pixel. On a page 256 wide, a glyph at (4, 2)
      // starts at byte (2 × 256 + 4) × 4 = 2064.
      const std::uint8_t* stored = &page.pixels[((r.textureY + y) * std::size_t{page.width} + r.textureX + x) * 4];
      std::uint8_t* pixel = &canvas.pixels[(canvasY * canvas.width + canvasX) * 3];
      for (int channel = 0; channel < 3; ++channel) pixel[channel] = Blend(pixel[channel], stored[channel], stored[3]);
    }
  }
  return true;
}

}  // namespace

// A key absent from the entry reads as 0, because jsoncpp hands back null for it; a negative
// number in an unsigned field is a jsoncpp error instead.
CharacterInfo CharacterFromJson(const Json::Value& entry) {
  CharacterInfo r;
  r.code = entry["code"].asUInt();
  r.width = entry["width"].asUInt();
  r.height = entry["height"].asUInt();
  r.advance = entry["advance"].asUInt();
  r.bearingX = entry["bearingX"].asInt();
  r.bearingY = entry["bearingY"].asInt();
  r.useCount = entry["useCount"].asUInt();
  r.textureX = entry["textureX"].asUInt();
  r.textureY = entry["textureY"].asUInt();
  r.textureWidth = entry["textureWidth"].asUInt();
  r.textureHeight = entry["textureHeight"].asUInt();
  r.texturePage = entry["texturePage"].asUInt();
  return r;
}

Json::Value ParseJson(const std::string& text) {
  Json::Value root;
  std::string errors;
  const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors)) {
    ADD_FAILURE() << errors;
    return Json::Value();
  }
  return root;
}

CharacterTable CharactersFromJsonFile(const std::string& path) {
  // Adds the path to a failure reported by ParseJson, which sees only the text.
  SCOPED_TRACE(path);
  const Json::Value root = ParseJson(ReadFileBytes(path));
  CharacterTable characters;
  for (const Json::Value& entry : root["fontMetrics"]["characterInfo"]) {
    const CharacterInfo record = CharacterFromJson(entry);
    // When a code occurs twice, the later entry replaces the earlier one.
    characters[record.code] = record;
  }
  return characters;
}

ComposedPreview ComposePreview(const std::string& metricsPath, const std::string& pageBase,
                               const PreviewRequest& request) {
  ComposedPreview canvas;
  const CharacterTable characters = CharactersFromJsonFile(metricsPath);
  if (characters.empty()) return canvas;

  std::vector<Stamp> stamps;
  long long widest = 0;
  for (std::size_t i = 0; i < request.lines.size(); ++i) {
    const long long baseline = kMargin + request.base + static_cast<long long>(i) * request.lineHeight;
    widest = std::max(widest, LayOutLine(characters, request, Visible(request.lines[i]), baseline, stamps));
  }
  canvas.width = static_cast<std::uint32_t>(2 * kMargin + widest);
  canvas.height = static_cast<std::uint32_t>(2 * kMargin + request.lines.size() * request.lineHeight);
  for (std::size_t i = 0; i < std::size_t{canvas.width} * canvas.height; ++i) {
    // The background must hold exactly three values, or the pixel rows would no longer match width
    // and height.
    canvas.pixels.insert(canvas.pixels.end(), request.background.begin(), request.background.end());
  }

  std::map<std::uint32_t, DecodedPng> pages;
  for (const Stamp& stamp : stamps) {
    const std::uint32_t page = stamp.record->texturePage;
    // Decodes each page once, on the first stamp that needs it; pages without a stamp are not
    // opened.
    if (pages.count(page) == 0) pages[page] = DecodePngAsRgba(PageFileName(pageBase, page));
    if (!pages[page].ok) {
      ADD_FAILURE() << "cannot decode " << PageFileName(pageBase, page);
      return canvas;
    }
    if (!StampGlyph(stamp, pages[page], canvas)) return canvas;
  }
  canvas.ok = true;
  return canvas;
}

}  // namespace zep::testing
