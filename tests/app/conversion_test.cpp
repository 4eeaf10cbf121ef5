// Whole conversions run through the real executable: console output, page
// files decoded back to pixels, and both metrics files.

#include <ft2build.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include FT_FREETYPE_H

#include "glyphs/character_info.h"
#include "tests/support/png_file.h"
#include "tests/support/preview_composer.h"
#include "tests/support/reference_face.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::CharacterFromJson;
using testing::DecodedPng;
using testing::DecodePngAsRgba;
using testing::FilesIn;
using testing::kDejaVuReport;
using testing::kDejaVuSans;
using testing::kIpaGothic;
using testing::kIpaGothicReport;
using testing::ParseJson;
using testing::ReadFileBytes;
using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

const char kEnglishProgress[] =
    "Collecting character data...\n"
    "Generating textures...\n"
    "Outputting metrics data...\n"
    "Succeeded.\n";

const char kJapaneseProgress[] =
    "文字情報を収集中...\n"
    "テクスチャを生成中...\n"
    "メトリクスデータを出力中...\n"
    "成功．\n";

// ---------------------------------------------------------------------------
// Running the tool

using Settings = testing::ConfigSettings;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Writes "test.config" into `directory` with one "Key = value" line each.
void WriteConfig(const TempDirectory& directory, const Settings& settings) {
  directory.Write("test.config", testing::ConfigText(settings));
}

// Writes the configuration, converts it and expects a clean run: status 0,
// the face report and the progress in `language`, nothing on standard error.
void ConvertCleanly(const TempDirectory& directory, const Settings& settings, const std::string& faceReport,
                    const std::string& language = "en_US.UTF-8") {
  WriteConfig(directory, settings);
  const ToolRun run = RunTool({"test.config"}, {{"LANG", language}}, directory.Path());
  const std::string progress = language.rfind("ja", 0) == 0 ? kJapaneseProgress : kEnglishProgress;
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, faceReport + progress);
  EXPECT_EQ(run.error, "");
}

// The page files a run of `pageCount` pages leaves.
std::set<std::string> PageNames(const std::string& base, std::uint32_t pageCount) {
  std::set<std::string> names;
  for (std::uint32_t page = 0; page < pageCount; ++page) names.insert(testing::PageFileName(base, page));
  return names;
}

// ---------------------------------------------------------------------------
// Glyphs as FreeType renders them, independent of the tool's own code

struct Glyph {
  std::uint32_t width = 0;
  std::uint32_t rows = 0;
  std::int32_t pitch = 0;
  std::uint32_t advance = 0;  // whole pixels
  std::int32_t bearingX = 0;
  std::int32_t bearingY = 0;
  std::vector<std::uint8_t> buffer;
};

// One font opened at a pixel size, rendered in one mode.
class GlyphSource {
 public:
  GlyphSource(const std::string& path, FT_UInt pixelSize, FT_Render_Mode mode)
      : font_(testing::OpenReferenceFace(path, pixelSize)), mode_(mode) {}

  bool Opened() const { return font_.face != nullptr; }
  bool Has(std::uint32_t code) const { return Opened() && FT_Get_Char_Index(font_.face.get(), code) != 0; }
  FT_Render_Mode Mode() const { return mode_; }

  Glyph Render(std::uint32_t code) const {
    Glyph glyph;
    const FT_Face face = font_.face.get();
    if (!Opened() || FT_Load_Char(face, code, FT_LOAD_DEFAULT) != 0) {
      ADD_FAILURE() << "FreeType cannot load U+" << std::hex << code;
      return glyph;
    }
    const bool hasContours = face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours > 0;
    if (FT_Render_Glyph(face->glyph, mode_) != 0) {
      ADD_FAILURE() << "FreeType cannot render U+" << std::hex << code;
      return glyph;
    }
    const FT_GlyphSlot slot = face->glyph;
    glyph.width = slot->bitmap.width;
    glyph.rows = slot->bitmap.rows;
    glyph.pitch = slot->bitmap.pitch;
    glyph.advance = static_cast<std::uint32_t>(slot->metrics.horiAdvance >> 6);
    glyph.bearingX = static_cast<std::int32_t>(slot->metrics.horiBearingX >> 6);
    glyph.bearingY = static_cast<std::int32_t>(slot->metrics.horiBearingY >> 6);
    // A monochrome bitmap with ink is drawn where FreeType placed it.
    if (mode_ == FT_RENDER_MODE_MONO && hasContours && glyph.width > 0 && glyph.rows > 0) {
      glyph.bearingX = slot->bitmap_left;
      glyph.bearingY = slot->bitmap_top;
    }
    // Rendered bitmaps run downwards: the pitch is never negative.
    const std::size_t bytes = static_cast<std::size_t>(glyph.pitch) * glyph.rows;
    glyph.buffer.assign(slot->bitmap.buffer, slot->bitmap.buffer + bytes);
    return glyph;
  }

 private:
  testing::ReferenceFace font_;
  FT_Render_Mode mode_;
};

// The smallest multiple of `alignment` strictly above `size`; `size` itself for 0.
std::uint32_t CellSize(std::uint32_t size, std::uint32_t alignment) {
  return alignment == 0 ? size : (size / alignment + 1) * alignment;
}

// A record with the metrics FreeType gives for `code` and its cell size.
CharacterInfo Measured(const GlyphSource& font, std::uint32_t code, std::uint32_t alignment) {
  const Glyph glyph = font.Render(code);
  CharacterInfo record;
  record.code = code;
  record.width = glyph.width;
  record.height = glyph.rows;
  record.advance = glyph.advance;
  record.bearingX = glyph.bearingX;
  record.bearingY = glyph.bearingY;
  record.textureWidth = CellSize(glyph.width, alignment);
  record.textureHeight = CellSize(glyph.rows, alignment);
  return record;
}

