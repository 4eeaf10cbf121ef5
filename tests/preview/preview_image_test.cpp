#include "preview/preview_image.h"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/png_file.h"
#include "tests/support/temp_directory.h"

namespace zep {
namespace {

using Rgb = std::array<int, 3>;
using Point = std::pair<std::int64_t, std::int64_t>;  // x, y
using Picture = std::map<Point, Rgb>;                 // every pixel that is not background

constexpr Rgb kWhite{255, 255, 255};
constexpr std::uint32_t kPageWidth = 64;
constexpr std::uint32_t kPageHeight = 32;
// Baseline of line i at 8 + 5 + 7i; a character the bake lacks steps 9 / 2 = 4.
constexpr PreviewMetrics kMetrics{5, 7, 9};

CharacterInfo Glyph(char32_t code, std::uint32_t width, std::uint32_t height, std::int32_t bearingX,
                    std::int32_t bearingY, std::uint32_t advance) {
  CharacterInfo record;
  record.code = code;
  record.width = width;
  record.height = height;
  record.bearingX = bearingX;
  record.bearingY = bearingY;
  record.advance = advance;
  return record;
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A bake made in memory: pages of white with alpha 100, the glyph bitmaps on
// them opaque unless given otherwise, so that a rectangle cut out one pixel
// off shows gray. Counts the decoding of each page.
class Bake {
 public:
  // Places the bitmap of `record` on `page`, one pixel after the previous one.
  CharacterInfo& Add(CharacterInfo record, std::uint32_t page = 0, std::vector<std::uint8_t> alpha = {}) {
    record.texturePage = page;
    record.textureX = nextX_[page];
    record.textureY = 1;
    nextX_[page] += record.width + 1;
    if (record.width > 0 && record.height > 0) Paint(record, alpha);
    return characters_[record.code] = record;
  }

  PreviewResult Draw(const std::string& text, const std::vector<KerningPair>& kerning = {},
                     const PreviewMetrics& metrics = kMetrics, const GlyphStyle& style = {}) {
    return DrawPreview(
        Bytes(text), characters_, kerning, metrics,
        [this](std::uint32_t page, RgbaImage& image) {
          ++loads[page];
          const auto found = pages.find(page);
          if (found == pages.end()) return false;
          image = found->second;
          return true;
        },
        style);
  }

  std::map<std::uint32_t, int> loads;
  std::map<std::uint32_t, RgbaImage> pages;

 private:
  void Paint(const CharacterInfo& record, const std::vector<std::uint8_t>& alpha) {
    RgbaImage& page = pages[record.texturePage];
    if (page.pixels.empty()) {
      page.width = kPageWidth;
      page.height = kPageHeight;
      page.pixels.assign(std::size_t{kPageWidth} * kPageHeight * 4, 255);
      for (std::size_t at = 3; at < page.pixels.size(); at += 4) page.pixels[at] = 100;
    }
    for (std::uint32_t y = 0; y < record.height; ++y) {
      for (std::uint32_t x = 0; x < record.width; ++x) {
        const std::size_t at = ((record.textureY + y) * kPageWidth + record.textureX + x) * 4 + 3;
        page.pixels.at(at) = alpha.empty() ? 255 : alpha.at(y * record.width + x);
      }
    }
  }

  CharacterTable characters_;
  std::map<std::uint32_t, std::uint32_t> nextX_;
};

Picture PictureOf(const RgbImage& image) {
  Picture picture;
  EXPECT_EQ(image.pixels.size(), std::size_t{image.width} * image.height * 3);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* pixel = &image.pixels[(std::size_t{y} * image.width + x) * 3];
      const Rgb rgb{pixel[0], pixel[1], pixel[2]};
      if (rgb != Rgb{24, 24, 32}) picture[{x, y}] = rgb;
    }
  }
  return picture;
}

struct Box {
  std::int64_t x, y, width, height;
};

Picture WhiteBoxes(std::initializer_list<Box> boxes) {
  Picture picture;
  for (const Box& box : boxes) {
    for (std::int64_t y = box.y; y < box.y + box.height; ++y) {
      for (std::int64_t x = box.x; x < box.x + box.width; ++x) picture[{x, y}] = kWhite;
    }
  }
  return picture;
}

// A: 2 x 3 sitting on the baseline one pixel right of the pen, advance 4.
// B: 3 x 2 starting left of the pen and floating above the baseline.
// C: 1 x 4 reaching two pixels below the baseline.
class PreviewPlacement : public ::testing::Test {
 protected:
  void SetUp() override {
    bake.Add(Glyph('A', 2, 3, 1, 3, 4), 0);
    bake.Add(Glyph('B', 3, 2, -1, 5, 3), 1);
    bake.Add(Glyph('C', 1, 4, 0, 2, 2), 0);
  }
  Bake bake;
};

TEST_F(PreviewPlacement, BearingsBaselinesAdvancesKerningAndMissingCharacters) {
  const std::vector<KerningPair> kerning = {
      {'A', 'B', -1}, {'A', 'B', 10},  // given twice: the first counts
      {'B', 'C', 50},                  // B ends one line and C starts the next: not a pair
      {'x', 'C', 7},                   // x is not in the bake, so it does not kern
      {'C', 'A', 3},
  };
  const PreviewResult result = bake.Draw("AB\r\nx\tC\nCA\n", kerning);
  ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn);
  EXPECT_EQ(result.missingCharacters, std::vector<std::uint32_t>{'x'});
  // Three lines, the widest (CA) reaching 2 + 3 + 4 = 9 pixels from its pen start.
  EXPECT_EQ(result.image.width, 8 + 9 + 8u);
  EXPECT_EQ(result.image.height, 8 + 3 * 7 + 8u);
  EXPECT_EQ(PictureOf(result.image), WhiteBoxes({
                                         {9, 10, 2, 3},   // A: pen 8, baseline 13
                                         {10, 8, 3, 2},   // B: pen 8 + 4 - 1
                                         {12, 18, 1, 4},  // C after x's 4: pen 12, baseline 20
                                         {8, 25, 1, 4},   // C: pen 8, baseline 27
                                         {14, 24, 2, 3},  // A: pen 8 + 2 + 3
                                     }));
}

