/*
 * Checks the JSON text that FormatJsonMetrics builds from a character table and a font summary,
 * byte for byte. Small cases compare it with literal text; larger ones build the same tree in
 * JsoncppDocument and compare it with what jsoncpp prints. SampleTable and SampleFont return fresh
 * values, so a test can alter its own copy before formatting. The last tests send the same samples
 * through WriteJsonMetrics and WriteJsonMetricsFile, including a receiver that refuses a piece and
 * paths that must fail.
 */
#include "metrics/json_metrics.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <random>
#include <string>

#include "tests/support/temp_directory.h"
#include "tests/support/written_alone.h"

namespace zep {
namespace {

using testing::ReadFileBytes;
using testing::TempDirectory;

// Sets only what the samples vary, plus fixed heights. useCount, textureY and texturePage keep
// CharacterInfo's defaults, which kSampleDocument expects to be 0.
CharacterInfo Character(std::uint32_t code, std::uint32_t width, std::uint32_t advance, std::int32_t bearingX,
                        std::uint32_t textureWidth, std::uint32_t textureX) {
  CharacterInfo info;
  info.code = code;
  info.width = width;
  info.height = 23;
  info.advance = advance;
  info.bearingX = bearingX;
  info.bearingY = 23;
  info.textureWidth = textureWidth;
  info.textureHeight = 24;
  info.textureX = textureX;
  return info;
}

// The second character starts at x 21 because the first covers columns 0 to 19 and column 20 stays
// free. Each key repeats the code inside its entry.
CharacterTable SampleTable() { return {{65, Character(65, 19, 19, 1, 20, 0)}, {66, Character(66, 15, 18, 2, 16, 21)}}; }

// pageSizes and extended stay unset, so kSampleDocument has no page arrays, line metrics or
// kerning.
FontSummary SampleFont() {
  FontSummary font;
  font.familyName = "Sample Sans";
  font.styleName = "Regular";
  font.fontSize = 32;
  font.maxHeight = 23;
  font.texturePageCount = 1;
  font.alignmentSize = 2;
  return font;
}

// Members stand in alphabetical order, not in the order the structs are filled, because jsoncpp
// keeps an object's members sorted by name. The text ends at the closing brace without a line
// break.
const char kSampleDocument[] =
    "{\n"
    "\t\"fontMetrics\" : \n"
    "\t{\n"
    "\t\t\"characterInfo\" : \n"
    "\t\t[\n"
    "\t\t\t{\n"
    "\t\t\t\t\"advance\" : 19,\n"
    "\t\t\t\t\"bearingX\" : 1,\n"
    "\t\t\t\t\"bearingY\" : 23,\n"
    "\t\t\t\t\"code\" : 65,\n"
    "\t\t\t\t\"height\" : 23,\n"
    "\t\t\t\t\"textureHeight\" : 24,\n"
    "\t\t\t\t\"texturePage\" : 0,\n"
    "\t\t\t\t\"textureWidth\" : 20,\n"
    "\t\t\t\t\"textureX\" : 0,\n"
    "\t\t\t\t\"textureY\" : 0,\n"
    "\t\t\t\t\"useCount\" : 0,\n"
    "\t\t\t\t\"width\" : 19\n"
    "\t\t\t},\n"
    "\t\t\t{\n"
    "\t\t\t\t\"advance\" : 18,\n"
    "\t\t\t\t\"bearingX\" : 2,\n"
    "\t\t\t\t\"bearingY\" : 23,\n"
    "\t\t\t\t\"code\" : 66,\n"
    "\t\t\t\t\"height\" : 23,\n"
    "\t\t\t\t\"textureHeight\" : 24,\n"
    "\t\t\t\t\"texturePage\" : 0,\n"
    "\t\t\t\t\"textureWidth\" : 16,\n"
    "\t\t\t\t\"textureX\" : 21,\n"
    "\t\t\t\t\"textureY\" : 0,\n"
    "\t\t\t\t\"useCount\" : 0,\n"
    "\t\t\t\t\"width\" : 15\n"
    "\t\t\t}\n"
    "\t\t],\n"
    "\t\t\"fontInfo\" : \n"
    "\t\t{\n"
    "\t\t\t\"alignmentSize\" : 2,\n"
    "\t\t\t\"familyName\" : \"Sample Sans\",\n"
    "\t\t\t\"maxHeight\" : 23,\n"
    "\t\t\t\"size\" : 32,\n"
    "\t\t\t\"styleName\" : \"Regular\",\n"
    "\t\t\t\"texturePageCount\" : 1\n"
    "\t\t}\n"
    "\t}\n"
    "}";

TEST(JsonMetrics, TwoCharacterDocument) { EXPECT_EQ(FormatJsonMetrics(SampleTable(), SampleFont()), kSampleDocument); }

// A reader finds "characterInfo" even when no character was baked.
TEST(JsonMetrics, EmptyTableHasAnEmptyCharacterArray) {
  // Only the size is set, so the zeros and empty names expected below also pin FontSummary's
  // defaults.
  FontSummary font;
  font.fontSize = 16;
  const std::string document = FormatJsonMetrics({}, font);
  // An empty array stays on its key's line as [], while a filled one opens on the line below.
  EXPECT_EQ(document,
            "{\n"
            "\t\"fontMetrics\" : \n"
            "\t{\n"
            "\t\t\"characterInfo\" : [],\n"
            "\t\t\"fontInfo\" : \n"
            "\t\t{\n"
            "\t\t\t\"alignmentSize\" : 0,\n"
            "\t\t\t\"familyName\" : \"\",\n"
            "\t\t\t\"maxHeight\" : 0,\n"
            "\t\t\t\"size\" : 16,\n"
            "\t\t\t\"styleName\" : \"\",\n"
            "\t\t\t\"texturePageCount\" : 0\n"
            "\t\t}\n"
            "\t}\n"
            "}");
}

// One changed value and the line it must give, indentation included.
TEST(JsonMetrics, NumbersAndNames) {
  // The expected text ends with the comma and line break, so a number with extra digits after it,
  // or a member that became the last of its object, does not match.
  struct Case {
    std::string name;
    std::function<void(CharacterTable&, FontSummary&)> change;
    std::string line;
  };
  // The escapes are UTF-16 units: U+1F600 lies 0xF600 above 0x10000, so its high half is 0xD800 +
  // 0x3D = 0xD83D and its low half 0xDC00 + 0x200 = 0xDE00. The useCount case would print -1 if
  // the field were treated as signed.
  const Case cases[] = {
      {"negative bearing", [](CharacterTable& t, FontSummary&) { t[65].bearingX = -1; },
       "\t\t\t\t\"bearingX\" : -1,\n"},
      {"all bits of an unsigned field", [](CharacterTable& t, FontSummary&) { t[65].useCount = 0xFFFFFFFFu; },
       "\t\t\t\t\"useCount\" : 4294967295,\n"},
      {"code above the basic plane",
       [](CharacterTable& t, FontSummary&) {
         // The copied entry still says code 65, so the expected 128512 (0x1F600) can come only
         // from the map key.
         t = {{0x1F600, t[65]}};
       },
       "\t\t\t\t\"code\" : 128512,\n"},
      {"non-ASCII family name", [](CharacterTable&, FontSummary& f) { f.familyName = "S\xC3\xA4mple \xE3\x82\xB4"; },
       "\t\t\t\"familyName\" : \"S\\u00e4mple \\u30b4\",\n"},
      {"family name above the basic plane", [](CharacterTable&, FontSummary& f) { f.familyName = "\xF0\x9F\x98\x80"; },
       "\t\t\t\"familyName\" : \"\\ud83d\\ude00\",\n"},
      {"quote, backslash and controls", [](CharacterTable&, FontSummary& f) { f.styleName = "a\"b\\c\td\x01"; },
       "\t\t\t\"styleName\" : \"a\\\"b\\\\c\\td\\u0001\",\n"},
      {"missing style name", [](CharacterTable&, FontSummary& f) { f.styleName.clear(); },
       "\t\t\t\"styleName\" : \"\",\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Rebuilt for each case, so one case's change cannot reach the next.
    CharacterTable table = SampleTable();
    FontSummary font = SampleFont();
    test.change(table, font);
    EXPECT_NE(FormatJsonMetrics(table, font).find(test.line), std::string::npos) << FormatJsonMetrics(table, font);
  }
}

// The document as jsoncpp's default stream writer lays out the same tree.
std::string JsoncppDocument(const CharacterTable& characters, const FontSummary& font) {
  Json::Value root;
  Json::Value& metrics = root["fontMetrics"];
  // Made before the loop so that an empty table still gives an array; otherwise the member would
  // be absent.
  metrics["characterInfo"] = Json::Value(Json::arrayValue);
  Json::ArrayIndex index = 0;
  for (const auto& [code, info] : characters) {
    // Indexing one past the end makes jsoncpp append a null element, which turns into an object at
    // the first named assignment.
    Json::Value& object = metrics["characterInfo"][index++];
    // The order of these assignments does not affect the output. The casts do: UInt prints
    // 0xFFFFFFFF as 4294967295, while the bearings need Int to keep their sign.
    object["code"] = Json::UInt(code);
    object["width"] = Json::UInt(info.width);
    object["height"] = Json::UInt(info.height);
    object["advance"] = Json::UInt(info.advance);
    object["bearingX"] = Json::Int(info.bearingX);
    object["bearingY"] = Json::Int(info.bearingY);
    object["useCount"] = Json::UInt(info.useCount);
    object["textureX"] = Json::UInt(info.textureX);
    object["textureY"] = Json::UInt(info.textureY);
    object["textureWidth"] = Json::UInt(info.textureWidth);
    object["textureHeight"] = Json::UInt(info.textureHeight);
    object["texturePage"] = Json::UInt(info.texturePage);
  }
  Json::Value& fontInfo = metrics["fontInfo"];
  fontInfo["familyName"] = font.familyName;
  fontInfo["styleName"] = font.styleName;
  // A negative size wraps to unsigned: -5 becomes 4294967291, and the formatter has to print the
  // same number.
  fontInfo["size"] = Json::UInt(static_cast<std::uint32_t>(font.fontSize));
  fontInfo["maxHeight"] = Json::UInt(font.maxHeight);
  fontInfo["texturePageCount"] = Json::UInt(font.texturePageCount);
  fontInfo["alignmentSize"] = Json::UInt(static_cast<std::uint32_t>(font.alignmentSize));
  // Present but empty page sizes differ from absent ones: they give two empty arrays instead of no
  // members. Width and height of one page share an index.
  if (font.pageSizes) {
    fontInfo["pageWidth"] = Json::Value(Json::arrayValue);
    fontInfo["pageHeight"] = Json::Value(Json::arrayValue);
    for (const PageDimensions& page : *font.pageSizes) {
      fontInfo["pageWidth"].append(Json::UInt(page.width));
      fontInfo["pageHeight"].append(Json::UInt(page.height));
    }
  }
  if (font.extended) {
    fontInfo["lineHeight"] = Json::Int(font.extended->lineHeight);
    fontInfo["ascender"] = Json::Int(font.extended->ascender);
    fontInfo["descender"] = Json::Int(font.extended->descender);
    // Kerning sits at the root beside fontMetrics, not inside fontInfo, and appears even when
    // there are no pairs.
    root["kerning"] = Json::Value(Json::arrayValue);
    for (const KerningPair& pair : font.extended->kerning) {
      Json::Value object;
      object["first"] = Json::UInt(pair.first);
      object["second"] = Json::UInt(pair.second);
      object["amount"] = Json::Int(pair.amount);
      root["kerning"].append(object);
    }
  }
  return Json::writeString(Json::StreamWriterBuilder(), root);
}

TEST(JsonMetrics, DocumentEqualsJsoncppLayoutOfTheSameTree) {
  // A fixed seed gives the same table on every run, so a failure can be repeated.
  std::mt19937 random(2026);
  const auto anyValue = [&random] {
    // About one draw in four is an extreme. Cast to a signed bearing, 0x7FFFFFFF and 0x80000000
    // become the largest and smallest values, and 0xFFFFFFFF becomes -1.
    const std::uint32_t extremes[] = {0, 1, 9, 10, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
    return random() % 4 == 0 ? extremes[random() % 7] : static_cast<std::uint32_t>(random() % 5000);
  };
  CharacterTable table;
  for (int i = 0; i < 300; ++i) {
    CharacterInfo info;
    info.code = static_cast<std::uint32_t>(random() % 0x110000);
    info.width = anyValue();
    info.height = anyValue();
    info.advance = anyValue();
    info.bearingX = static_cast<std::int32_t>(anyValue());
    info.bearingY = static_cast<std::int32_t>(anyValue());
    info.useCount = anyValue();
    info.textureX = anyValue();
    info.textureY = anyValue();
    info.textureWidth = anyValue();
    info.textureHeight = anyValue();
    info.texturePage = anyValue();
    // A code drawn twice overwrites the earlier entry, so the table may hold fewer than 300; both
    // documents read the same table.
    table[info.code] = info;
  }
  FontSummary font = SampleFont();
  const char name[] = "N\0ul \"q\" \x7F\xC3\xA9\xF0\x9F\x98\x80\t";  // a NUL, quotes, DEL, é, an emoji
  // The explicit length keeps the bytes after the NUL, where a plain conversion would stop at "N";
  // the 1 taken off is the literal's own terminator.
  font.familyName = std::string(name, sizeof(name) - 1);
  font.fontSize = -5;
  font.alignmentSize = 64;
  EXPECT_EQ(FormatJsonMetrics(table, font), JsoncppDocument(table, font));
  EXPECT_EQ(FormatJsonMetrics({}, font), JsoncppDocument({}, font));
}

// The page sizes and the extended metrics fall into jsoncpp's layout too:
// arrays of page sizes empty, short and long, and kerning arrays empty and
// full.
TEST(JsonMetrics, PageSizesAndExtendedMetricsEqualJsoncppLayout) {
  const CharacterTable table = SampleTable();
  for (const std::size_t pages : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{11}, std::size_t{12},
                                  std::size_t{24}, std::size_t{25}, std::size_t{40}}) {
    for (const std::uint32_t side : {4u, 16384u}) {
      SCOPED_TRACE(std::to_string(pages) + " pages of " + std::to_string(side));
      FontSummary font = SampleFont();
      font.pageSizes.emplace(pages, PageDimensions{side, side / 2});
      // The last page gets a height unlike the others, 4 against 8192 for side 16384, so a writer
      // that repeats the first page fails. back() is undefined on an empty vector, hence the
      // guard.
      if (pages > 0) font.pageSizes->back() = {side, 4};
      EXPECT_EQ(FormatJsonMetrics(table, font), JsoncppDocument(table, font));
    }
  }
  FontSummary font = SampleFont();
  font.extended = ExtendedFontMetrics{28, 23, -7, {}};
  EXPECT_EQ(FormatJsonMetrics(table, font), JsoncppDocument(table, font));
  // Pairs are ordered, so 65, 86 and 86, 65 are separate entries. The last one reaches the highest
  // code point and the largest signed amount.
  font.extended->kerning = {{65, 86, -2}, {86, 65, -3}, {0x1F600, 0x10FFFF, 2147483647}};
  font.pageSizes.emplace(2, PageDimensions{256, 256});
  EXPECT_EQ(FormatJsonMetrics(table, font), JsoncppDocument(table, font));
  EXPECT_EQ(FormatJsonMetrics({}, font), JsoncppDocument({}, font));
  const std::string document = FormatJsonMetrics(table, font);
  // Literal text fixes the layout independently of jsoncpp: one number per line, even for two
  // short ones.
  EXPECT_NE(document.find("\t\t\t\"pageWidth\" : \n\t\t\t[\n\t\t\t\t256,\n\t\t\t\t256\n\t\t\t],\n"), std::string::npos);
  EXPECT_NE(document.find("\t\t\t\"descender\" : -7,\n"), std::string::npos);
  // Without them, the document is the one before they existed.
  EXPECT_EQ(FormatJsonMetrics(table, SampleFont()), kSampleDocument);
}

TEST(JsonMetrics, WritingStopsAtTheFirstFailedPiece) {
  int pieces = 0;
  // The receiver accepts pieces 1 and 2 and refuses the third. A count still at 3 proves that
  // nothing was sent afterwards; the document must therefore come in at least three pieces.
  EXPECT_FALSE(WriteJsonMetrics(SampleTable(), SampleFont(), [&pieces](std::string_view) { return ++pieces < 3; }));
  EXPECT_EQ(pieces, 3);
}

TEST(JsonMetrics, FileHoldsTheDocumentAndReplacesAnEarlierOne) {
  TempDirectory directory;
  const std::string path = directory.Write("glyph_metrics.json", "an earlier, longer document than the new one");
  ASSERT_TRUE(testing::WrittenAlone(WriteJsonMetricsFile, path, SampleTable(), SampleFont()));
  EXPECT_EQ(ReadFileBytes(path), kSampleDocument);
  EXPECT_EQ(JsonMetricsFileName("out/glyph"), "out/glyph_metrics.json");
}

TEST(JsonMetrics, FailsWhenTheFileCannotBeWritten) {
  TempDirectory directory;
  // The directory "missing" is never created, so there is nowhere to put the file.
  EXPECT_FALSE(testing::WrittenAlone(WriteJsonMetricsFile, directory.File("missing/font_metrics.json"), SampleTable(),
                                     SampleFont()));
  // This path does exist, but on Linux each write to the device fails as if the disk were full.
  EXPECT_FALSE(testing::WrittenAlone(WriteJsonMetricsFile, "/dev/full", SampleTable(), SampleFont()));
}

}  // namespace
}  // namespace zep
