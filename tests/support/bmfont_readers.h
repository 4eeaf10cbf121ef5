#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zep::testing {

// Readers of the three BMFont descriptor forms, written apart from the writer
// so that a test can hold what a program of the field would read against the
// records the writer was given.

struct BMFontChar {
  std::int64_t id = 0, x = 0, y = 0, width = 0, height = 0, xoffset = 0, yoffset = 0, xadvance = 0, page = 0, chnl = 0;
};

struct BMFontKerning {
  std::int64_t first = 0, second = 0, amount = 0;
};

// Every value of a descriptor as it was read.
struct BMFontDocument {
  // info
  std::string face;
  std::int64_t size = 0, bold = 0, italic = 0;
  std::string charset;  // the binary form's character set byte 0 reads as ""
  std::int64_t unicode = 0, stretchH = 0, smooth = 0, aa = 0;
  std::vector<std::int64_t> padding;  // up, right, down, left
  std::vector<std::int64_t> spacing;  // horizontal, vertical
  std::int64_t outline = 0;
  // common
  std::int64_t lineHeight = 0, base = 0, scaleW = 0, scaleH = 0, pages = 0, packed = 0;
  std::int64_t alphaChnl = 0, redChnl = 0, greenChnl = 0, blueChnl = 0;
  // distanceField (XML and JSON forms only); empty and 0 when absent
  std::string fieldType;
  std::int64_t distanceRange = 0;
  std::vector<std::string> pageFiles;     // by page id
  std::vector<std::int64_t> colourPages;  // the pages whose entry ends in color=1 (text and XML forms)
  std::vector<BMFontChar> chars;
  std::map<std::int64_t, std::string> letters;  // a char's optional last item `letter`, by id
  bool hasKernings = false;                     // a kernings line, element or block is present
  std::vector<BMFontKerning> kernings;
};

// All values, one item a line, for comparing documents with a readable difference.
std::string Describe(const BMFontDocument& document);

// The text form read as position-based readers read it: lines end in LF, the
// first is "info"; each line is split at single blanks (outside quotes) into
// its tag and key=value items, and item i must carry the i-th key of its tag.
// Counts must match the lines that follow. False, with the reason in `error`,
// when anything is out of place.
bool ReadBMFontText(const std::string& bytes, BMFontDocument& document, std::string& error);

// The XML form read with expat, which refuses a document that is not
// well-formed; every element must carry exactly the attributes of its tag.
bool ReadBMFontXml(const std::string& bytes, BMFontDocument& document, std::string& error);

// The JSON form read with jsoncpp, as web loaders take it: "pages", "chars",
// "info", "common", optional "distanceField" and "kernings", each member of
// the kind those loaders' parsers give the other forms. A char's "char" must
// be its id as UTF-8 and its "index" its place in the list; an info outline
// left out reads as 0. "kernings" is always there (loaders walk it); a
// non-empty one counts as a kernings line.
bool ReadBMFontJson(const std::string& bytes, BMFontDocument& document, std::string& error);

// The version 3 binary form: "BMF", 3, then blocks 1 to 4 and an optional 5
// in order, each a type byte, a little-endian 32-bit body size and the body.
bool ReadBMFontBinary(const std::string& bytes, BMFontDocument& document, std::string& error);

}  // namespace zep::testing
