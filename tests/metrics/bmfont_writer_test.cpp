/*
 * Checks the writer that describes a baked font in the BMFont text, XML, binary and JSON forms. A
 * small sample is compared byte for byte with hand-written documents, and a richer one is written,
 * read back by separate readers and compared with the expected records. The remaining tests cover
 * names a form cannot carry, numbers too large for the binary form's fields, and writing to disk.
 * Input a form cannot hold is reported by CheckBMFont, and the tests require that formatting or
 * writing it then yields nothing.
 */
#include "metrics/bmfont_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bmfont_readers.h"
#include "tests/support/temp_directory.h"
#include "tests/support/written_alone.h"

namespace zep {
namespace {

using testing::BMFontDocument;
using testing::Describe;
using testing::ReadFileBytes;
using testing::TempDirectory;

// The forms the loops below run over. None is left out because it has no document to read. A form
// added to the writer needs an entry here, a name in FormName and a reader in Read to be covered
// by these loops.
constexpr BMFontFormat kForms[] = {BMFontFormat::Text, BMFontFormat::XML, BMFontFormat::Binary, BMFontFormat::JSON};

// Names a form in failure messages. The switch has no default, so a compiler that warns about
// unhandled enumerators can point out a new form; None falls through to the "?" at the end.
const char* FormName(BMFontFormat form) {
  switch (form) {
    case BMFontFormat::Text:
      return "text";
    case BMFontFormat::XML:
      return "XML";
    case BMFontFormat::Binary:
      return "binary";
    case BMFontFormat::JSON:
      return "JSON";
    case BMFontFormat::None:
      break;
  }
  return "?";
}

// The cell is larger than the glyph bitmap, and the use count is set, so that
// a writer taking the wrong fields shows.
CharacterInfo Character(std::uint32_t code, std::uint32_t width, std::uint32_t height, std::uint32_t advance,
                        std::int32_t bearingX, std::int32_t bearingY, std::uint32_t textureX, std::uint32_t textureY,
                        std::uint32_t page = 0) {
  CharacterInfo info;
  info.code = code;
  info.width = width;
  info.height = height;
  info.advance = advance;
  info.bearingX = bearingX;
  info.bearingY = bearingY;
  info.useCount = 7;
  info.textureX = textureX;
  info.textureY = textureY;
  // The two additions differ, so mixing up the cell's width and height shows as well. A glyph of
  // 19 by 23 gets a cell of 20 by 25, and the documents must still say width=19 and height=23.
  info.textureWidth = width + 1;
  info.textureHeight = height + 2;
  info.texturePage = page;
  return info;
}

// ---- The two-character document, byte for byte ----

CharacterTable TwoCharacters() {
  // Both glyphs have a vertical bearing of 23, which with a base of 29 gives yoffset 29 - 23 = 6.
  // The second has a negative horizontal bearing, so that a signed field is exercised in each
  // form.
  return {{65, Character(65, 19, 23, 19, 1, 23, 0, 0)}, {66, Character(66, 15, 23, 18, -1, 23, 21, 25)}};
}

// The page is wider than it is high and its width needs a second byte, so swapped sides or a wrong
// byte order would show in the binary form. The number of pages is not set anywhere: it follows
// from the list of names.
BMFontInfo SampleInfo() {
  BMFontInfo info;
  info.faceName = "Sample Sans";
  info.fontSize = 32;
  info.lineHeight = 37;
  info.base = 29;
  info.pageWidth = 256;
  info.pageHeight = 128;
  info.pageFiles = {"font_00.png"};
  return info;
}

// A negative amount, so that the sign has to survive in the text forms and as two's complement in
// the binary one.
const std::vector<KerningPair> kOnePair = {{65, 66, -1}};

// One record per line, with the character lines in rising order of id and a newline after the last
// line as well. Counts precede the lines they count, and the page count stands in the common line.
const char kGoldenText[] =
    "info face=\"Sample Sans\" size=32 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1"
    " padding=0,0,0,0 spacing=1,1 outline=0\n"
    "common lineHeight=37 base=29 scaleW=256 scaleH=128 pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4"
    " blueChnl=4\n"
    "page id=0 file=\"font_00.png\"\n"
    "chars count=2\n"
    "char id=65 x=0 y=0 width=19 height=23 xoffset=1 yoffset=6 xadvance=19 page=0 chnl=15\n"
    "char id=66 x=21 y=25 width=15 height=23 xoffset=-1 yoffset=6 xadvance=18 page=0 chnl=15\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-1\n";

// Holds the same values in the same attribute order as the text document. The difference is the
// nesting: pages, characters and kernings each get an enclosing element, of which the last two
// carry a count.
const char kGoldenXml[] =
    "<?xml version=\"1.0\"?>\n"
    "<font>\n"
    "  <info face=\"Sample Sans\" size=\"32\" bold=\"0\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\""
    " smooth=\"1\" aa=\"1\" padding=\"0,0,0,0\" spacing=\"1,1\" outline=\"0\"/>\n"
    "  <common lineHeight=\"37\" base=\"29\" scaleW=\"256\" scaleH=\"128\" pages=\"1\" packed=\"0\" alphaChnl=\"0\""
    " redChnl=\"4\" greenChnl=\"4\" blueChnl=\"4\"/>\n"
    "  <pages>\n"
    "    <page id=\"0\" file=\"font_00.png\"/>\n"
    "  </pages>\n"
    "  <chars count=\"2\">\n"
    "    <char id=\"65\" x=\"0\" y=\"0\" width=\"19\" height=\"23\" xoffset=\"1\" yoffset=\"6\" xadvance=\"19\""
    " page=\"0\" chnl=\"15\"/>\n"
    "    <char id=\"66\" x=\"21\" y=\"25\" width=\"15\" height=\"23\" xoffset=\"-1\" yoffset=\"6\" xadvance=\"18\""
    " page=\"0\" chnl=\"15\"/>\n"
    "  </chars>\n"
    "  <kernings count=\"1\">\n"
    "    <kerning first=\"65\" second=\"66\" amount=\"-1\"/>\n"
    "  </kernings>\n"
    "</font>\n";

// Builds a string from an iterator range, so zero bytes are kept; a string literal passed as a
// pointer would end at the first one. A constant above 255 in the braces is a narrowing conversion
// and does not compile.
std::string Bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

// After the four-byte signature, each block is a type byte, a four-byte length with the lowest
// byte first, and the contents. The pages block is 12 bytes, 11 for the name and one for its final
// NUL; giving the literals a length of 12 brings that NUL along. Two characters of 20 bytes make
// 40, and one kerning pair is 4 + 4 + 2 = 10. The offset and the amount of -1 appear as 0xFF 0xFF,
// and scaleW 256 as 0, 1.
const std::string kGoldenBinary =
    std::string("BMF\x03", 4) +
    Bytes({1, 26, 0, 0, 0,  // info block, 14 + 11 + 1 bytes
           32, 0,           // font size
           0xC0,            // smooth, unicode
           0,               // character set
           100, 0,          // stretchH
           1,               // aa
           0, 0, 0, 0,      // padding
           1, 1,            // spacing
           0}) +            // outline
    std::string("Sample Sans", 12) +
    Bytes({2,  15, 0,   0, 0,     // common block
           37, 0,  29,  0,        // lineHeight, base
           0,  1,  128, 0,        // scaleW 256, scaleH 128
           1,  0,                 // pages
           0,                     // not packed
           0,  4,  4,   4,        // alpha, red, green, blue channels
           3,  12, 0,   0, 0}) +  // pages block
    std::string("font_00.png", 12) +
    Bytes({4,  40, 0, 0,  0,  // chars block
           65, 0,  0, 0,  0,  0,  0, 0,  19,   0,    23,   0, 1, 0,  6, 0, 19, 0, 0,  15, 66, 0, 0,
           0,  21, 0, 25, 0,  15, 0, 23, 0,    0xFF, 0xFF, 6, 0, 18, 0, 0, 15, 5, 10, 0,  0,  0,  // kerning block
           65, 0,  0, 0,  66, 0,  0, 0,  0xFF, 0xFF});

// Compares whole documents, so any change in spacing, order or field width shows up here. The JSON
// form is checked through its reader in the tests that follow.
TEST(BMFontWriter, EveryFormOfTheSampleIsByteExact) {
  EXPECT_EQ(FormatBMFont(BMFontFormat::Text, TwoCharacters(), kOnePair, SampleInfo()), kGoldenText);
  EXPECT_EQ(FormatBMFont(BMFontFormat::XML, TwoCharacters(), kOnePair, SampleInfo()), kGoldenXml);
  EXPECT_EQ(FormatBMFont(BMFontFormat::Binary, TwoCharacters(), kOnePair, SampleInfo()), kGoldenBinary);
}

// ---- Read back by readers apart from the writer ----

BMFontDocument Read(BMFontFormat form, const std::string& bytes) {
  BMFontDocument document;
  std::string error;
  // Stays false for None, so asking for a form without a reader fails the expectation below.
  bool read = false;
  switch (form) {
    case BMFontFormat::Text:
      read = testing::ReadBMFontText(bytes, document, error);
      break;
    case BMFontFormat::XML:
      read = testing::ReadBMFontXml(bytes, document, error);
      break;
    case BMFontFormat::Binary:
      read = testing::ReadBMFontBinary(bytes, document, error);
      break;
    case BMFontFormat::JSON:
      read = testing::ReadBMFontJson(bytes, document, error);
      break;
    case BMFontFormat::None:
      break;
  }
  // An EXPECT lets the function go on and return whatever was read, so the caller's comparison
  // also runs and shows how far the reader got.
  EXPECT_TRUE(read) << FormName(form) << ": " << error;
  return document;
}

// The common path of the tests below. Text, XML, binary and JSON each go to a reader of their own,
// so a mistake in the writer is not cancelled out by the same mistake on the way back.
BMFontDocument WriteAndRead(BMFontFormat form, const CharacterTable& characters,
                            const std::vector<KerningPair>& kernings, const BMFontInfo& info) {
  return Read(form, FormatBMFont(form, characters, kernings, info));
}

// Two pages, a space, a glyph reaching above the line's top (negative
// yoffset), code points past U+FFFF, bold, italic and monochrome.
CharacterTable RichCharacters() {
  // The last glyph rises 60 above the baseline while the base is only 52, which gives the yoffset
  // 52 - 60 = -8. The space has no bitmap at all but keeps its advance of 12, so it must still get
  // a record.
  return {{0x20, Character(0x20, 0, 0, 12, 0, 0, 0, 0)},
          {0x41, Character(0x41, 30, 35, 31, 0, 35, 2, 0)},
          {0x67, Character(0x67, 22, 36, 26, 2, 26, 34, 0)},
          {0x3042, Character(0x3042, 40, 42, 48, 4, 40, 0, 0, 1)},
          {0x1F600, Character(0x1F600, 48, 48, 50, -1, 60, 42, 44, 1)}};
}

// Holds both orders of the same two characters with different amounts, so swapping first and
// second shows, and a character above U+FFFF, whose id does not fit in 16 bits.
const std::vector<KerningPair> kRichPairs = {{0x41, 0x67, -2}, {0x67, 0x41, 1}, {0x3042, 0x1F600, -3}};

BMFontInfo RichInfo() {
  // The base of 52 is what the expected yoffsets are worked out from. Bold and italic are on and
  // smooth is off, the reverse of the sample above, so flags that are fixed instead of copied
  // would be noticed.
  BMFontInfo info;
  info.faceName = "Noto Sans JP";
  info.fontSize = 48;
  info.bold = true;
  info.italic = true;
  info.smooth = false;
  info.lineHeight = 70;
  info.base = 52;
  info.pageWidth = 512;
  info.pageHeight = 256;
  info.pageFiles = {"glyph_00.png", "glyph_01.png"};
  return info;
}

// The records as `form` holds them: the text and XML forms name a character
// above U+FFFF in `letter` as well.
BMFontDocument RichDocument(BMFontFormat form) {
  // Written out by hand instead of being derived from RichInfo and RichCharacters, so an error in
  // deriving the values cannot hide. Each yoffset is the base minus the vertical bearing: 52 - 35
  // = 17 for 0x41, 52 - 26 = 26 for 0x67 and 52 - 40 = 12 for 0x3042. Changing the sample data
  // means changing these numbers too.
  BMFontDocument d;
  d.face = "Noto Sans JP";
  d.size = 48;
  d.bold = 1;
  d.italic = 1;
  d.unicode = 1;
  d.stretchH = 100;
  d.smooth = 0;
  d.aa = 1;
  d.padding = {0, 0, 0, 0};
  d.spacing = {1, 1};
  d.lineHeight = 70;
  d.base = 52;
  d.scaleW = 512;
  d.scaleH = 256;
  d.pages = 2;
  d.alphaChnl = 0;
  d.redChnl = d.greenChnl = d.blueChnl = 4;
  d.pageFiles = {"glyph_00.png", "glyph_01.png"};
  //         id       x   y   w   h  xoff yoff adv page chnl
  d.chars = {{0x20, 0, 0, 0, 0, 0, 52, 12, 0, 15},
             {0x41, 2, 0, 30, 35, 0, 17, 31, 0, 15},
             {0x67, 34, 0, 22, 36, 2, 26, 26, 0, 15},
             {0x3042, 0, 0, 40, 42, 4, 12, 48, 1, 15},
             {0x1F600, 42, 44, 48, 48, -1, -8, 50, 1, 15}};
  // The text and XML forms name such a character in a letter attribute; the
  // JSON form's "char" member holds every character already.
  if (form == BMFontFormat::Text || form == BMFontFormat::XML) d.letters[0x1F600] = "\xF0\x9F\x98\x80";
  // Set apart from the list itself, so that a document without a kerning section differs from one
  // that has an empty section.
  d.hasKernings = true;
  d.kernings = {{0x41, 0x67, -2}, {0x67, 0x41, 1}, {0x3042, 0x1F600, -3}};
  return d;
}

TEST(BMFontWriter, EveryFormReadsBackAsTheRecords) {
  for (const BMFontFormat form : kForms) {
    EXPECT_EQ(Describe(WriteAndRead(form, RichCharacters(), kRichPairs, RichInfo())), Describe(RichDocument(form)))
        << FormName(form);
  }
}

// Four different sides and two different gaps: every form writes the padding
// up, right, down, left and the spacing horizontal, vertical.
TEST(BMFontWriter, EveryFormWritesPaddingAndSpacingInBMFontsOrder) {
  BMFontInfo info = RichInfo();
  // The sides are set by name and the result is expected as up, right, down, left. A writer that
  // started with the left side would give 4,1,2,3 and fail.
  info.style.padding.left = 4;
  info.style.padding.top = 1;
  info.style.padding.right = 2;
  info.style.padding.bottom = 3;
  info.spacing[0] = 5;
  info.spacing[1] = 6;
  for (const BMFontFormat form : kForms) {
    BMFontDocument expected = RichDocument(form);
    expected.padding = {1, 2, 3, 4};
    expected.spacing = {5, 6};
    EXPECT_EQ(Describe(WriteAndRead(form, RichCharacters(), kRichPairs, info)), Describe(expected)) << FormName(form);
  }
  // The same order must come from the helper that spells the padding as text.
  EXPECT_EQ(PaddingOf(info.style), "1,2,3,4");
}

// Every form says the outline's thickness; the JSON form says it only when
// there is one, so a bake without one keeps its bytes.
TEST(BMFontWriter, EveryFormCarriesTheOutline) {
  BMFontInfo info = RichInfo();
  info.outline = 3;
  for (const BMFontFormat form : kForms) {
    BMFontDocument expected = RichDocument(form);
    expected.outline = 3;
    EXPECT_EQ(Describe(WriteAndRead(form, RichCharacters(), kRichPairs, info)), Describe(expected)) << FormName(form);
  }
  const std::string with = FormatBMFont(BMFontFormat::JSON, RichCharacters(), kRichPairs, info);
  // The closing brace in the searched text pins the outline as the last member, straight after the
  // spacing.
  EXPECT_NE(with.find("\"spacing\":[1,1],\"outline\":3}"), std::string::npos) << with.substr(0, 300);
  const std::string without = FormatBMFont(BMFontFormat::JSON, RichCharacters(), kRichPairs, RichInfo());
  EXPECT_EQ(without.find("outline"), std::string::npos);
}

// Without pairs the section is left out altogether and not written with a count of zero.
TEST(BMFontWriter, NoKerningsAreWrittenWithoutPairs) {
  for (const BMFontFormat form : kForms) {
    BMFontDocument expected = RichDocument(form);
    expected.hasKernings = false;
    expected.kernings.clear();
    EXPECT_EQ(Describe(WriteAndRead(form, RichCharacters(), {}, RichInfo())), Describe(expected)) << FormName(form);
  }
  // Searching for the bare word also covers the enclosing XML element and the count line, so
  // neither may be left behind empty.
  EXPECT_EQ(FormatBMFont(BMFontFormat::Text, RichCharacters(), {}, RichInfo()).find("kerning"), std::string::npos);
  EXPECT_EQ(FormatBMFont(BMFontFormat::XML, RichCharacters(), {}, RichInfo()).find("kerning"), std::string::npos);
}

// The page records must remain when there are no characters at all, and the character section
// stays with a count of zero, unlike the kerning section.
TEST(BMFontWriter, EmptyCharacterTable) {
  // The binary variant serves for all forms because it carries no letters; with the characters
  // cleared, the text and XML forms have none to name either.
  BMFontDocument expected = RichDocument(BMFontFormat::Binary);
  expected.chars.clear();
  expected.hasKernings = false;
  expected.kernings.clear();
  for (const BMFontFormat form : kForms) {
    EXPECT_EQ(Describe(WriteAndRead(form, {}, {}, RichInfo())), Describe(expected)) << FormName(form);
  }
  const std::string text = FormatBMFont(BMFontFormat::Text, {}, {}, RichInfo());
  // Cutting from the last page line to the end shows that nothing comes after the count.
  EXPECT_EQ(text.substr(text.rfind("page id=1")), "page id=1 file=\"glyph_01.png\"\nchars count=0\n");
  const std::string binary = FormatBMFont(BMFontFormat::Binary, {}, {}, RichInfo());
  EXPECT_EQ(binary.substr(binary.size() - 5), Bytes({4, 0, 0, 0, 0}));  // an empty chars block ends the file
}

// Readers that key characters by the UTF-16 unit of the id find a character
// above U+FFFF by its `letter`, the last attribute, so that readers taking
// the fields by position still find them; characters up to U+FFFF keep their
// lines as they were. Read by the positional text reader and expat, and
// checked byte for byte.
TEST(BMFontWriter, CharactersAboveUffffCarryTheirLetterLast) {
  // Covers both sides of the boundary: 0xFFFF is the last code point without a letter and 0x10000
  // the first with one, and 0x10FFFF is the end of Unicode. With the base of 52, the bearings of
  // 1, 2 and 3 give the yoffsets 51, 50 and 49 searched for below.
  const CharacterTable characters = {{0xFFFF, Character(0xFFFF, 1, 1, 1, 0, 1, 0, 0)},
                                     {0x10000, Character(0x10000, 2, 2, 2, 0, 2, 4, 0)},
                                     {0x20BB7, Character(0x20BB7, 3, 3, 3, 0, 3, 8, 0)},
                                     {0x10FFFF, Character(0x10FFFF, 4, 4, 4, 0, 4, 12, 0)}};
  const std::string text = FormatBMFont(BMFontFormat::Text, characters, {}, RichInfo());
  // The newline straight after chnl=15 is the point of this search: a letter added to this line
  // would break the match.
  EXPECT_NE(text.find("char id=65535 x=0 y=0 width=1 height=1 xoffset=0 yoffset=51 xadvance=1 page=0 chnl=15\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("char id=134071 x=8 y=0 width=3 height=3 xoffset=0 yoffset=49 xadvance=3 page=0 chnl=15 "
                      "letter=\"\xF0\xA0\xAE\xB7\"\n"),
            std::string::npos)
      << text;
  const std::string xml = FormatBMFont(BMFontFormat::XML, characters, {}, RichInfo());
  EXPECT_NE(xml.find("<char id=\"65536\" x=\"4\" y=\"0\" width=\"2\" height=\"2\" xoffset=\"0\" yoffset=\"50\" "
                     "xadvance=\"2\" page=\"0\" chnl=\"15\" letter=\"\xF0\x90\x80\x80\"/>\n"),
            std::string::npos)
      << xml;
  for (const BMFontFormat form : kForms) {
    const BMFontDocument document = WriteAndRead(form, characters, {}, RichInfo());
    // An ASSERT, since the next line reads the fourth element and must not run if it is not there.
    ASSERT_EQ(document.chars.size(), 4u) << FormName(form);
    EXPECT_EQ(document.chars[3].id, 0x10FFFF) << FormName(form);
    using Letters = std::map<std::int64_t, std::string>;
    const Letters letters = {
        {0x10000, "\xF0\x90\x80\x80"}, {0x20BB7, "\xF0\xA0\xAE\xB7"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"}};
    const bool lettered = form == BMFontFormat::Text || form == BMFontFormat::XML;
    // The binary and JSON forms must have no separate letter, so an empty map is expected from
    // them.
    EXPECT_EQ(document.letters, lettered ? letters : Letters{}) << FormName(form);
  }
}

// ---- Face names the forms cannot carry as they are ----

constexpr char kFFFD[] = "\xEF\xBF\xBD";

// Face names are repaired, not refused: what a form cannot carry becomes U+FFFD. The text form
// loses the double quote and the equals sign, because a value ends at the one and a field is
// recognised by the other. XML and binary keep both. Control characters, noncharacters and
// malformed UTF-8 are replaced in all three.
TEST(BMFontWriter, HostileFaceNamesKeepEveryFormReadable) {
  const std::string r = kFFFD;
  struct Case {
    std::string name;
    std::string inTextForm;
    std::string inOtherForms;  // XML and binary
  };
  // Malformed input is replaced byte by byte: the surrogate in three bytes gives three marks and
  // the cut sequence of two bytes gives two, while the noncharacter is well-formed and gives one.
  // The name that already looks escaped must come back unchanged, so its ampersands have to be
  // escaped once more in XML. The NUL is added as a separate string because it would end the
  // literal.
  const Case cases[] = {
      {"Quote \"Sans\" & <Co> 'x'", "Quote " + r + "Sans" + r + " & <Co> 'x'", "Quote \"Sans\" & <Co> 'x'"},
      {"&amp; ]]> &#0;", "&amp; ]]> &#0;", "&amp; ]]> &#0;"},
      {"x padding=9,9,9,9", "x padding" + r + "9,9,9,9", "x padding=9,9,9,9"},
      {"Tab\there\nCR\rNUL" + std::string(1, '\0') + "\x01\x1F\x7F.",
       "Tab" + r + "here" + r + "CR" + r + "NUL" + r + r + r + r + ".",
       "Tab" + r + "here" + r + "CR" + r + "NUL" + r + r + r + r + "."},
      {"Bad \xFF\xC0\xAF end", "Bad " + r + r + r + " end", "Bad " + r + r + r + " end"},  // stray, overlong
      {"Surrogate \xED\xA0\x80.", "Surrogate " + r + r + r + ".", "Surrogate " + r + r + r + "."},
      {"Noncharacter \xEF\xBF\xBF.", "Noncharacter " + r + ".", "Noncharacter " + r + "."},
      {"Cut \xE3\x81", "Cut " + r + r, "Cut " + r + r},
      {"源ノ角ゴシック \xF0\x9F\x98\x80", "源ノ角ゴシック \xF0\x9F\x98\x80", "源ノ角ゴシック \xF0\x9F\x98\x80"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    BMFontInfo info = RichInfo();
    info.faceName = c.name;
    EXPECT_EQ(WriteAndRead(BMFontFormat::Text, RichCharacters(), kRichPairs, info).face, c.inTextForm) << c.name;
    EXPECT_EQ(WriteAndRead(BMFontFormat::XML, RichCharacters(), kRichPairs, info).face, c.inOtherForms) << c.name;
    EXPECT_EQ(WriteAndRead(BMFontFormat::Binary, RichCharacters(), kRichPairs, info).face, c.inOtherForms) << c.name;
  }
}

// Looks at the raw document, since reading it back would undo the escapes and could not show which
// characters were written as entities.
TEST(BMFontWriter, MarkupInTheFaceNameIsEscapedInXml) {
  BMFontInfo info = SampleInfo();
  info.faceName = "A&B <C> \"D\"";
  const std::string xml = FormatBMFont(BMFontFormat::XML, TwoCharacters(), {}, info);
  EXPECT_NE(xml.find("<info face=\"A&amp;B &lt;C&gt; &quot;D&quot;\" size=\"32\""), std::string::npos) << xml;
}

// ---- What a form cannot hold ----

TEST(BMFontWriter, PageNamesAFormCannotCarryAreRefused) {
  struct Case {
    BMFontFormat form;
    std::string pageName;
    // The expected `limit` is None where the name is acceptable; `value` is then not compared.
    // Otherwise it is the offending character, or the first byte of the malformed sequence.
    BMFontLimit limit;
    std::int64_t value;
  };
  // The same name can pass in one form and fail in another: quotes and equals signs are a problem
  // in the text form alone, since XML can escape them and binary ends a name with NUL. The NUL
  // case needs its explicit length of 10, or the name would be just "nul". For the cut sequence
  // 0xE3 0x81 the byte reported is the 0xE3 it starts with.
  const Case cases[] = {
      {BMFontFormat::Text, "a\"b_01.png", BMFontLimit::PageNameCharacter, '"'},
      {BMFontFormat::Text, "id=5_01.png", BMFontLimit::PageNameCharacter, '='},
      {BMFontFormat::XML, "a\"b=x_01.png", BMFontLimit::None, 0},
      {BMFontFormat::Binary, "a\"b=x_01.png", BMFontLimit::None, 0},
      {BMFontFormat::Text, "tab\t_01.png", BMFontLimit::PageNameCharacter, '\t'},
      {BMFontFormat::XML, "tab\t_01.png", BMFontLimit::PageNameCharacter, '\t'},
      {BMFontFormat::Binary, std::string("nul\0_1.png", 10), BMFontLimit::PageNameCharacter, 0},
      {BMFontFormat::XML, "bad\xFF_01.png", BMFontLimit::PageNameEncoding, 0xFF},
      {BMFontFormat::Binary, "cut\xE3\x81_1.png", BMFontLimit::PageNameEncoding, 0xE3},
      {BMFontFormat::XML, "ページ_01.png", BMFontLimit::None, 0},
  };
  for (const Case& c : cases) {
    BMFontInfo info = RichInfo();
    // The second name is replaced and the first left valid, so the reported page must be 1,
    // counted from zero.
    info.pageFiles[1] = c.pageName;
    const BMFontProblem problem = CheckBMFont(c.form, RichCharacters(), kRichPairs, info);
    EXPECT_EQ(problem.limit, c.limit) << FormName(c.form) << " " << c.pageName;
    if (c.limit == BMFontLimit::None) {
      // A name that is accepted must also come back exactly as given, without the replacements
      // made in face names.
      EXPECT_EQ(WriteAndRead(c.form, RichCharacters(), kRichPairs, info).pageFiles.at(1), c.pageName);
      continue;
    }
    EXPECT_EQ(problem.value, c.value) << c.pageName;
    EXPECT_EQ(problem.page, 1u) << c.pageName;
    // A refused name gives an empty document, not one with the name left out or altered.
    EXPECT_EQ(FormatBMFont(c.form, RichCharacters(), kRichPairs, info), "") << c.pageName;
  }
}

// Makes names of equal length or names that grow. With two digits page 99 is "font_99.png" with 11
// characters and page 100 is "font_100.png" with 12; with three digits the length stays the same
// up to page 999.
std::vector<std::string> PageNames(std::size_t count, bool growingNumbers) {
  std::vector<std::string> names;
  for (std::size_t page = 0; page < count; ++page) {
    // Even a 64-bit page number of 20 digits fits: 5 + 20 + 4 characters and the NUL make 30.
    char name[32];
    std::snprintf(name, sizeof(name), growingNumbers ? "font_%02zu.png" : "font_%03zu.png", page);
    names.push_back(name);
  }
  return names;
}

// Starts out as input that every form accepts, so after a case has changed one thing, that change
// is the only reason for a refusal.
struct Bake {
  CharacterTable characters = RichCharacters();
  std::vector<KerningPair> kernings = kRichPairs;
  BMFontInfo info = RichInfo();
};

// `change` is applied to a fresh Bake, and `expected` is the whole problem that must then be
// reported.
struct LimitCase {
  const char* what;
  std::function<void(Bake&)> change;
  BMFontProblem expected;
};

// The trailing arguments default to zero, and ExpectProblem compares them too. A problem that
// concerns no character, pair or page must therefore leave those fields at zero.
BMFontProblem Expect(BMFontLimit limit, std::int64_t value, std::int64_t lowest, std::int64_t highest,
                     std::uint32_t code = 0, std::uint32_t secondCode = 0, std::uint32_t page = 0) {
  BMFontProblem problem;
  problem.limit = limit;
  problem.value = value;
  problem.lowest = lowest;
  problem.highest = highest;
  problem.code = code;
  problem.secondCode = secondCode;
  problem.page = page;
  return problem;
}

// The ranges of the 16-bit fields, held in 64 bits so that values just outside them, such as 65536
// or -32769, can be written and compared without wrapping.
constexpr std::int64_t kU16 = 65535;
constexpr std::int64_t kI16Min = -32768;
constexpr std::int64_t kI16Max = 32767;

// Each numeric case sets one value outside its field's range, many of them by exactly one, and
// expects the value, the allowed range and the character or pair to be named. The list is built on
// the first call and kept, so the returned reference stays valid.
const std::vector<LimitCase>& BinaryLimitCases() {
  // The 257 names have equal lengths so that only their count is at fault, while 101 growing names
  // first differ at page 100. The yoffset cases work through the base: 52 - (52 + 32769) = -32769,
  // and 52 - (-2147483648) = 2147483700, which overflows 32 bits and so must be worked out in a
  // wider type. The y of 0xFFFFFFFF must be reported as 4294967295 and not as -1. The lowest
  // bearing is written as a subtraction because 2147483648 does not fit in a 32-bit int.
  static const std::vector<LimitCase> cases = {
      {"257 pages", [](Bake& b) { b.info.pageFiles = PageNames(257, false); },
       Expect(BMFontLimit::PageCount, 257, 0, 256)},
      {"page 100's name is longer", [](Bake& b) { b.info.pageFiles = PageNames(101, true); },
       Expect(BMFontLimit::PageNameLength, 12, 11, 11, 0, 0, 100)},
      {"font size", [](Bake& b) { b.info.fontSize = 32768; }, Expect(BMFontLimit::FontSize, 32768, kI16Min, kI16Max)},
      {"negative font size", [](Bake& b) { b.info.fontSize = -32769; },
       Expect(BMFontLimit::FontSize, -32769, kI16Min, kI16Max)},
      {"line height", [](Bake& b) { b.info.lineHeight = 65536; }, Expect(BMFontLimit::LineHeight, 65536, 0, kU16)},
      {"base", [](Bake& b) { b.info.base = 70000; }, Expect(BMFontLimit::Base, 70000, 0, kU16)},
      {"page width", [](Bake& b) { b.info.pageWidth = 65536; }, Expect(BMFontLimit::PageWidth, 65536, 0, kU16)},
      {"page height", [](Bake& b) { b.info.pageHeight = 100000; }, Expect(BMFontLimit::PageHeight, 100000, 0, kU16)},
      {"x", [](Bake& b) { b.characters[0x41].textureX = 65536; },
       Expect(BMFontLimit::CharacterX, 65536, 0, kU16, 0x41)},
      {"y", [](Bake& b) { b.characters[0x3042].textureY = 0xFFFFFFFF; },
       Expect(BMFontLimit::CharacterY, 0xFFFFFFFF, 0, kU16, 0x3042)},
      {"width", [](Bake& b) { b.characters[0x67].width = 65536; },
       Expect(BMFontLimit::CharacterWidth, 65536, 0, kU16, 0x67)},
      {"height", [](Bake& b) { b.characters[0x1F600].height = 65536; },
       Expect(BMFontLimit::CharacterHeight, 65536, 0, kU16, 0x1F600)},
      {"xoffset", [](Bake& b) { b.characters[0x41].bearingX = -32769; },
       Expect(BMFontLimit::CharacterXOffset, -32769, kI16Min, kI16Max, 0x41)},
      {"yoffset above", [](Bake& b) { b.characters[0x67].bearingY = 52 + 32769; },
       Expect(BMFontLimit::CharacterYOffset, -32769, kI16Min, kI16Max, 0x67)},
      {"yoffset below", [](Bake& b) { b.characters[0x67].bearingY = -2147483647 - 1; },
       Expect(BMFontLimit::CharacterYOffset, 52 + 2147483648LL, kI16Min, kI16Max, 0x67)},
      {"xadvance", [](Bake& b) { b.characters[0x20].advance = 32768; },
       Expect(BMFontLimit::CharacterXAdvance, 32768, kI16Min, kI16Max, 0x20)},
      {"character page", [](Bake& b) { b.characters[0x3042].texturePage = 256; },
       Expect(BMFontLimit::CharacterPage, 256, 0, 255, 0x3042)},
      {"kerning amount", [](Bake& b) { b.kernings[2].amount = -32769; },
       Expect(BMFontLimit::KerningAmount, -32769, kI16Min, kI16Max, 0x3042, 0x1F600)},
  };
  return cases;
}

// Compares the problem field by field, so a failure tells which part is wrong and `what` tells
// which case.
void ExpectProblem(const BMFontProblem& found, const BMFontProblem& expected, const char* what) {
  EXPECT_EQ(found.limit, expected.limit) << what;
  EXPECT_EQ(found.value, expected.value) << what;
  EXPECT_EQ(found.lowest, expected.lowest) << what;
  EXPECT_EQ(found.highest, expected.highest) << what;
  EXPECT_EQ(found.code, expected.code) << what;
  EXPECT_EQ(found.secondCode, expected.secondCode) << what;
  EXPECT_EQ(found.page, expected.page) << what;
}

TEST(BMFontWriter, BinaryLimitsAreFoundBeforeAnythingIsWritten) {
  TempDirectory directory;
  // An existing file with known content, so that a refused write which still truncated or replaced
  // it would show.
  const std::string path = directory.Write("font.fnt", "earlier");
  for (const LimitCase& c : BinaryLimitCases()) {
    // Made anew on each pass; otherwise the fault of one case would still be there in the next.
    Bake bake;
    c.change(bake);
    ExpectProblem(CheckBMFont(BMFontFormat::Binary, bake.characters, bake.kernings, bake.info), c.expected, c.what);
    // The check has to come before the first output. A writer that met the bad value halfway would
    // already have called the function with a piece and set this flag.
    bool handedAPiece = false;
    EXPECT_FALSE(WriteBMFont(BMFontFormat::Binary, bake.characters, bake.kernings, bake.info,
                             [&handedAPiece](std::string_view) { return handedAPiece = true; }))
        << c.what;
    EXPECT_FALSE(handedAPiece) << c.what;
    EXPECT_FALSE(
        testing::WrittenAlone(WriteBMFontFile, path, BMFontFormat::Binary, bake.characters, bake.kernings, bake.info))
        << c.what;
    EXPECT_EQ(ReadFileBytes(path), "earlier") << c.what;
    // The text and XML forms hold any number.
    EXPECT_EQ(CheckBMFont(BMFontFormat::Text, bake.characters, bake.kernings, bake.info).limit, BMFontLimit::None)
        << c.what;
    EXPECT_EQ(CheckBMFont(BMFontFormat::XML, bake.characters, bake.kernings, bake.info).limit, BMFontLimit::None)
        << c.what;
  }
}

// The messages about a value the binary form cannot hold name its field as
// a text-form line writes it.
TEST(BMFontWriter, FieldNamesAreSpeltAsTheTextFormWritesThem) {
  struct Case {
    BMFontLimit limit;
    const char* expected;
  };
  const Case cases[] = {
      {BMFontLimit::FontSize, "size"},
      {BMFontLimit::LineHeight, "lineHeight"},
      {BMFontLimit::Base, "base"},
      {BMFontLimit::PageWidth, "scaleW"},
      {BMFontLimit::PageHeight, "scaleH"},
      {BMFontLimit::CharacterX, "char id=12354 x"},
      {BMFontLimit::CharacterY, "char id=12354 y"},
      {BMFontLimit::CharacterWidth, "char id=12354 width"},
      {BMFontLimit::CharacterHeight, "char id=12354 height"},
      {BMFontLimit::CharacterXOffset, "char id=12354 xoffset"},
      {BMFontLimit::CharacterYOffset, "char id=12354 yoffset"},
      {BMFontLimit::CharacterXAdvance, "char id=12354 xadvance"},
      {BMFontLimit::CharacterPage, "char id=12354 page"},
      {BMFontLimit::KerningAmount, "kerning first=12354 second=86 amount"},
      {BMFontLimit::BlockSize, "block size"},
  };
  for (const Case& c : cases) {
    BMFontProblem problem;
    problem.limit = c.limit;
    // All the cases carry the same two characters, and only the fields that belong to a character
    // or a pair may show them. 0x3042 is printed in decimal as 12354 and 'V' as 86; "size" and
    // "scaleW" stay bare.
    problem.code = 0x3042;
    problem.secondCode = 'V';
    EXPECT_EQ(BMFontFieldName(problem), c.expected);
  }
}

// The counterpart of the limit cases: the outermost values that fit must be accepted, and come
// back unchanged.
TEST(BMFontWriter, BinaryHoldsTheExtremeValues) {
  Bake bake;
  bake.info.fontSize = kI16Min;
  bake.info.lineHeight = kU16;
  bake.info.base = kU16;
  bake.info.pageWidth = kU16;
  bake.info.pageHeight = kU16;
  bake.info.pageFiles = PageNames(256, false);
  // The bearings are chosen so that the yoffset lands on both ends of its range: 65535 - (65535 -
  // 32767) = 32767 for the first character and 65535 - (65535 + 32768) = -32768 for the second.
  // Page 255 is the highest index and goes with the 256 names set above.
  bake.characters = {{0x10FFFF, Character(0x10FFFF, kU16, kU16, kI16Max, kI16Min, kU16 - kI16Max, kU16, kU16, 255)},
                     {0x21, Character(0x21, 1, 1, 1, kI16Max, kU16 - kI16Min, 0, 0)}};
  bake.kernings = {{0x21, 0x10FFFF, kI16Min}, {0x10FFFF, 0x21, kI16Max}};
  ASSERT_EQ(CheckBMFont(BMFontFormat::Binary, bake.characters, bake.kernings, bake.info).limit, BMFontLimit::None);
  const BMFontDocument read = WriteAndRead(BMFontFormat::Binary, bake.characters, bake.kernings, bake.info);
  EXPECT_EQ(read.size, kI16Min);
  EXPECT_EQ(read.lineHeight, kU16);
  EXPECT_EQ(read.scaleW, kU16);
  EXPECT_EQ(read.pages, 256);
  EXPECT_EQ(read.pageFiles.back(), "font_255.png");
  ASSERT_EQ(read.chars.size(), 2u);
  // U+10FFFF was listed first but is read second, since the characters are written in rising order
  // of code.
  const testing::BMFontChar& last = read.chars[1];
  EXPECT_EQ(last.id, 0x10FFFF);
  EXPECT_EQ(last.x, kU16);
  EXPECT_EQ(last.y, kU16);
  EXPECT_EQ(last.width, kU16);
  EXPECT_EQ(last.height, kU16);
  EXPECT_EQ(last.xoffset, kI16Min);
  EXPECT_EQ(last.yoffset, kI16Max);
  EXPECT_EQ(last.xadvance, kI16Max);
  EXPECT_EQ(last.page, 255);
  EXPECT_EQ(read.chars[0].xoffset, kI16Max);
  EXPECT_EQ(read.chars[0].yoffset, kI16Min);
  ASSERT_EQ(read.kernings.size(), 2u);
  EXPECT_EQ(read.kernings[0].amount, kI16Min);
  EXPECT_EQ(read.kernings[1].amount, kI16Max);
}

// ---- Files ----

TEST(BMFontWriter, FilesHoldTheFormattedBytes) {
  // The extension is added to the output path as given; a leading "./" is kept.
  EXPECT_EQ(BMFontFileName("./out/font"), "./out/font.fnt");
  TempDirectory directory;
  for (const BMFontFormat form : kForms) {
    // The old content is longer than a trivial document might be, so a write that did not replace
    // the file as a whole could leave its tail behind.
    const std::string path = directory.Write("font.fnt", "earlier, and longer than some of the forms");
    ASSERT_TRUE(testing::WrittenAlone(WriteBMFontFile, path, form, TwoCharacters(), kOnePair, SampleInfo()))
        << FormName(form);
    EXPECT_EQ(ReadFileBytes(path), FormatBMFont(form, TwoCharacters(), kOnePair, SampleInfo())) << FormName(form);
    // The directory does not exist, so the file cannot be created and the failure must be
    // returned.
    EXPECT_FALSE(testing::WrittenAlone(WriteBMFontFile, directory.File("missing/font.fnt"), form, TwoCharacters(),
                                       kOnePair, SampleInfo()));
    // On Linux /dev/full can be opened, but writing to it fails for lack of space. This reaches
    // the path where the error comes from writing or flushing, not from opening.
    EXPECT_FALSE(testing::WrittenAlone(WriteBMFontFile, "/dev/full", form, TwoCharacters(), kOnePair, SampleInfo()));
  }
}

}  // namespace
}  // namespace zep