TEST_F(PreviewPlacement, CanvasSize) {
  bake.Add(Glyph('D', 3, 1, 0, 1, 1), 1);  // reaches past its advance
  bake.Add(Glyph(' ', 0, 0, 0, 0, 3), 7);  // an empty bitmap on a page that cannot be read
  struct Case {
    std::string text;
    std::uint32_t width;
    std::uint32_t height;
  };
  const Case cases[] = {
      {"A", 16 + 4, 16 + 7},          {"A\n", 16 + 4, 16 + 7},  // a final line end starts no line
      {"A\r\n\r\n", 16 + 4, 16 + 14},                           // an empty line does
      {"\nA", 16 + 4, 16 + 14},       {"A\rA\nA", 16 + 4, 16 + 21},
      {"D", 16 + 3, 16 + 7},                                  // the glyph's right edge, not the pen
      {"AD", 16 + 7, 16 + 7},         {"x", 16 + 4, 16 + 7},  // a missing character's step
      {"xAx", 16 + 12, 16 + 7},       {"A A", 16 + 11, 16 + 7},
      {"AAAA\nA", 16 + 16, 16 + 14},  {"A\tA", 16 + 8, 16 + 7},
  };
  for (const Case& test : cases) {
    const PreviewResult result = bake.Draw(test.text);
    ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn) << test.text;
    EXPECT_EQ(result.image.width, test.width) << test.text;
    EXPECT_EQ(result.image.height, test.height) << test.text;
  }
  EXPECT_EQ(bake.loads.count(7), 0u);
}

TEST_F(PreviewPlacement, GlyphsPastTheCanvasEdgesAreClipped) {
  bake.Add(Glyph('E', 2, 30, 0, 15, 3), 2);  // from 15 above the baseline to far below the canvas
  const PreviewResult result = bake.Draw("AAE", {{'A', 'A', -14}});
  ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn);
  // The first A reaches furthest: 1 + 2 pixels. The second starts one pixel
  // left of the canvas, E two pixels above it.
  EXPECT_EQ(result.image.width, 16 + 3u);
  EXPECT_EQ(result.image.height, 16 + 7u);
  EXPECT_EQ(PictureOf(result.image), WhiteBoxes({{9, 10, 2, 3}, {0, 10, 1, 3}, {2, 0, 2, 23}}));
}