// ---------------------------------------------------------------------------
// Expected pages

using Pixels = std::vector<std::uint8_t>;

// A page as the drawing rule makes it: transparent black, and every glyph of
// `page` copied into the top left corner of its cell over its whole bitmap
// box, white with the coverage as alpha (normal mode) or opaque white where
// a bit is set and transparent black elsewhere (monochrome).
// `fontOf` gives the font of each character.
Pixels ExpectedPage(const std::function<const GlyphSource&(std::uint32_t code)>& fontOf,
                    const std::vector<CharacterInfo>& records, std::uint32_t page, std::uint32_t width,
                    std::uint32_t height) {
  Pixels pixels(std::size_t{width} * height * 4, 0);
  for (const CharacterInfo& record : records) {
    if (record.texturePage != page) continue;
    const GlyphSource& font = fontOf(record.code);
    const Glyph glyph = font.Render(record.code);
    if (record.textureX + glyph.width > width || record.textureY + glyph.rows > height) {
      ADD_FAILURE() << "glyph U+" << std::hex << record.code << " does not lie inside its page";
      continue;
    }
    for (std::uint32_t row = 0; row < glyph.rows; ++row) {
      for (std::uint32_t column = 0; column < glyph.width; ++column) {
        const std::uint8_t* line = glyph.buffer.data() + std::size_t{row} * glyph.pitch;
        std::array<std::uint8_t, 4> colour;
        if (font.Mode() == FT_RENDER_MODE_MONO) {
          const std::uint8_t value = (line[column >> 3] & (0x80 >> (column & 7))) != 0 ? 255 : 0;
          colour = {value, value, value, value};
        } else {
          colour = {255, 255, 255, line[column]};
        }
        const std::size_t at = ((std::size_t{record.textureY} + row) * width + record.textureX + column) * 4;
        std::copy(colour.begin(), colour.end(), pixels.begin() + at);
      }
    }
  }
  return pixels;
}

Pixels ExpectedPage(const GlyphSource& font, const std::vector<CharacterInfo>& records, std::uint32_t page,
                    std::uint32_t width, std::uint32_t height) {
  return ExpectedPage([&font](std::uint32_t) -> const GlyphSource& { return font; }, records, page, width, height);
}

// Decodes `path` and compares it with `expected`, naming the first pixel
// that differs rather than dumping whole pages.
void ExpectPage(const std::string& path, std::uint32_t width, std::uint32_t height, const Pixels& expected) {
  const DecodedPng png = DecodePngAsRgba(path);
  ASSERT_TRUE(png.ok) << path;
  EXPECT_EQ(png.storedFormat, static_cast<std::uint32_t>(PNG_FORMAT_RGBA)) << path;
  ASSERT_EQ(png.width, width) << path;
  ASSERT_EQ(png.height, height) << path;
  std::size_t differing = 0;
  for (std::size_t at = 0; at < expected.size(); at += 4) {
    if (std::equal(expected.begin() + at, expected.begin() + at + 4, png.pixels.begin() + at)) continue;
    if (differing++ == 0) {
      const std::size_t pixel = at / 4;
      ADD_FAILURE() << path << ": pixel (" << pixel % width << ", " << pixel / width << ") is (" << +png.pixels[at]
                    << ", " << +png.pixels[at + 1] << ", " << +png.pixels[at + 2] << ", " << +png.pixels[at + 3]
                    << "), expected (" << +expected[at] << ", " << +expected[at + 1] << ", " << +expected[at + 2]
                    << ", " << +expected[at + 3] << ")";
    }
  }
  EXPECT_EQ(differing, 0u) << path << ": differing pixels";
}

// ---------------------------------------------------------------------------
// Expected metrics files

struct FontInfo {
  std::string familyName;
  std::string styleName;
  std::uint32_t size = 0;
  std::uint32_t maxHeight = 0;
  std::uint32_t texturePageCount = 0;
  std::uint32_t alignmentSize = 0;
};

using Members = std::vector<std::pair<std::string, std::string>>;

// An object of scalar members, keys already in byte order, at `depth` tabs.
std::string JsonObject(const Members& members, int depth, bool last) {
  const std::string indent(depth, '\t');
  std::string text = indent + "{\n";
  for (std::size_t i = 0; i < members.size(); ++i) {
    text += indent + "\t\"" + members[i].first + "\" : " + members[i].second + (i + 1 < members.size() ? ",\n" : "\n");
  }
  return text + indent + (last ? "}\n" : "},\n");
}

// The metrics document for records in code order: tab indentation, keys in
// byte order, no line feed after the last brace.
std::string ExpectedJson(const std::vector<CharacterInfo>& records, const FontInfo& info) {
  using std::to_string;
  std::string text = "{\n\t\"fontMetrics\" : \n\t{\n";
  if (records.empty()) {
    text += "\t\t\"characterInfo\" : [],\n";
  } else {
    text += "\t\t\"characterInfo\" : \n\t\t[\n";
    for (std::size_t i = 0; i < records.size(); ++i) {
      const CharacterInfo& r = records[i];
      text += JsonObject({{"advance", to_string(r.advance)},
                          {"bearingX", to_string(r.bearingX)},
                          {"bearingY", to_string(r.bearingY)},
                          {"code", to_string(r.code)},
                          {"height", to_string(r.height)},
                          {"textureHeight", to_string(r.textureHeight)},
                          {"texturePage", to_string(r.texturePage)},
                          {"textureWidth", to_string(r.textureWidth)},
                          {"textureX", to_string(r.textureX)},
                          {"textureY", to_string(r.textureY)},
                          {"useCount", to_string(r.useCount)},
                          {"width", to_string(r.width)}},
                         3, i + 1 == records.size());
    }
    text += "\t\t],\n";
  }
  text += "\t\t\"fontInfo\" : \n";
  text += JsonObject({{"alignmentSize", to_string(info.alignmentSize)},
                      {"familyName", Quoted(info.familyName)},
                      {"maxHeight", to_string(info.maxHeight)},
                      {"size", to_string(info.size)},
                      {"styleName", Quoted(info.styleName)},
                      {"texturePageCount", to_string(info.texturePageCount)}},
                     2, true);
  return text + "\t}\n}";
}

