// AtlasJSON = Yes: the atlas layout read back by a reader written from the
// format's public description (msdf-atlas-gen's JSON: "atlas", "metrics",
// "glyphs" with planeBounds in ems from the pen on the baseline, y up, and
// atlasBounds in the atlas's pixels, y from its bottom, "kerning"), a line of
// text drawn from it alone and held against FreeType's own drawing, and the
// refusal of a bake over several pages.

#include <ft2build.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include FT_FREETYPE_H

#include "tests/support/png_file.h"
#include "tests/support/preview_composer.h"
#include "tests/support/reference_face.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

// Bakes small texts with the real tool in temporary directories and checks the JSON layout it
// writes beside the page image. A test writes the text and the configuration, makes the output
// folder, runs the tool, and only then reads the results. ReadAtlas turns the JSON into an
// AtlasLayout, from which DrawFromAtlas copies glyph rectangles out of the decoded page onto a
// Canvas. DrawWithFreeType fills a second Canvas from the same left edge and baseline, so the two
// can be compared byte for byte. The other tests check a distance field's numbers and a refused
// bake.
struct Bounds {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
};

struct AtlasGlyph {
  double advance = 0;
  std::optional<Bounds> plane;  // both or neither: a glyph that draws nothing has none
  std::optional<Bounds> atlas;
};

struct AtlasLayout {
  std::string type;
  // Stays 0 when the JSON has no such key, which ReadAtlas accepts.
  double distanceRange = 0;
  double size = 0;  // pixels per em
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string yOrigin;
  double emSize = 0;
  double lineHeight = 0;
  double ascender = 0;
  double descender = 0;
  double underlineY = 0;
  double underlineThickness = 0;
  std::map<std::uint32_t, AtlasGlyph> glyphs;
  // Keyed by the left character, then the right: the pair (A, V) says nothing about (V, A).
  std::map<std::pair<std::uint32_t, std::uint32_t>, double> kerning;  // ems
};

// A missing or non-numeric value fails the test but returns 0, so the reading goes on and reports
// further faults. The isObject check comes first because indexing a const value that is neither an
// object nor null is an error in JsonCpp.
double NumberOf(const Json::Value& object, const char* key) {
  EXPECT_TRUE(object.isObject() && object[key].isNumeric()) << "no number " << key;
  return object.isObject() && object[key].isNumeric() ? object[key].asDouble() : 0;
}

Bounds BoundsOf(const Json::Value& object) {
  return {NumberOf(object, "left"), NumberOf(object, "bottom"), NumberOf(object, "right"), NumberOf(object, "top")};
}

// Fills the layout field by field without stopping at a fault. Each problem is recorded as a test
// failure, and the field keeps 0 or stays empty.
AtlasLayout ReadAtlas(const std::string& path) {
  AtlasLayout layout;
  const Json::Value root = testing::ParseJson(ReadFileBytes(path));
  const Json::Value& atlas = root["atlas"];
  layout.type = atlas["type"].asString();
  // Asked for only when present, since NumberOf would count its absence as a failure.
  if (atlas.isMember("distanceRange")) layout.distanceRange = NumberOf(atlas, "distanceRange");
  layout.size = NumberOf(atlas, "size");
  layout.width = static_cast<std::uint32_t>(NumberOf(atlas, "width"));
  layout.height = static_cast<std::uint32_t>(NumberOf(atlas, "height"));
  layout.yOrigin = atlas["yOrigin"].asString();
  const Json::Value& metrics = root["metrics"];
  layout.emSize = NumberOf(metrics, "emSize");
  layout.lineHeight = NumberOf(metrics, "lineHeight");
  layout.ascender = NumberOf(metrics, "ascender");
  layout.descender = NumberOf(metrics, "descender");
  layout.underlineY = NumberOf(metrics, "underlineY");
  layout.underlineThickness = NumberOf(metrics, "underlineThickness");
  EXPECT_TRUE(root["glyphs"].isArray());
  for (const Json::Value& glyph : root["glyphs"]) {
    AtlasGlyph& read = layout.glyphs[static_cast<std::uint32_t>(NumberOf(glyph, "unicode"))];
    read.advance = NumberOf(glyph, "advance");
    // The two boxes are read separately below, so a glyph with just one fails here and is then
    // left undrawn by DrawFromAtlas.
    EXPECT_EQ(glyph.isMember("planeBounds"), glyph.isMember("atlasBounds"));
    if (glyph.isMember("planeBounds")) read.plane = BoundsOf(glyph["planeBounds"]);
    if (glyph.isMember("atlasBounds")) read.atlas = BoundsOf(glyph["atlasBounds"]);
  }
  EXPECT_TRUE(root["kerning"].isArray());
  for (const Json::Value& pair : root["kerning"]) {
    layout.kerning[{static_cast<std::uint32_t>(NumberOf(pair, "unicode1")),
                    static_cast<std::uint32_t>(NumberOf(pair, "unicode2"))}] = NumberOf(pair, "advance");
  }
  return layout;
}

