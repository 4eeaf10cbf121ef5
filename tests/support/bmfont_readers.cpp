/*
 * Fills a BMFontDocument from the key and value items of one tag at a time, and prints a finished
 * document as text. For each tag StoreBMFontTag picks a table of keys, in which every entry
 * carries a function bound to the field it fills. TakeItems walks the table and the items in step
 * and stops at the first mismatch, so fields stored before it keep their new values. Pages take a
 * path of their own, because their ids must arrive in order.
 */
#include "tests/support/bmfont_readers.h"

#include <charconv>
#include <functional>
#include <sstream>

#include "tests/support/bmfont_reader_tags.h"

namespace zep::testing {
namespace {

// A key of a tag and what to do with its value; false for a value it refuses.
struct Key {
  // Owns nothing, so it must point at text that outlives the table; the tables here use string
  // literals.
  const char* name;
  bool isString;
  std::function<bool(const std::string&)> store;
};

// The whole text must be one number: "12px" is refused because parsing stops before the end,
// though `value` already holds 12 by then. Leading blanks and a plus sign are refused too, and so
// is a number beyond 64 bits.
bool ParseInteger(const std::string& text, std::int64_t& value) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// The returned function keeps a reference to `field`, so the field must stay alive and in place
// for as long as the function may be called.
std::function<bool(const std::string&)> Into(std::int64_t& field) {
  return [&field](const std::string& text) { return ParseInteger(text, field); };
}

std::function<bool(const std::string&)> Into(std::string& field) {
  return [&field](const std::string& text) {
    field = text;
    return true;
  };
}

// A comma-separated list of exactly `length` integers.
std::function<bool(const std::string&)> Into(std::vector<std::int64_t>& field, std::size_t length) {
  return [&field, length](const std::string& text) {
    // Clearing first makes a repeated tag replace the list instead of extending it.
    field.clear();
    std::stringstream items(text);
    std::string item;
    std::int64_t value = 0;
    while (std::getline(items, item, ',')) {
      // An empty item is refused here, so "1,,2" fails at its second item.
      if (!ParseInteger(item, value)) return false;
      field.push_back(value);
    }
    // An empty text gives no items and fails here, since the lengths asked for are 4 and 2.
    return field.size() == length;
  };
}

std::vector<Key> InfoKeys(BMFontDocument& d) {
  return {{"face", true, Into(d.face)},
          {"size", false, Into(d.size)},
          {"bold", false, Into(d.bold)},
          {"italic", false, Into(d.italic)},
          {"charset", true, Into(d.charset)},
          {"unicode", false, Into(d.unicode)},
          {"stretchH", false, Into(d.stretchH)},
          {"smooth", false, Into(d.smooth)},
          {"aa", false, Into(d.aa)},
          {"padding", false, Into(d.padding, 4)},
          {"spacing", false, Into(d.spacing, 2)},
          {"outline", false, Into(d.outline)}};
}

std::vector<Key> CommonKeys(BMFontDocument& d) {
  return {{"lineHeight", false, Into(d.lineHeight)}, {"base", false, Into(d.base)},
          {"scaleW", false, Into(d.scaleW)},         {"scaleH", false, Into(d.scaleH)},
          {"pages", false, Into(d.pages)},           {"packed", false, Into(d.packed)},
          {"alphaChnl", false, Into(d.alphaChnl)},   {"redChnl", false, Into(d.redChnl)},
          {"greenChnl", false, Into(d.greenChnl)},   {"blueChnl", false, Into(d.blueChnl)}};
}

// The entries refer into `c`. When it is an element of a vector, that vector must not grow while
// the table is in use.
std::vector<Key> CharKeys(BMFontChar& c) {
  return {{"id", false, Into(c.id)},
          {"x", false, Into(c.x)},
          {"y", false, Into(c.y)},
          {"width", false, Into(c.width)},
          {"height", false, Into(c.height)},
          {"xoffset", false, Into(c.xoffset)},
          {"yoffset", false, Into(c.yoffset)},
          {"xadvance", false, Into(c.xadvance)},
          {"page", false, Into(c.page)},
          {"chnl", false, Into(c.chnl)}};
}

std::vector<Key> KerningKeys(BMFontKerning& k) {
  return {{"first", false, Into(k.first)}, {"second", false, Into(k.second)}, {"amount", false, Into(k.amount)}};
}

bool TakeItems(const std::string& tag, const std::vector<BMFontItem>& items, const std::vector<Key>& keys,
               bool checkQuotes, std::string& error) {
  // With equal sizes ensured here, the loop below can index `items` by the table's position.
  if (items.size() != keys.size()) {
    error = tag + ": " + std::to_string(items.size()) + " items, expected " + std::to_string(keys.size());
    return false;
  }
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const BMFontItem& item = items[i];
    std::string problem;
    // The value is stored only after key and quoting have passed, so an item in the wrong place
    // never reaches another key's field.
    if (item.key != keys[i].name) {
      problem = "item " + std::to_string(i) + " is " + item.key + ", expected " + keys[i].name;
    } else if (checkQuotes && item.quoted != keys[i].isString) {
      problem = item.key + (item.quoted ? " is quoted" : " is not quoted");
    } else if (!keys[i].store(item.value)) {
      problem = "bad value of " + item.key + ": " + item.value;
    }
    if (!problem.empty()) {
      error = tag + ": " + problem;
      return false;
    }
  }
  return true;
}

bool StorePage(const std::vector<BMFontItem>& items, bool checkQuotes, BMFontDocument& document, std::string& error) {
  // These locals receive the values first, so the file name enters the document only once the
  // whole page has been accepted.
  std::int64_t id = -1;
  std::string file;
  std::int64_t colour = 0;
  std::vector<Key> keys = {{"id", false, Into(id)}, {"file", true, Into(file)}};
  // A page of colour glyphs says so in a last item, where positional readers do not look.
  if (items.size() == keys.size() + 1) keys.push_back({"color", false, Into(colour)});
  if (!TakeItems("page", items, keys, checkQuotes, error)) return false;
  // The third key is present only when a third item came, so color=0 is refused when written out,
  // while a page without the item passes with 0.
  if (keys.size() == 3 && colour != 1) {
    error = "page color " + std::to_string(colour);
    return false;
  }
  if (colour == 1) document.colourPages.push_back(id);
  // The next id must equal the number of pages stored so far: 0 for the first, 1 for the second.
  // This makes a page's id its index in `pageFiles`.
  if (id != static_cast<std::int64_t>(document.pageFiles.size())) {
    error = "page id " + std::to_string(id) + " out of order";
    return false;
  }
  document.pageFiles.push_back(file);
  return true;
}

}  // namespace