// The style of a distance field bake of `spread`, as the settings make it.
GlyphStyle FieldStyle(std::int32_t spread) {
  ConvertSettings settings;
  settings.distanceField = DistanceField::SDF;
  settings.distanceFieldSpread = spread;
  return GlyphStyleOf(settings);
}

// A distance field, spread 4: 255 is 4 pixels inside the outline, 0 is 4
// outside. At the baked size an engine draws coverage 0.5 + distance; four
// times larger, 0.5 + 4 x distance of the field sampled between pixels.
TEST(PreviewDistanceField, DrawnAsAnEngineDoesAndAgainFourTimesLarger) {
  const GlyphStyle field = FieldStyle(4);
  // A 4 x 4 field: a 2 x 2 inside (255) amid outside (0).
  const std::vector<std::uint8_t> values = {0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0};
  Bake bake;
  bake.Add(Glyph('A', 4, 4, 0, 4, 5), 0, values);
  const PreviewResult plain = bake.Draw("A");
  const PreviewResult result = bake.Draw("A", {}, kMetrics, field);
  ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn);
  const RgbImage& image = result.image;
  ASSERT_EQ(image.width, plain.image.width * 4);
  ASSERT_EQ(image.height, plain.image.height * 5);

  // At the baked size: white inside, nothing outside. The glyph's top left
  // corner is at the margin, (8, 8 + ascender - bearingY).
  const Picture picture = PictureOf(image);
  Picture top;
  for (const auto& [point, rgb] : picture) {
    if (point.second < static_cast<std::int64_t>(plain.image.height)) top[point] = rgb;
  }
  EXPECT_EQ(top, WhiteBoxes({{9, 10, 2, 2}}));

  // Four times larger below, within the field's 16 x 16 pixels: 0.5 + 4 x 4
  // x (value - 127.5) / 127.5 is full coverage from a little past half way
  // from 0 to 255, so the white block is the inside's 8 x 8 pixels with its
  // corners rounded off by the bilinear sampling, and partial pixels at its
  // rim.
  const std::int64_t left = 4 * 8;
  const std::int64_t top4 = plain.image.height + 4 * 9;
  std::int64_t whiteCount = 0;
  for (const auto& [point, rgb] : picture) {
    if (point.second < static_cast<std::int64_t>(plain.image.height)) continue;
    EXPECT_GE(point.first, left) << point.first;
    EXPECT_LT(point.first, left + 16) << point.first;
    EXPECT_GE(point.second, top4) << point.second;
    EXPECT_LT(point.second, top4 + 16) << point.second;
    whiteCount += rgb == kWhite;
  }
  EXPECT_EQ(picture.count({left + 7, top4 + 7}), 1u);
  EXPECT_EQ(picture.at({left + 7, top4 + 7}), kWhite);
  EXPECT_EQ(picture.count({left + 1, top4 + 1}), 0u);  // near the field's outer pixel centres: outside
  EXPECT_GE(whiteCount, 8 * 8 - 4);
  EXPECT_LE(whiteCount, 8 * 8);
}

// A long line: the copy four times larger is cut so that the whole image
// keeps to the preview's limits of side and pixel count.
TEST(PreviewDistanceField, TheLargerCopyIsCutToThePreviewLimits) {
  const GlyphStyle field = FieldStyle(4);
  Bake bake;
  bake.Add(Glyph('A', 2, 2, 0, 2, 5), 0, {255, 255, 255, 255});
  const std::string line(3000, 'A');  // 15,016 pixels wide at the baked size
  const PreviewResult result = bake.Draw(line + "\n" + line + "\n", {}, kMetrics, field);
  ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn);
  EXPECT_EQ(result.image.width, kMaxPreviewSide);
  EXPECT_LE(std::uint64_t{result.image.width} * result.image.height, kMaxPreviewPixels);
  EXPECT_GT(result.image.height, 30u);  // the first copy and part of the larger one
}