// One channel of coverage, rows from the top.
struct Canvas {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> alpha;
  // Pixels off the canvas are dropped; the signed coordinates are tested before the casts, which
  // would turn -1 into a huge index. Keeping the greater value matters where glyph boxes overlap,
  // as in a kerned "AV": the empty edge of the second box must not wipe ink of the first. It also
  // makes the result independent of the drawing order.
  void Put(long x, long y, std::uint8_t value) {
    if (x < 0 || y < 0 || x >= static_cast<long>(width) || y >= static_cast<long>(height)) return;
    std::uint8_t& at = alpha[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
    at = std::max(at, value);
  }
};

Canvas BlankCanvas(std::uint32_t width, std::uint32_t height) {
  return {width, height, std::vector<std::uint8_t>(std::size_t{width} * height, 0)};
}

// Rounds to the nearest pixel: 0.34375 em at 32 pixels per em is 11.
long Pixels(double ems, double size) { return std::lround(ems * size); }

// The line as a renderer of the layout draws it at the atlas's size: the pen
// from `left` on the baseline at `baseline`, each glyph's atlas rectangle put
// on its plane quad, the pen moved by the advance and the kerning.
Canvas DrawFromAtlas(const AtlasLayout& layout, const testing::DecodedPng& page, const std::u32string& text, long left,
                     long baseline, std::uint32_t width, std::uint32_t height) {
  Canvas canvas = BlankCanvas(width, height);
  double pen = 0;  // ems
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0) {
      // Kerning moves the pen before the right-hand glyph of the pair is placed; a pair not listed
      // leaves it alone.
      const auto kern = layout.kerning.find({text[i - 1], text[i]});
      if (kern != layout.kerning.end()) pen += kern->second;
    }
    const auto found = layout.glyphs.find(text[i]);
    if (found == layout.glyphs.end()) {
      ADD_FAILURE() << "no glyph for U+" << std::hex << static_cast<std::uint32_t>(text[i]);
      continue;
    }
    const AtlasGlyph& glyph = found->second;
    if (glyph.plane && glyph.atlas) {
      // The pen stays in ems and is rounded only here, together with the bearing, so rounding
      // errors do not add up along the line. With left 8, a pen of 0.6875 and a plane left of
      // 0.0625 at size 32, x0 is 8 + 24 = 32.
      const long x0 = left + Pixels(pen + glyph.plane->left, layout.size);
      const long y0 = baseline - Pixels(glyph.plane->top, layout.size);
      const long sourceLeft = std::lround(glyph.atlas->left);
      // On a page 256 pixels high, a top of 250 is row 6 of the image.
      const long sourceTop = static_cast<long>(layout.height) - std::lround(glyph.atlas->top);  // y from the bottom
      const long columns = std::lround(glyph.atlas->right - glyph.atlas->left);
      const long rows = std::lround(glyph.atlas->top - glyph.atlas->bottom);
      // The atlas rectangle and the plane quad must have the same size in pixels, because the loop
      // below copies one to one and does not scale.
      EXPECT_EQ(columns, Pixels(glyph.plane->right - glyph.plane->left, layout.size));
      EXPECT_EQ(rows, Pixels(glyph.plane->top - glyph.plane->bottom, layout.size));
      for (long row = 0; row < rows; ++row) {
        for (long column = 0; column < columns; ++column) {
          // Index of the pixel's alpha: four bytes a pixel, alpha the last of them. An index past
          // the end of the image is drawn as 0 below.
          const std::size_t at =
              (static_cast<std::size_t>(sourceTop + row) * page.width + static_cast<std::size_t>(sourceLeft + column)) *
                  4 +
              3;
          canvas.Put(x0 + column, y0 + row, at < page.pixels.size() ? page.pixels[at] : 0);
        }
      }
    }
    // Also done for a glyph without boxes: a space draws nothing but still moves the pen.
    pen += glyph.advance;
  }
  return canvas;
}