bool StoreBMFontTag(const std::string& tag, const std::vector<BMFontItem>& items, bool checkQuotes,
                    BMFontDocument& document, std::int64_t& count, std::string& error) {
  if (tag == "info") return TakeItems(tag, items, InfoKeys(document), checkQuotes, error);
  if (tag == "common") return TakeItems(tag, items, CommonKeys(document), checkQuotes, error);
  if (tag == "page") return StorePage(items, checkQuotes, document, error);
  if (tag == "chars" || tag == "kernings") {
    // Once set this stays set, even for a count of 0, which keeps an empty kernings tag distinct
    // from none at all.
    document.hasKernings = document.hasKernings || tag == "kernings";
    return TakeItems(tag, items, {{"count", false, Into(count)}}, checkQuotes, error);
  }
  if (tag == "char") {
    // The entry is added before its items are read, because the keys need a field to write to; a
    // refused char therefore leaves a partly filled entry behind.
    BMFontChar& c = document.chars.emplace_back();
    std::vector<Key> keys = CharKeys(c);
    std::string letter;
    // Ten items are the plain char; an eleventh must be the letter, and any other number fails in
    // TakeItems.
    if (items.size() == keys.size() + 1) keys.push_back({"letter", true, Into(letter)});
    if (!TakeItems(tag, items, keys, checkQuotes, error)) return false;
    // By now TakeItems has filled `c.id`, which serves as the map key; a later char with the same
    // id replaces the letter.
    if (keys.size() > CharKeys(c).size()) document.letters[c.id] = letter;
    return true;
  }
  if (tag == "distanceField") {
    return TakeItems(
        tag, items,
        {{"fieldType", true, Into(document.fieldType)}, {"distanceRange", false, Into(document.distanceRange)}},
        checkQuotes, error);
  }
  if (tag == "kerning") {
    return TakeItems(tag, items, KerningKeys(document.kernings.emplace_back()), checkQuotes, error);
  }
  error = "unknown tag " + tag;
  return false;
}

std::string Describe(const BMFontDocument& d) {
  std::ostringstream text;
  const auto list = [](const std::vector<std::int64_t>& values) {
    std::string joined;
    // The comma goes before every value but the first, so 1 and 2 become "1,2" and an empty list
    // becomes an empty text.
    for (const std::int64_t value : values) joined += (joined.empty() ? "" : ",") + std::to_string(value);
    return joined;
  };
  text << "face [" << d.face << "] size " << d.size << " bold " << d.bold << " italic " << d.italic << " charset ["
       << d.charset << "] unicode " << d.unicode << " stretchH " << d.stretchH << " smooth " << d.smooth << " aa "
       << d.aa << " padding " << list(d.padding) << " spacing " << list(d.spacing) << " outline " << d.outline
       << "\nlineHeight " << d.lineHeight << " base " << d.base << " scaleW " << d.scaleW << " scaleH " << d.scaleH
       << " pages " << d.pages << " packed " << d.packed << " channels " << d.alphaChnl << "," << d.redChnl << ","
       << d.greenChnl << "," << d.blueChnl << "\n";
  if (!d.fieldType.empty()) text << "distanceField " << d.fieldType << " range " << d.distanceRange << "\n";
  for (const std::string& file : d.pageFiles) text << "page [" << file << "]\n";
  for (const BMFontChar& c : d.chars) {
    text << "char " << c.id << " at " << c.x << "," << c.y << " size " << c.width << "x" << c.height << " offset "
         << c.xoffset << "," << c.yoffset << " advance " << c.xadvance << " page " << c.page << " chnl " << c.chnl
         << "\n";
  }
  // Letters come in order of id, since they sit in a map, whereas chars and kernings keep the
  // order in which they were read.
  for (const auto& [id, letter] : d.letters) text << "letter " << id << " [" << letter << "]\n";
  text << (d.hasKernings ? "kernings\n" : "no kernings\n");
  for (const BMFontKerning& k : d.kernings) text << "kerning " << k.first << " " << k.second << " " << k.amount << "\n";
  return text.str();
}

}  // namespace zep::testing