// A multi-channel field is drawn from the median of red, green and blue:
// here red says inside everywhere and alpha is opaque, green and blue hold
// a 2 x 2 inside. Below the text come copies 4 and 8 times larger (and for
// MTSDF its alpha at both again).
TEST(PreviewDistanceField, AMultiChannelFieldIsDrawnFromTheMedianAndAlsoEightTimesLarger) {
  const std::vector<std::uint8_t> field = {0, 0, 0, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 0, 0, 0};
  struct Case {
    DistanceField type;
    std::uint32_t heights;  // the stacked copies' heights, in heights of the text at the baked size
  };
  for (const Case test : {Case{DistanceField::MSDF, 1 + 4 + 8}, Case{DistanceField::MTSDF, 1 + 4 + 8 + 4 + 8}}) {
    ConvertSettings settings;
    settings.distanceField = test.type;
    Bake bake;
    const CharacterInfo record = bake.Add(Glyph('A', 4, 4, 0, 4, 5), 0);
    RgbaImage& page = bake.pages[0];
    for (std::uint32_t y = 0; y < 4; ++y) {
      for (std::uint32_t x = 0; x < 4; ++x) {
        std::uint8_t* pixel = &page.pixels[((record.textureY + y) * page.width + record.textureX + x) * 4];
        pixel[0] = 255;
        pixel[1] = pixel[2] = field[y * 4 + x];
        pixel[3] = test.type == DistanceField::MSDF ? 255 : field[y * 4 + x];
      }
    }
    const PreviewResult plain = bake.Draw("A");
    const PreviewResult result = bake.Draw("A", {}, kMetrics, GlyphStyleOf(settings));
    ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn);
    EXPECT_EQ(result.image.width, plain.image.width * 8);
    EXPECT_EQ(result.image.height, plain.image.height * test.heights);
    Picture top;
    for (const auto& [point, rgb] : PictureOf(result.image)) {
      if (point.second < static_cast<std::int64_t>(plain.image.height)) top[point] = rgb;
    }
    EXPECT_EQ(top, WhiteBoxes({{9, 10, 2, 2}}));
  }
}

TEST(PreviewCompositing, WhiteOverTheBackgroundRoundsToNearestInDrawingOrder) {
  Bake bake;
  bake.Add(Glyph('G', 5, 1, 0, 1, 6), 0, {0, 1, 128, 254, 255});
  bake.Add(Glyph('O', 1, 1, 0, 1, 0), 1, {128});  // no advance: drawn twice in one place
  bake.Add(Glyph('P', 2, 1, -1, 1, 2), 1, {255, 128});
  // G, then O and O at pen 6, then P one pixel left of the pen over the O's.
  const PreviewResult result = bake.Draw("GOOP");
  ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn);
  const Picture expected = {
      // alpha 0 leaves (24, 24, 32)
      {{9, 12}, {25, 25, 33}},      // alpha 1
      {{10, 12}, {140, 140, 144}},  // alpha 128
      {{11, 12}, {254, 254, 254}},  // alpha 254
      {{12, 12}, {255, 255, 255}},  // alpha 255
      {{13, 12}, {255, 255, 255}},  // P's opaque pixel
      {{14, 12}, {227, 227, 228}},  // alpha 128 three times: 140, 198, 227 (red and green)
  };
  EXPECT_EQ(PictureOf(result.image), expected);
}

TEST(PreviewLimits, CanvasBeyondTheLimitsFailsWhereTheTextPassesThem) {
  struct Case {
    std::string text;
    std::uint32_t advance;
    std::uint32_t lineHeight;
    PreviewOutcome outcome;
    std::uint64_t line;
  };
  const std::string manyLines = [] {
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "W\n";
    return text;
  }();
  const Case cases[] = {
      {"W", 16368, 1, PreviewOutcome::Drawn, 0},  // exactly 16384 wide
      {"W", 16369, 1, PreviewOutcome::CanvasTooLarge, 1},
      {"WW\nW", 16369, 1, PreviewOutcome::CanvasTooLarge, 1},
      {"\nWW", 8200, 1, PreviewOutcome::CanvasTooLarge, 2},
      {std::string(1000000, 'W'), 1000, 1, PreviewOutcome::CanvasTooLarge, 1},
      {"W", 1, 16368, PreviewOutcome::Drawn, 0},  // exactly 16384 high
      {"W", 1, 16369, PreviewOutcome::CanvasTooLarge, 1},
      {manyLines, 1, 7, PreviewOutcome::CanvasTooLarge, 2339},           // 16 + 2339 x 7 passes 16384
      {"W", 16000, 2100, PreviewOutcome::CanvasTooLarge, 1},             // 16016 x 2116 pixels pass 32 Mi
      {"W\nW\nW\nW\n", 16000, 1000, PreviewOutcome::CanvasTooLarge, 3},  // 16016 x 3016
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text.substr(0, 10));
    Bake bake;
    bake.Add(Glyph('W', 0, 0, 0, 0, test.advance));
    const PreviewResult result = bake.Draw(test.text, {}, {5, test.lineHeight, 9});
    EXPECT_EQ(result.status.outcome, test.outcome);
    EXPECT_EQ(result.status.line, test.line);
    if (test.outcome != PreviewOutcome::Drawn) {
      EXPECT_TRUE(result.image.pixels.empty());
    }
  }
}