void AppendLittleEndian(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(value >> shift);
}

std::string ExpectedHeader(std::uint32_t characterCount, const FontInfo& info) {
  std::string bytes;
  for (std::uint32_t field :
       {0x3BA5E2D0u, 0u, characterCount, info.size, info.maxHeight, info.texturePageCount, info.alignmentSize, 0u}) {
    AppendLittleEndian(bytes, field);
  }
  return bytes;
}

// The header, then the records (in code order) without their use counts.
std::string ExpectedBinary(const std::vector<CharacterInfo>& records, const FontInfo& info) {
  std::string bytes = ExpectedHeader(static_cast<std::uint32_t>(records.size()), info);
  for (const CharacterInfo& r : records) {
    for (std::uint32_t field : {r.code, r.width, r.height, r.advance, static_cast<std::uint32_t>(r.bearingX),
                                static_cast<std::uint32_t>(r.bearingY), r.textureX, r.textureY, r.textureWidth,
                                r.textureHeight, r.texturePage}) {
      AppendLittleEndian(bytes, field);
    }
  }
  return bytes;
}

// ---------------------------------------------------------------------------
// Reading the metrics files back

std::vector<CharacterInfo> RecordsFromJson(const Json::Value& root) {
  std::vector<CharacterInfo> records;
  for (const Json::Value& entry : root["fontMetrics"]["characterInfo"]) records.push_back(CharacterFromJson(entry));
  return records;
}

std::uint32_t LittleEndianAt(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{static_cast<std::uint8_t>(bytes[at + i])} << (8 * i);
  return value;
}

// The records of a binary metrics file; use counts stay 0.
std::vector<CharacterInfo> RecordsFromBinary(const std::string& bytes) {
  std::vector<CharacterInfo> records;
  for (std::size_t at = 32; at + 44 <= bytes.size(); at += 44) {
    std::array<std::uint32_t, 11> f;
    for (std::size_t i = 0; i < f.size(); ++i) f[i] = LittleEndianAt(bytes, at + 4 * i);
    CharacterInfo r;
    r.code = f[0], r.width = f[1], r.height = f[2], r.advance = f[3];
    r.bearingX = static_cast<std::int32_t>(f[4]), r.bearingY = static_cast<std::int32_t>(f[5]);
    r.textureX = f[6], r.textureY = f[7], r.textureWidth = f[8], r.textureHeight = f[9], r.texturePage = f[10];
    records.push_back(r);
  }
  return records;
}

// Every field but the use count, which the binary file does not carry.
std::array<std::int64_t, 11> Placed(const CharacterInfo& r) {
  return {r.code,     r.width,    r.height,       r.advance,       r.bearingX,   r.bearingY,
          r.textureX, r.textureY, r.textureWidth, r.textureHeight, r.texturePage};
}

// Metrics as FreeType gives them in each character's font (`fontOf`) and the
// cell padded by the alignment rule.
void ExpectMeasuredByFreeType(const std::function<const GlyphSource&(std::uint32_t code)>& fontOf,
                              const std::vector<CharacterInfo>& records, std::uint32_t alignment) {
  for (const CharacterInfo& record : records) {
    CharacterInfo expected = Measured(fontOf(record.code), record.code, alignment);
    expected.textureX = record.textureX;
    expected.textureY = record.textureY;
    expected.texturePage = record.texturePage;
    EXPECT_EQ(Placed(record), Placed(expected)) << "U+" << std::hex << record.code;
  }
}

void ExpectMeasuredByFreeType(const GlyphSource& font, const std::vector<CharacterInfo>& records,
                              std::uint32_t alignment) {
  ExpectMeasuredByFreeType([&font](std::uint32_t) -> const GlyphSource& { return font; }, records, alignment);
}

// Each cell ends strictly inside its page, and no two cells of a page share
// a pixel.
void ExpectCellsInsidePagesApart(const std::vector<CharacterInfo>& records, std::uint32_t pageWidth,
                                 std::uint32_t pageHeight, std::uint32_t pageCount) {
  for (const CharacterInfo& r : records) {
    EXPECT_LT(r.textureX + r.textureWidth, pageWidth) << "U+" << std::hex << r.code;
    EXPECT_LT(r.textureY + r.textureHeight, pageHeight) << "U+" << std::hex << r.code;
    EXPECT_LT(r.texturePage, pageCount) << "U+" << std::hex << r.code;
  }
  for (std::size_t i = 0; i < records.size(); ++i) {
    for (std::size_t j = i + 1; j < records.size(); ++j) {
      const CharacterInfo& a = records[i];
      const CharacterInfo& b = records[j];
      const bool apart = a.texturePage != b.texturePage || a.textureX + a.textureWidth <= b.textureX ||
                         b.textureX + b.textureWidth <= a.textureX || a.textureY + a.textureHeight <= b.textureY ||
                         b.textureY + b.textureHeight <= a.textureY;
      EXPECT_TRUE(apart) << "U+" << std::hex << a.code << " and U+" << b.code << " overlap";
    }
  }
}

// ---------------------------------------------------------------------------

