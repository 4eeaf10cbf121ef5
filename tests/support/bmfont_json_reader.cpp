#include <json/json.h>

#include <memory>
#include <sstream>

#include "tests/support/bmfont_readers.h"

namespace zep::testing {
namespace {

// Reads JSON members into a document, failing on the first one that is
// missing or of the wrong kind.
class JsonFields {
 public:
  explicit JsonFields(std::string& error) : error_(error) {}

  // The object test comes first because looking up a key in, say, a JSON string is an error in
  // jsoncpp. A missing key reads as null, which is no integer, so it fails like a wrong kind does.
  // true and false are refused as well.
  bool Number(const Json::Value& object, const char* key, std::int64_t& value) {
    if (!object.isObject() || !object[key].isInt64()) return Fail(std::string("no number ") + key);
    value = object[key].asInt64();
    return true;
  }
  bool Text(const Json::Value& object, const char* key, std::string& value) {
    if (!object.isObject() || !object[key].isString()) return Fail(std::string("no string ") + key);
    value = object[key].asString();
    return true;
  }
  // Has no object test of its own: call it after Number or Text has succeeded on the same object,
  // as ReadInfo does. Values are appended, so `values` must start empty to end up with `count`
  // entries.
  bool Numbers(const Json::Value& object, const char* key, Json::ArrayIndex count, std::vector<std::int64_t>& values) {
    const Json::Value& list = object[key];
    if (!list.isArray() || list.size() != count) return Fail(std::string("no list ") + key);
    for (const Json::Value& item : list) {
      if (!item.isInt64()) return Fail(std::string("a list item of ") + key + " is no number");
      values.push_back(item.asInt64());
    }
    return true;
  }
  bool Fail(const std::string& reason) {
    error_ = reason;
    return false;
  }

 private:
  std::string& error_;
};

bool ReadInfo(const Json::Value& info, BMFontDocument& d, JsonFields& f) {
  return f.Text(info, "face", d.face) && f.Number(info, "size", d.size) && f.Number(info, "bold", d.bold) &&
         f.Number(info, "italic", d.italic) && f.Text(info, "charset", d.charset) &&
         f.Number(info, "unicode", d.unicode) && f.Number(info, "stretchH", d.stretchH) &&
         f.Number(info, "smooth", d.smooth) && f.Number(info, "aa", d.aa) && f.Numbers(info, "padding", 4, d.padding) &&
         f.Numbers(info, "spacing", 2, d.spacing) &&
         (!info.isMember("outline") || f.Number(info, "outline", d.outline));
}

bool ReadCommon(const Json::Value& common, BMFontDocument& d, JsonFields& f) {
  return f.Number(common, "lineHeight", d.lineHeight) && f.Number(common, "base", d.base) &&
         f.Number(common, "scaleW", d.scaleW) && f.Number(common, "scaleH", d.scaleH) &&
         f.Number(common, "pages", d.pages) && f.Number(common, "packed", d.packed) &&
         f.Number(common, "alphaChnl", d.alphaChnl) && f.Number(common, "redChnl", d.redChnl) &&
         f.Number(common, "greenChnl", d.greenChnl) && f.Number(common, "blueChnl", d.blueChnl);
}

// Encodes a code as one to four bytes: the lead byte marks the length and holds the top bits, each
// further byte holds six bits. 0xE9 gives C3 A9, 0x20AC gives E2 82 AC and 0x1F600 gives F0 9F 98
// 80.
std::string Utf8Of(std::int64_t code) {
  std::string text;
  const auto c = static_cast<std::uint32_t>(code);
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (c < 0x800) return {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
  if (c < 0x10000) {
    return {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
            static_cast<char>(0x80 | (c & 0x3F))};
  }
  return {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
          static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
}

// The entry is added before its fields are read, so a failed char leaves a partly filled one at
// the end of `d.chars`.
bool ReadChar(const Json::Value& object, std::int64_t place, BMFontDocument& d, JsonFields& f) {
  BMFontChar& c = d.chars.emplace_back();
  std::int64_t index = -1;
  std::string text;
  if (!(f.Number(object, "id", c.id) && f.Number(object, "index", index) && f.Text(object, "char", text) &&
        f.Number(object, "width", c.width) && f.Number(object, "height", c.height) &&
        f.Number(object, "xoffset", c.xoffset) && f.Number(object, "yoffset", c.yoffset) &&
        f.Number(object, "xadvance", c.xadvance) && f.Number(object, "chnl", c.chnl) && f.Number(object, "x", c.x) &&
        f.Number(object, "y", c.y) && f.Number(object, "page", c.page))) {
    return false;
  }
  // Checked once all fields are in, so that the message can name the id. The third char of the
  // list has place 2 and must say index 2.
  if (index != place) return f.Fail("char " + std::to_string(c.id) + " has index " + std::to_string(index));
  if (text != Utf8Of(c.id)) return f.Fail("char " + std::to_string(c.id) + " is not its id");
  return true;
}

// Relies on the caller having checked that "pages" and "chars" are arrays; "kernings" is checked
// here, before its loop.
bool ReadLists(const Json::Value& root, BMFontDocument& d, JsonFields& f) {
  for (const Json::Value& page : root["pages"]) {
    if (!page.isString()) return f.Fail("a page is no string");
    d.pageFiles.push_back(page.asString());
  }
  std::int64_t place = 0;
  for (const Json::Value& object : root["chars"]) {
    if (!ReadChar(object, place++, d, f)) return false;
  }
  if (!root["kernings"].isArray()) return f.Fail("no kernings list");
  // An empty list counts as no kernings, unlike an empty kerning block in the binary form.
  d.hasKernings = !root["kernings"].empty();
  for (const Json::Value& object : root["kernings"]) {
    BMFontKerning& k = d.kernings.emplace_back();
    if (!(f.Number(object, "first", k.first) && f.Number(object, "second", k.second) &&
          f.Number(object, "amount", k.amount))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadBMFontJson(const std::string& bytes, BMFontDocument& document, std::string& error) {
  document = {};
  Json::CharReaderBuilder builder;
  // By default jsoncpp ignores text after the root value and lets a repeated key replace the
  // earlier one; these two settings turn both into parse errors.
  builder["failIfExtra"] = true;
  builder["rejectDupKeys"] = true;
  Json::Value root;
  std::istringstream stream(bytes);
  if (!Json::parseFromStream(builder, stream, &root, &error)) return false;
  JsonFields fields(error);
  // The object test must stand first, since the lookups after it are valid only on an object or
  // null.
  if (!root.isObject() || !root["pages"].isArray() || !root["chars"].isArray()) return fields.Fail("no lists");
  // Asks isMember first because indexing a non-const value adds the missing key as null. When the
  // member is absent, `fieldType` stays empty and Describe leaves its line out.
  if (root.isMember("distanceField") &&
      !(fields.Text(root["distanceField"], "fieldType", document.fieldType) &&
        fields.Number(root["distanceField"], "distanceRange", document.distanceRange))) {
    return false;
  }
  return ReadInfo(root["info"], document, fields) && ReadCommon(root["common"], document, fields) &&
         ReadLists(root, document, fields);
}

}  // namespace zep::testing