// The same line as FreeType draws it: each glyph rendered at `size` pixels,
// placed at its bitmap's left and top, the pen moved by the hinted advance
// and the font's kerning rounded to pixels.
Canvas DrawWithFreeType(const std::string& fontPath, FT_UInt size, const std::u32string& text, long left, long baseline,
                        std::uint32_t width, std::uint32_t height) {
  Canvas canvas = BlankCanvas(width, height);
  const testing::ReferenceFace font = testing::OpenReferenceFace(fontPath, size);
  // Borrowed from `font`, which must live as long as it is used.
  const FT_Face face = font.face.get();
  if (face == nullptr) {
    ADD_FAILURE() << "FreeType cannot open " << fontPath;
    return canvas;
  }
  long pen = left;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0) {
      const FT_Pos units = testing::LegacyKerningUnits(face, text[i - 1], text[i]);
      // Computed in floating point, as integer division would cut towards zero. With 2048 units
      // per em, -131 units at 32 pixels are -2.05, so the pen moves back 2.
      pen += std::lround(static_cast<double>(units) * size / face->units_per_EM);
    }
    // A character the font lacks does not fail here, since FreeType loads glyph 0 for it;
    // DrawFromAtlas reports a missing glyph itself.
    if (FT_Load_Char(face, text[i], FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0) {
      ADD_FAILURE() << "FreeType cannot render U+" << std::hex << static_cast<std::uint32_t>(text[i]);
      continue;
    }
    // The slot belongs to the face and is overwritten by the next load, so its bitmap is copied
    // within this step.
    const FT_GlyphSlot slot = face->glyph;
    for (unsigned row = 0; row < slot->bitmap.rows; ++row) {
      for (unsigned column = 0; column < slot->bitmap.width; ++column) {
        // bitmap_top counts upwards from the baseline while canvas rows count downwards, hence the
        // subtraction. Rows are pitch bytes apart, which may be more than the width.
        canvas.Put(pen + slot->bitmap_left + column, baseline - slot->bitmap_top + row,
                   slot->bitmap.buffer[row * slot->bitmap.pitch + column]);
      }
    }
    // Advances are in 64ths of a pixel: 1408 is 22 pixels.
    pen += slot->advance.x >> 6;
  }
  return canvas;
}

// The paths are relative, so the tool must run in the directory that holds line.txt and an
// existing out folder. `extra` is appended as whole lines, each with its own line feed.
std::string BakeConfig(const std::string& font, const std::string& extra) {
  return "FontPath = " + font + "\nOutputPath = out\nFontSize = 32\nTextFiles = line.txt\nAtlasJSON = Yes\n" + extra;
}

TEST(AtlasJsonRun, ALineDrawnFromTheLayoutIsFreeTypesOwn) {
  struct Case {
    const char* name;
    std::string font;
    // The same text as `text`, in the form written to the file; the drawing functions walk `text`,
    // so the two must be changed together.
    std::string utf8;
    std::u32string text;
    // Whether the layout must list kerning pairs; without them the list must be empty.
    bool kerned;
  };
  const Case cases[] = {
      {"DejaVu Sans, kerned", testing::kDejaVuSans, "AVATAR To Wa, jumpy quartz!", U"AVATAR To Wa, jumpy quartz!",
       true},
      {"IPAGothic", testing::kIpaGothic, "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\xA8\xE3\x81\x8B\xE3\x81\xAA",
       U"\u6F22\u5B57\u3068\u304B\u306A", false},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.name);
    TempDirectory directory;
    fs::create_directories(directory.File("out"));
    directory.Write("line.txt", one.utf8 + "\n");
    directory.Write("run.config", BakeConfig(one.font, "PageSize = FitSquare\n"));
    const ToolRun run = RunTool({"run.config"}, {}, directory.Path());
    // The files read next exist only after a good run. A failure here leaves the whole test, so
    // later cases do not run.
    ASSERT_EQ(run.exitStatus, 0) << run.error;
    const AtlasLayout layout = ReadAtlas(directory.File("out/font_atlas.json"));
    const testing::DecodedPng page = testing::DecodePngAsRgba(directory.File("out/font_00.png"));
    ASSERT_TRUE(page.ok);
    EXPECT_EQ(layout.type, "softmask");
    EXPECT_EQ(layout.yOrigin, "bottom");
    EXPECT_EQ(layout.size, 32);
    EXPECT_EQ(layout.emSize, 1);
    EXPECT_EQ(layout.width, page.width);
    EXPECT_EQ(layout.height, page.height);
    EXPECT_EQ(layout.kerning.empty(), !one.kerned);

    const testing::ReferenceFace font = testing::OpenReferenceFace(one.font, 32);
    ASSERT_NE(font.face, nullptr);
    const FT_Face face = font.face.get();
    const double unitsPerEm = face->units_per_EM;
    // FreeType's size metrics are in 64ths of a pixel. Whole pixels divided by 32 are exact in
    // binary (30 / 32 = 0.9375), so no tolerance is needed.
    EXPECT_EQ(layout.ascender, static_cast<double>(face->size->metrics.ascender >> 6) / 32);
    EXPECT_EQ(layout.descender, static_cast<double>(face->size->metrics.descender >> 6) / 32);
    EXPECT_EQ(layout.lineHeight, static_cast<double>(face->size->metrics.height >> 6) / 32);
    // The underline comes from the font's own units and is not rounded to pixels, unlike the three
    // metrics above.
    EXPECT_EQ(layout.underlineY, face->underline_position / unitsPerEm);
    EXPECT_EQ(layout.underlineThickness, face->underline_thickness / unitsPerEm);

    // Leaves 8 rows above the ascender: an ascender of 30 pixels puts the baseline at row 38 of
    // the canvas's 64.
    const long baseline = 8 + (face->size->metrics.ascender >> 6);
    const Canvas drawn = DrawFromAtlas(layout, page, one.text, 8, baseline, 1000, 64);
    const Canvas expected = DrawWithFreeType(one.font, 32, one.text, 8, baseline, 1000, 64);
    std::size_t inked = 0;
    for (const std::uint8_t value : expected.alpha) inked += value > 0 ? 1 : 0;
    // Two blank canvases would also be equal, so this makes sure there is a real line to compare.
    EXPECT_GT(inked, 500u);
    EXPECT_TRUE(drawn.alpha == expected.alpha) << "the line drawn from the atlas differs from FreeType's";
  }
}