// Four characters of DejaVu Sans at 32 pixels on 50 x 50 pages. In packing
// order: '.' is lowest; 'B' and 'A' are equally high and 'B' is used more;
// '|' is tallest.
TEST(Conversion, SmallRunWritesExactPagesAndMetrics) {
  TempDirectory directory;
  fs::create_directory(directory.File("pages"));
  directory.Write("chars.txt", "ABB.|");
  ConvertCleanly(directory,
                 {{"FontPath", Quoted(kDejaVuSans)},
                  {"OutputPath", "pages"},
                  {"NamePrefix", "dejavu"},
                  {"TextFiles", "chars.txt"},
                  {"AppendAsciiCharacter", "No"},
                  {"FontSize", "32"},
                  {"PalletWidth", "50"},
                  {"PalletHeight", "50"},
                  {"AlignmentSize", "2"}},
                 kDejaVuSans + ":\n" + kDejaVuReport);

  const GlyphSource font(kDejaVuSans, 32, FT_RENDER_MODE_NORMAL);
  struct Expected {
    std::uint32_t code;
    std::uint32_t cellWidth, cellHeight;
    std::uint32_t useCount, x, y, page;
  };
  const Expected placements[] = {
      {'.', 6, 6, 1, 0, 0, 0},
      {'B', 18, 24, 2, 7, 0, 0},
      // 26 + 24 would end exactly at the page's right edge: the next row,
      // one pixel below the tallest cell of the first.
      {'A', 24, 24, 1, 0, 25, 0},
      // Fits the second row's width, but 25 + 34 passes the bottom edge.
      {'|', 4, 34, 1, 0, 0, 1},
  };
  std::vector<CharacterInfo> records;
  for (const Expected& e : placements) {
    CharacterInfo record = Measured(font, e.code, 2);
    ASSERT_EQ(record.textureWidth, e.cellWidth) << e.code;
    ASSERT_EQ(record.textureHeight, e.cellHeight) << e.code;
    record.useCount = e.useCount;
    record.textureX = e.x;
    record.textureY = e.y;
    record.texturePage = e.page;
    records.push_back(record);
  }

  const std::string base = directory.File("pages/dejavu");
  EXPECT_EQ(FilesIn(directory.File("pages")),
            (std::set<std::string>{"dejavu_00.png", "dejavu_01.png", "dejavu_metrics.bin", "dejavu_metrics.json"}));
  for (std::uint32_t page = 0; page < 2; ++page) {
    ExpectPage(testing::PageFileName(base, page), 50, 50, ExpectedPage(font, records, page, 50, 50));
  }

  std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.code < b.code; });
  const std::uint32_t maxHeight = Measured(font, '|', 2).height;
  const FontInfo info{"DejaVu Sans", "Book", 32, maxHeight, 2, 2};
  EXPECT_EQ(ReadFileBytes(base + "_metrics.json"), ExpectedJson(records, info));
  EXPECT_EQ(ReadFileBytes(base + "_metrics.bin"), ExpectedBinary(records, info));
}

// ASCII, hiragana, katakana and a few hundred kanji of IPAGothic, reported in
// Japanese, filling many pages.
TEST(Conversion, LargeJapaneseSetFillsManyPagesConsistently) {
  constexpr std::uint32_t kWidth = 192, kHeight = 160, kAlignment = 4;
  const GlyphSource font(kIpaGothic, 24, FT_RENDER_MODE_NORMAL);
  ASSERT_TRUE(font.Opened());
  std::string kanji;
  std::map<std::uint32_t, std::uint32_t> uses;
  for (std::uint32_t code = 0x4E00; uses.size() < 300; ++code) {
    if (!font.Has(code)) continue;
    // Uses of 1 to 3 mix the order among glyphs of equal height.
    const std::uint32_t count = static_cast<std::uint32_t>(uses.size() % 3 + 1);
    uses[code] = count;
    for (std::uint32_t use = 0; use < count; ++use) kanji += EncodeUtf8(code);
    if (uses.size() % 25 == 0) kanji += "\n";
  }

  TempDirectory directory;
  fs::create_directory(directory.File("out"));
  directory.Write("kanji.txt", kanji);
  ConvertCleanly(directory,
                 {{"FontPath", Quoted(kIpaGothic)},
                  {"OutputPath", "out/"},
                  {"NamePrefix", "jp"},
                  {"TextFiles", "kanji.txt"},
                  {"AppendHiragana", "Yes"},
                  {"AppendKatakana", "Yes"},
                  {"FontSize", "24"},
                  {"PalletWidth", std::to_string(kWidth)},
                  {"PalletHeight", std::to_string(kHeight)},
                  {"AlignmentSize", std::to_string(kAlignment)}},
                 kIpaGothic + ":\n" + kIpaGothicReport, "ja_JP.UTF-8");

  const Json::Value root = ParseJson(ReadFileBytes(directory.File("out/jp_metrics.json")));
  const std::string binary = ReadFileBytes(directory.File("out/jp_metrics.bin"));
  const std::vector<CharacterInfo> records = RecordsFromJson(root);
  ASSERT_EQ(records.size(), 94u + 82 + 82 + 14 + uses.size());
  ASSERT_EQ(binary.size(), 32 + 44 * records.size());

  const Json::Value& info = root["fontMetrics"]["fontInfo"];
  const std::uint32_t pageCount = info["texturePageCount"].asUInt();
  EXPECT_GT(pageCount, 10u);  // page names with two and three digits
  std::set<std::string> expectedFiles = PageNames("jp", pageCount);
  expectedFiles.insert({"jp_metrics.json", "jp_metrics.bin"});
  EXPECT_EQ(FilesIn(directory.File("out")), expectedFiles);

  std::uint32_t maxHeight = 0;
  for (const CharacterInfo& r : records) maxHeight = std::max(maxHeight, r.height);
  const FontInfo fontInfo{"IPAGothic", "Regular", 24, maxHeight, pageCount, kAlignment};
  EXPECT_EQ(binary.substr(0, 32), ExpectedHeader(static_cast<std::uint32_t>(records.size()), fontInfo));
  EXPECT_EQ(info, ParseJson(ExpectedJson({}, fontInfo))["fontMetrics"]["fontInfo"]);

  const std::vector<CharacterInfo> binaryRecords = RecordsFromBinary(binary);
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(Placed(binaryRecords[i]), Placed(records[i])) << "record " << i;
    if (i > 0) {
      EXPECT_LT(records[i - 1].code, records[i].code) << "record " << i;
    }
    // Only the text file counts uses; the built-in sets never do.
    const auto counted = uses.find(records[i].code);
    EXPECT_EQ(records[i].useCount, counted != uses.end() ? counted->second : 0) << "record " << i;
  }
  ExpectMeasuredByFreeType(font, records, kAlignment);
  ExpectCellsInsidePagesApart(records, kWidth, kHeight, pageCount);
  for (std::uint32_t page = 0; page < pageCount; ++page) {
    ExpectPage(directory.File("out/" + testing::PageFileName("jp", page)), kWidth, kHeight,
               ExpectedPage(font, records, page, kWidth, kHeight));
  }
}