// A mark without advance piles up on one spot of a 20 x 23 canvas (460
// pixels): its 4 x 4 bitmap may be drawn 64 x 460 / 16 = 1840 times, not
// once more, and past that nothing is drawn and no page is decoded.
TEST(PreviewLimits, GlyphsPiledPastSixtyFourLayersOfTheCanvasAreNotDrawn) {
  for (const std::size_t marks : {std::size_t{1840}, std::size_t{1841}}) {
    SCOPED_TRACE(marks);
    Bake bake;
    bake.Add(Glyph('M', 4, 4, 0, 4, 0));
    const PreviewResult result = bake.Draw(std::string(marks, 'M'));
    EXPECT_EQ(result.canvasWidth, 20u);
    EXPECT_EQ(result.canvasHeight, 23u);
    if (marks == 1840) {
      EXPECT_EQ(result.status.outcome, PreviewOutcome::Drawn);
      EXPECT_EQ(PictureOf(result.image), WhiteBoxes({{8, 9, 4, 4}}));
    } else {
      EXPECT_EQ(result.status.outcome, PreviewOutcome::TooMuchDrawing);
      EXPECT_TRUE(result.image.pixels.empty());
      EXPECT_TRUE(bake.loads.empty());
    }
  }
}

// The pairs the preview kerns: characters the bake holds side by side on a
// line, a tab (skipped) between them or not; a line end, a character the
// bake lacks and a fault of the text part them. Each once, sorted.
TEST(PreviewKerning, AdjacentPairsAreThoseTheLayoutKerns) {
  CharacterTable bake;
  for (const char32_t code : {U'A', U'B', U'C'}) bake[code] = Glyph(code, 1, 1, 0, 1, 2);
  using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  EXPECT_EQ(AdjacentPairs(Bytes("AB\nBA\tC xA\r\nA\rCA AB"), bake),
            (Pairs{{'A', 'B'}, {'A', 'C'}, {'B', 'A'}, {'C', 'A'}}));
  EXPECT_EQ(AdjacentPairs(Bytes("AB\x80"
                                "BC"),
                          bake),
            (Pairs{{'A', 'B'}}));
  EXPECT_EQ(AdjacentPairs(Bytes(""), bake), Pairs{});
}

TEST(PreviewInput, BadAndEmptyTextsDrawNothing) {
  struct Case {
    std::string bytes;
    PreviewOutcome outcome;
    std::uint32_t code;
    std::uint64_t line;
    std::uint64_t byteOffset;
  };
  using namespace std::string_literals;
  const Case cases[] = {
      {"AB\n\x80", PreviewOutcome::InvalidCode, 0x80, 2, 3},
      {"\xFF\xFE"
       "A\0\n\0B"s,
       PreviewOutcome::InvalidCode, 0, 2, 6},              // truncated UTF-16
      {"A\0B\0"s, PreviewOutcome::NulCharacter, 0, 1, 1},  // UTF-16 without its mark
      {"", PreviewOutcome::EmptyText, 0, 0, 0},
      {"\xEF\xBB\xBF", PreviewOutcome::EmptyText, 0, 0, 0},
      {"\r\n\t\n", PreviewOutcome::EmptyText, 0, 0, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.bytes);
    Bake bake;
    bake.Add(Glyph('A', 2, 3, 1, 3, 4));
    const PreviewResult result = bake.Draw(test.bytes);
    EXPECT_EQ(result.status.outcome, test.outcome);
    EXPECT_EQ(result.status.code, test.code);
    EXPECT_EQ(result.status.line, test.line);
    EXPECT_EQ(result.status.byteOffset, test.byteOffset);
    EXPECT_TRUE(result.image.pixels.empty());
    EXPECT_TRUE(bake.loads.empty());
  }
}