TEST(AtlasJsonRun, ADistanceFieldSaysItsRange) {
  TempDirectory directory;
  fs::create_directories(directory.File("out"));
  directory.Write("line.txt", "Field\n");
  directory.Write("run.config", BakeConfig(testing::kDejaVuSans,
                                           "PageSize = FitSquare\nDistanceField = SDF\nDistanceFieldSpread = 6\n"));
  const ToolRun run = RunTool({"run.config"}, {}, directory.Path());
  ASSERT_EQ(run.exitStatus, 0) << run.error;
  const AtlasLayout layout = ReadAtlas(directory.File("out/font_atlas.json"));
  EXPECT_EQ(layout.type, "sdf");
  // The range covers both sides of the outline: twice the spread of 6.
  EXPECT_EQ(layout.distanceRange, 12);
  // The field's border is part of every glyph's quad: "F" reaches the spread
  // (6 pixels) left of its outline's box.
  ASSERT_TRUE(layout.glyphs.at('F').plane.has_value());
  const testing::ReferenceFace font = testing::OpenReferenceFace(testing::kDejaVuSans, 32);
  ASSERT_NE(font.face, nullptr);
  // Loaded without hinting, because the expected edge is worked out from the unhinted outline.
  ASSERT_EQ(FT_Load_Char(font.face.get(), 'F', FT_LOAD_NO_HINTING), 0);
  // The shift rounds down to a whole pixel: a bearing of 201 is 3.14 pixels and gives 3, so the
  // quad would start at 3 - 6 = -3.
  const double outlineLeft = static_cast<double>(font.face->glyph->metrics.horiBearingX >> 6);
  EXPECT_EQ(layout.glyphs.at('F').plane->left * 32, outlineLeft - 6);
}

TEST(AtlasJsonRun, ABakeOverSeveralPagesIsRefusedNamingTheKeys) {
  struct Case {
    const char* language;
    const char* error;
  };
  const Case cases[] = {
      {"en_US.UTF-8",
       "Error: AtlasJSON = Yes writes the layout of one atlas, but the bake fills 3 pages. Let it fit one page: "
       "PageSize = FitSquare (with a MaxPageSize that holds it), or a larger PalletWidth and PalletHeight.\n"
       "Error: Failed to convert.\n"},
      {"ja_JP.UTF-8",
       "Error: AtlasJSON = Yesは1枚のアトラスの配置を書き出しますが，この出力は3ページになります．"
       "PageSize = FitSquare（全体が収まるMaxPageSizeと共に）か，より大きなPalletWidthとPalletHeightを指定して"
       "1ページに収めてください．\n"
       "Error: コンバートに失敗しました．\n"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.language);
    TempDirectory directory;
    fs::create_directories(directory.File("out"));
    directory.Write("line.txt", "A\n");
    // The text is one letter, but the ASCII set is added by default, and at 32 pixels that does
    // not fit one page of 128 by 128.
    directory.Write("run.config", BakeConfig(testing::kDejaVuSans, "PalletWidth = 128\nPalletHeight = 128\n"));
    // LANG selects the language of the messages.
    const ToolRun run = RunTool({"run.config"}, {{"LANG", one.language}}, directory.Path());
    EXPECT_EQ(run.exitStatus, 1);
    // Compares the whole of standard error, so an extra warning would fail the test too.
    EXPECT_EQ(run.error, one.error);
    // A refused bake must leave no page or metrics file behind.
    EXPECT_TRUE(testing::FilesIn(directory.File("out")).empty());
  }
}

}  // namespace
}  // namespace zep