// The maximal-rectangles packer on a real bake, fixed pages and a fitted
// one: every cell apart from the others and inside its page, and every page
// the glyphs as FreeType renders them at those places.
TEST(Conversion, MaxRectsPagesHoldEveryGlyphApart) {
  const GlyphSource font(kIpaGothic, 24, FT_RENDER_MODE_NORMAL);
  for (const std::string pageSize : {"Fixed", "FitSquare"}) {
    SCOPED_TRACE(pageSize);
    TempDirectory directory;
    ConvertCleanly(directory,
                   {{"FontPath", Quoted(kIpaGothic)},
                    {"AppendHiragana", "Yes"},
                    {"AppendKatakana", "Yes"},
                    {"FontSize", "24"},
                    {"PalletWidth", "160"},
                    {"PalletHeight", "128"},
                    {"AlignmentSize", "2"},
                    {"PageSize", pageSize},
                    {"Packing", "MaxRects"}},
                   kIpaGothic + ":\n" + kIpaGothicReport);
    const Json::Value root = ParseJson(ReadFileBytes(directory.File("font_metrics.json")));
    const std::vector<CharacterInfo> records = RecordsFromJson(root);
    ASSERT_EQ(records.size(), 94u + 82 + 82 + 14);
    const std::uint32_t pageCount = root["fontMetrics"]["fontInfo"]["texturePageCount"].asUInt();
    EXPECT_EQ(pageCount > 1, pageSize == "Fixed");
    const DecodedPng first = DecodePngAsRgba(directory.File("font_00.png"));
    ASSERT_TRUE(first.ok);
    ExpectMeasuredByFreeType(font, records, 2);
    ExpectCellsInsidePagesApart(records, first.width, first.height, pageCount);
    for (std::uint32_t page = 0; page < pageCount; ++page) {
      ExpectPage(directory.File(testing::PageFileName("font", page)), first.width, first.height,
                 ExpectedPage(font, records, page, first.width, first.height));
    }
  }
}

// The ASCII set in monochrome: pixels are opaque white or transparent black
// and nothing else.
TEST(Conversion, MonochromePagesHoldOnlyOpaqueWhiteAndTransparentBlack) {
  constexpr std::uint32_t kWidth = 128, kHeight = 96;
  TempDirectory directory;
  ConvertCleanly(directory,
                 {{"FontPath", Quoted(kDejaVuSans)},
                  {"PixelMode", "Monochrome"},
                  {"FontSize", "16"},
                  {"PalletWidth", std::to_string(kWidth)},
                  {"PalletHeight", std::to_string(kHeight)},
                  {"AlignmentSize", "8"}},
                 kDejaVuSans + ":\n" + kDejaVuReport);

  const Json::Value root = ParseJson(ReadFileBytes(directory.File("font_metrics.json")));
  const std::vector<CharacterInfo> records = RecordsFromJson(root);
  ASSERT_EQ(records.size(), 94u);
  const std::uint32_t pageCount = root["fontMetrics"]["fontInfo"]["texturePageCount"].asUInt();
  ASSERT_GE(pageCount, 2u);

  const GlyphSource font(kDejaVuSans, 16, FT_RENDER_MODE_MONO);
  ExpectMeasuredByFreeType(font, records, 8);
  ExpectCellsInsidePagesApart(records, kWidth, kHeight, pageCount);
  std::size_t opaque = 0;
  for (const std::string& name : PageNames("font", pageCount)) {
    const DecodedPng png = DecodePngAsRgba(directory.File(name));
    for (std::size_t at = 0; at < png.pixels.size(); at += 4) {
      const auto pixel = png.pixels.begin() + at;
      const bool uniform = std::all_of(pixel, pixel + 4, [&](std::uint8_t channel) { return channel == *pixel; });
      ASSERT_TRUE(uniform && (*pixel == 0 || *pixel == 255)) << name << " pixel " << at / 4;
      opaque += *pixel == 255;
    }
  }
  EXPECT_GT(opaque, 0u);
  for (std::uint32_t page = 0; page < pageCount; ++page) {
    ExpectPage(directory.File(testing::PageFileName("font", page)), kWidth, kHeight,
               ExpectedPage(font, records, page, kWidth, kHeight));
  }
}