TEST(PreviewPages, EachNeededPageIsDecodedOnceAndNoOther) {
  Bake bake;
  bake.Add(Glyph('A', 2, 3, 1, 3, 4), 0);
  bake.Add(Glyph('B', 3, 2, -1, 5, 3), 2);
  bake.Add(Glyph('C', 1, 4, 0, 2, 2), 1);
  bake.Add(Glyph(' ', 0, 0, 0, 0, 3), 3);  // drawn from no page at all
  const PreviewResult result = bake.Draw("BAyAB\n xBzy\nAB");
  ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn);
  EXPECT_EQ(bake.loads, (std::map<std::uint32_t, int>{{0, 1}, {2, 1}}));
  EXPECT_EQ(result.missingCharacters, (std::vector<std::uint32_t>{'y', 'x', 'z'}));
}

TEST(PreviewPages, PageFaultsNameThePage) {
  Bake bake;
  bake.Add(Glyph('A', 2, 3, 1, 3, 4), 0);
  bake.Add(Glyph('B', 3, 2, -1, 5, 3), 2);
  bake.Add(Glyph('C', 1, 4, 0, 2, 2), 4).textureX = kPageWidth;  // one pixel past the edge of its page

  bake.pages.erase(2);
  PreviewResult result = bake.Draw("xAB");
  EXPECT_EQ(result.status.outcome, PreviewOutcome::PageUnreadable);
  EXPECT_EQ(result.status.page, 2u);
  EXPECT_EQ(result.missingCharacters, std::vector<std::uint32_t>{'x'});
  EXPECT_TRUE(result.image.pixels.empty());

  bake.pages[2] = bake.pages[0];
  bake.pages[2].pixels.pop_back();  // fewer pixels than its size says
  result = bake.Draw("AB");
  EXPECT_EQ(result.status.outcome, PreviewOutcome::PageUnreadable);
  EXPECT_EQ(result.status.page, 2u);

  result = bake.Draw("AC");
  EXPECT_EQ(result.status.outcome, PreviewOutcome::GlyphOutsidePage);
  EXPECT_EQ(result.status.code, std::uint32_t{'C'});
  EXPECT_EQ(result.status.page, 4u);
}

TEST(PreviewFile, NameAndOpaqueRgbPng) {
  EXPECT_EQ(PreviewFileName("out/ui"), "out/ui_preview.png");
  EXPECT_EQ(PreviewFileName("./font"), "./font_preview.png");

  Bake bake;
  bake.Add(Glyph('G', 5, 1, 0, 1, 6), 0, {0, 1, 128, 254, 255});
  PreviewResult result = bake.Draw("G\nG");
  ASSERT_EQ(result.status.outcome, PreviewOutcome::Drawn);
  const std::vector<std::uint8_t> pixels = result.image.pixels;
  testing::TempDirectory directory;
  const std::string path = directory.File("font_preview.png");
  platform::OutputSet outputs;
  ASSERT_TRUE(WritePreviewFile(outputs, std::move(result.image), path));
  ASSERT_TRUE(outputs.Publish());
  const testing::DecodedPng png = testing::DecodePngAsStored(path);
  ASSERT_TRUE(png.ok);
  EXPECT_EQ(png.storedFormat, static_cast<std::uint32_t>(PNG_FORMAT_RGB));
  EXPECT_EQ(png.width, 16 + 6u);
  EXPECT_EQ(png.height, 16 + 14u);
  EXPECT_EQ(png.pixels, pixels);

  RgbImage shortImage{2, 2, std::vector<std::uint8_t>(11, 0)};
  EXPECT_FALSE(WritePreviewFile(outputs, RgbImage{}, directory.File("empty.png")));
  EXPECT_FALSE(WritePreviewFile(outputs, shortImage, directory.File("short.png")));
  ASSERT_TRUE(outputs.Publish());
  EXPECT_FALSE(std::filesystem::exists(directory.File("empty.png")));
  EXPECT_FALSE(std::filesystem::exists(directory.File("short.png")));
}

}  // namespace
}  // namespace zep