// Only characters the font lacks, read without warnings: one blank page and
// metrics with no character (an empty "characterInfo", which a reader expects).
TEST(Conversion, EmptyCharacterSetGivesOneBlankPageAndEmptyMetrics) {
  TempDirectory directory;
  directory.Write("kanji.txt", "漢字");
  ConvertCleanly(directory,
                 {{"FontPath", Quoted(kDejaVuSans)},
                  {"TextFiles", "!kanji.txt"},
                  {"AppendAsciiCharacter", "No"},
                  {"PalletWidth", "40"},
                  {"PalletHeight", "24"}},
                 kDejaVuSans + ":\n" + kDejaVuReport);

  EXPECT_EQ(FilesIn(directory.Path()), (std::set<std::string>{"test.config", "kanji.txt", "font_00.png",
                                                              "font_metrics.json", "font_metrics.bin"}));
  const GlyphSource font(kDejaVuSans, 32, FT_RENDER_MODE_NORMAL);
  ExpectPage(directory.File("font_00.png"), 40, 24, ExpectedPage(font, {}, 0, 40, 24));
  const FontInfo info{"DejaVu Sans", "Book", 32, 0, 1, 2};
  EXPECT_EQ(ReadFileBytes(directory.File("font_metrics.json")), ExpectedJson({}, info));
  const Json::Value root = ParseJson(ReadFileBytes(directory.File("font_metrics.json")));
  EXPECT_TRUE(root["fontMetrics"]["characterInfo"].isArray() && root["fontMetrics"]["characterInfo"].empty());
  EXPECT_EQ(ReadFileBytes(directory.File("font_metrics.bin")), ExpectedBinary({}, info));
}

TEST(Conversion, MetricsSwitchedOffStillReportsTheStepAndWritesOnlyPages) {
  TempDirectory directory;
  ConvertCleanly(directory,
                 {{"FontPath", Quoted(kDejaVuSans)},
                  {"OutputJSONMetrics", "No"},
                  {"OutputBinaryMetrics", "No"},
                  {"PalletWidth", "512"},
                  {"PalletHeight", "512"}},
                 kDejaVuSans + ":\n" + kDejaVuReport);
  // The record says which files the bake wrote, for a later bake to remove.
  EXPECT_EQ(FilesIn(directory.Path()), (std::set<std::string>{"test.config", "font_00.png", ".font.outputs"}));
}

// DejaVu Sans with IPAGothic to fall back on: the Latin letters come from
// DejaVu Sans and the kana from IPAGothic, each glyph as its own font renders
// it and measured from the same baseline, without a warning.
TEST(Conversion, AFallbackFontGivesWhatTheMainFontLacks) {
  TempDirectory directory;
  directory.Write("text.txt",
                  "Hxa\xE3\x81\x82\xE3\x82\xAB\xE3\x83\xBC");  // Hxa, hiragana a, katakana ka, long vowel mark
  const std::uint32_t kWidth = 128, kHeight = 64;
  ConvertCleanly(directory,
                 {{"FontPath", Quoted(kDejaVuSans)},
                  {"FallbackFonts", Quoted(kIpaGothic)},
                  {"TextFiles", "text.txt"},
                  {"AppendAsciiCharacter", "No"},
                  {"FontSize", "24"},
                  {"PalletWidth", std::to_string(kWidth)},
                  {"PalletHeight", std::to_string(kHeight)}},
                 kDejaVuSans + ":\n" + kDejaVuReport + " fallback: " + kIpaGothic + " (IPAGothic)\n");
  const GlyphSource dejaVu(kDejaVuSans, 24, FT_RENDER_MODE_NORMAL);
  const GlyphSource ipa(kIpaGothic, 24, FT_RENDER_MODE_NORMAL);
  auto fontOf = [&](std::uint32_t code) -> const GlyphSource& { return dejaVu.Has(code) ? dejaVu : ipa; };
  const Json::Value root = ParseJson(ReadFileBytes(directory.File("font_metrics.json")));
  const std::vector<CharacterInfo> records = RecordsFromJson(root);
  ASSERT_EQ(records.size(), 6u);
  ExpectMeasuredByFreeType(fontOf, records, 2);
  EXPECT_FALSE(dejaVu.Has(0x3042));
  EXPECT_EQ(root["fontMetrics"]["fontInfo"]["familyName"].asString(), "DejaVu Sans");
  const std::uint32_t pageCount = root["fontMetrics"]["fontInfo"]["texturePageCount"].asUInt();
  for (std::uint32_t page = 0; page < pageCount; ++page) {
    ExpectPage(directory.File(testing::PageFileName("font", page)), kWidth, kHeight,
               ExpectedPage(fontOf, records, page, kWidth, kHeight));
  }
  // A Latin capital and a katakana rest on the same line: their bottoms lie
  // within a pixel or two of the baseline both fonts are measured from.
  for (const CharacterInfo& record : records) {
    if (record.code != 'H' && record.code != 0x30AB) continue;
    EXPECT_LE(std::abs(record.bearingY - static_cast<std::int32_t>(record.height)), 2) << std::hex << record.code;
  }
}

// A fallback listed again (by another name, a link, or as the main font) is
// loaded once and bakes exactly what the list without repeats bakes; the face
// report still names every entry as found.
TEST(Conversion, AFontListedAgainBakesAsListedOnce) {
  std::map<std::string, std::string> once;
  for (const bool repeated : {false, true}) {
    SCOPED_TRACE(repeated);
    TempDirectory directory;
    directory.Write("text.txt", "Hxa\xE3\x81\x82\xE3\x82\xAB\xE3\x83\xBC");
    fs::create_symlink(kIpaGothic, directory.File("link.ttf"));
    const std::string fallbacks =
        repeated ? kDejaVuSans + ":ipag.ttf:link.ttf:" + kIpaGothic + ":ipag.ttf" : kIpaGothic;
    const std::string ipa = " fallback: " + kIpaGothic + " (IPAGothic)\n";
    ConvertCleanly(directory,
                   {{"FontPath", Quoted(kDejaVuSans)},
                    {"FallbackFonts", Quoted(fallbacks)},
                    {"TextFiles", "text.txt"},
                    {"FontSize", "24"},
                    {"Threads", "3"},
                    {"BMFontFormat", "Text"}},
                   kDejaVuSans + ":\n" + kDejaVuReport +
                       (repeated ? " fallback: " + kDejaVuSans + " (DejaVu Sans)\n" + ipa +
                                       " fallback: link.ttf (IPAGothic)\n" + ipa + ipa
                                 : ipa));
    std::map<std::string, std::string> outputs;
    for (const std::string& name : FilesIn(directory.Path())) {
      if (name != "test.config" && name != "text.txt" && name != "link.ttf") {
        outputs[name] = ReadFileBytes(directory.File(name));
      }
    }
    if (!repeated) {
      ASSERT_GE(outputs.size(), 4u);
      once = outputs;
    } else {
      EXPECT_TRUE(outputs == once);
    }
  }
}

// The width FreeType gives "A" of face `index` of `path` at `size` pixels,
// opened apart from the tool.
std::uint32_t ReferenceWidthOfA(const std::string& path, FT_Long index, FT_UInt size) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return 0;
  const FreeTypeLibrary ownedLibrary(library);
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), index, &face) != 0) return 0;
  const FreeTypeFace ownedFace(face);
  FT_Set_Pixel_Sizes(face, 0, size);
  if (FT_Load_Char(face, 'A', FT_LOAD_RENDER) != 0) return 0;
  return face->glyph->bitmap.width;
}

// A family name found through fontconfig (a configuration that knows only
// the test collection) bakes the face it resolves to, on every thread; a
// fallback's "#N" picks its own face. In face N of the collection "A" is N + 1
// bars, so each face gives it another width.
TEST(Conversion, AFamilyNameAndAFaceIndexBakeTheirFaceOnEveryThread) {
  const std::string collection = std::string(ZEP_COLLECTION_FONT_DIRECTORY) + "/faces.ttc";
  const std::string installed = std::string(ZEP_COLLECTION_FONT_DIRECTORY) + "/fontconfig-fonts/faces.ttc";
  const std::map<std::string, std::string> environment = {
      {"FONTCONFIG_FILE", std::string(ZEP_COLLECTION_FONT_DIRECTORY) + "/fonts.conf"}};
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(threads);
    TempDirectory directory;
    directory.Write("text.txt", "AB");
    WriteConfig(directory, {{"FontPath", "Zep Test Face 1"},
                            {"TextFiles", "text.txt"},
                            {"AppendAsciiCharacter", "No"},
                            {"FontSize", "40"},
                            {"Threads", threads}});
    const ToolRun run = RunTool({"test.config"}, environment, directory.Path());
    EXPECT_EQ(run.exitStatus, 0) << run.error;
    EXPECT_EQ(run.output.substr(0, run.output.find(" face_flags")),
              "Zep Test Face 1:\n file: " + installed + "\n num_faces: 3\n face_index: 1\n");
    std::vector<CharacterInfo> records = RecordsFromJson(ParseJson(ReadFileBytes(directory.File("font_metrics.json"))));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].width, ReferenceWidthOfA(installed, 1, 40));

    WriteConfig(directory, {{"FontPath", Quoted(collection)},
                            {"FaceIndex", "2"},
                            {"FallbackFonts", Quoted(kIpaGothic + ":" + collection + "#0")},
                            {"TextFiles", "text.txt"},
                            {"AppendAsciiCharacter", "No"},
                            {"FontSize", "40"},
                            {"Threads", threads}});
    const ToolRun second = RunTool({"test.config"}, environment, directory.Path());
    EXPECT_EQ(second.exitStatus, 0) << second.error;
    EXPECT_NE(second.output.find(" face_index: 2\n"), std::string::npos);
    records = RecordsFromJson(ParseJson(ReadFileBytes(directory.File("font_metrics.json"))));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].width, ReferenceWidthOfA(collection, 2, 40));
    EXPECT_NE(ReferenceWidthOfA(collection, 2, 40), ReferenceWidthOfA(collection, 1, 40));
  }
}

// A Shift_JIS script without a byte-order mark, read with TextEncoding =
// Shift_JIS, bakes exactly as its UTF-8 twin does, preview included; a
// UTF-8 file with its mark stays UTF-8.
TEST(Conversion, AShiftJisTextBakesAsItsUtf8Twin) {
  // "「台詞」です。ｱ" and a line of ASCII, in both encodings.
  const std::string utf8 =
      "\xE3\x80\x8C\xE5\x8F\xB0\xE8\xA9\x9E\xE3\x80\x8D\xE3\x81\xA7\xE3\x81\x99"
      "\xE3\x80\x82\xEF\xBD\xB1\nAb1\n";
  const std::string shiftJis = "\x81\x75\x91\xE4\x8E\x8C\x81\x76\x82\xC5\x82\xB7\x81\x42\xB1\nAb1\n";
  std::map<std::string, std::string> outputs[3];
  const std::pair<std::string, std::string> runs[3] = {
      {utf8, "Auto"}, {shiftJis, "Shift_JIS"}, {"\xEF\xBB\xBF" + utf8, "Shift_JIS"}};
  for (int i = 0; i < 3; ++i) {
    TempDirectory directory;
    directory.Write("script.txt", runs[i].first);
    WriteConfig(directory, {{"FontPath", Quoted(kIpaGothic)},
                            {"TextFiles", "script.txt"},
                            {"PreviewText", "script.txt"},
                            {"TextEncoding", runs[i].second},
                            {"AppendAsciiCharacter", "No"},
                            {"FontSize", "20"}});
    const ToolRun run = RunTool({"test.config"}, {}, directory.Path());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.error, "");
    for (const char* name : {"font_00.png", "font_metrics.json", "font_metrics.bin", "font_preview.png"}) {
      outputs[i][name] = ReadFileBytes(directory.File(name));
      EXPECT_FALSE(outputs[i][name].empty()) << name;
    }
  }
  EXPECT_TRUE(outputs[1] == outputs[0]);
  EXPECT_TRUE(outputs[2] == outputs[0]);
  const std::vector<CharacterInfo> records = RecordsFromJson(ParseJson(outputs[1]["font_metrics.json"]));
  EXPECT_EQ(records.size(), 11u);  // 「台詞」です。ｱ and A, b, 1
}

// Every code point of the ranges that a font maps is baked, the ends of each
// range included, uncounted; surrogates are passed over and codes no font
// maps are left out without a warning. Several threads look the ranges up in
// stretches of the code space, so one range crosses from one to the next.
TEST(Conversion, CharacterRangesBakeWhatTheFontsMap) {
  const GlyphSource dejaVu(kDejaVuSans, 20, FT_RENDER_MODE_NORMAL);
  const GlyphSource ipa(kIpaGothic, 20, FT_RENDER_MODE_NORMAL);
  auto fontOf = [&](std::uint32_t code) -> const GlyphSource& { return dejaVu.Has(code) ? dejaVu : ipa; };
  std::set<std::uint32_t> expected = {'A', 'B', 'C', 0x3041};
  for (const std::pair<std::uint32_t, std::uint32_t> range : {std::pair(0xD7F0, 0xE002), std::pair(0x7FF0, 0x8010)}) {
    for (std::uint32_t code = range.first; code <= range.second; ++code) {
      if (dejaVu.Has(code) || ipa.Has(code)) expected.insert(code);
    }
  }
  ASSERT_TRUE(expected.count(0x8000));  // the first code of a stretch
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(threads);
    TempDirectory directory;
    ConvertCleanly(directory,
                   {{"FontPath", Quoted(kDejaVuSans)},
                    {"FallbackFonts", Quoted(kIpaGothic)},
                    {"CharacterRanges", "U+0041-U+0043,u+3041 , U+D7F0 - U+E002, U+10FFFF, U+7FF0-U+8010"},
                    {"AppendAsciiCharacter", "No"},
                    {"FontSize", "20"},
                    {"Threads", threads}},
                   kDejaVuSans + ":\n" + kDejaVuReport + " fallback: " + kIpaGothic + " (IPAGothic)\n");
    const std::vector<CharacterInfo> records =
        RecordsFromJson(ParseJson(ReadFileBytes(directory.File("font_metrics.json"))));
    std::set<std::uint32_t> baked;
    for (const CharacterInfo& record : records) {
      baked.insert(record.code);
      EXPECT_EQ(record.useCount, 0u) << std::hex << record.code;
    }
    EXPECT_EQ(baked, expected);
    ExpectMeasuredByFreeType(fontOf, records, 2);
  }
}

// With MissingCharacters = Once or Fail each missing character is reported
// once, in the order of first occurrence, with where it first occurs and how
// often; Fail then writes nothing. Japanese messages, English prefixes.
TEST(Conversion, MissingCharactersReportedOnceInJapanese) {
  const std::string warnings =
      "Warning: 未定義の文字を検出しました: U+3042(あ)，最初は'text.txt'の2行目，全部で3回\n"
      "Warning: 未定義の文字を検出しました: U+3044(い)，最初は'text.txt'の3行目，全部で1回\n";
  struct Case {
    const char* mode;
    int status;
    std::string error;
  };
  const Case cases[] = {
      {"Once", 0, warnings},
      {"Fail", 1,
       warnings + "Error: どのフォントにもない文字が2個あるため，何も出力しません（MissingCharacters = Fail）．\n"
                  "Error: コンバートに失敗しました．\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    TempDirectory directory;
    directory.Write("text.txt", "a\nbあ\nあいあ");
    WriteConfig(directory, {{"FontPath", Quoted(kDejaVuSans)},
                            {"TextFiles", "text.txt"},
                            {"MissingCharacters", c.mode},
                            {"OutputPath", "out"}});
    fs::create_directory(directory.File("out"));
    const ToolRun run = RunTool({"test.config"}, {{"LANG", "ja_JP.UTF-8"}}, directory.Path());
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.error, c.error);
    EXPECT_EQ(FilesIn(directory.File("out")).empty(), c.status != 0);
  }
}

// A bake with fewer pages than the one before it removes the earlier pages
// past its own, so the folder holds exactly one bake; names as long as the
// system allows work.
TEST(Conversion, ARebakeLeavesExactlyItsOwnPages) {
  TempDirectory directory;
  const std::string prefix(242, 'p');  // "_metrics.json" makes the longest name 255 bytes
  const Settings small = {
      {"FontPath", Quoted(kDejaVuSans)}, {"NamePrefix", prefix}, {"PalletWidth", "64"}, {"PalletHeight", "64"}};
  ConvertCleanly(directory, small, kDejaVuSans + ":\n" + kDejaVuReport);
  const std::set<std::string> many = FilesIn(directory.Path());
  ASSERT_GT(many.size(), 5u);
  directory.Write(prefix + "_7.png", "not a page of this bake's naming");
  Settings large = small;
  large.push_back({"PalletWidth", "512"});
  large.push_back({"PalletHeight", "512"});
  ConvertCleanly(directory, large, kDejaVuSans + ":\n" + kDejaVuReport);
  EXPECT_EQ(FilesIn(directory.Path()), (std::set<std::string>{"test.config", prefix + "_00.png", prefix + "_7.png",
                                                              prefix + "_metrics.bin", prefix + "_metrics.json"}));
}

// Under `2>&1` an error comes after everything printed before it.
TEST(Conversion, ErrorsFollowTheProgressOnASharedStream) {
  TempDirectory directory;
  WriteConfig(directory, {{"FontPath", Quoted(kDejaVuSans)}, {"TextFiles", "absent.txt"}});
  testing::RunOptions merged;
  merged.mergeStreams = true;
  const ToolRun run = RunTool({"test.config"}, {}, directory.Path(), merged);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.output, kDejaVuSans + ":\n" + kDejaVuReport +
                            "Collecting character data...\n"
                            "Error: Failed to read 'absent.txt'.\n"
                            "  The system says: no such file or directory.\n"
                            "Error: Failed to convert.\n");
}

}  // namespace
}  // namespace zep
