/*
 * Turns the bytes of an XML font description into a BMFontDocument in two passes. Expat's
 * callbacks first build a tree of Element values, using a stack of the elements still open.
 * ElementReader then checks that tree in a fixed order and hands the attributes of each tag to
 * StoreBMFontTag. A failure in the second pass ends the reading and leaves its reason in the error
 * string.
 */
#include <expat.h>

#include <memory>

#include "tests/support/bmfont_reader_tags.h"
#include "tests/support/bmfont_readers.h"

namespace zep::testing {
namespace {

struct Element {
  std::string name;
  std::vector<BMFontItem> attributes;  // in document order
  std::vector<Element> children;
};

struct ParseState {
  Element document;  // holds the root element as its one child
  // The bottom entry is `document` itself, so the root element lands among its children like any
  // other. The pointer refers into this same object, so a ParseState must not be copied or moved
  // while parsing.
  std::vector<Element*> open{&document};
  std::string error;
};

// An element's storage moves only when a sibling is added after it, by then
// it has been closed: the open elements stay where they are.
void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto& state = *static_cast<ParseState*>(data);
  Element& element = state.open.back()->children.emplace_back();
  element.name = name;
  // Expat passes names and values alternately in one array that ends with a null pointer, hence
  // the step of 2.
  for (std::size_t i = 0; attributes[i] != nullptr; i += 2) {
    element.attributes.push_back({attributes[i], attributes[i + 1], true});
  }
  state.open.push_back(&element);
}

void XMLCALL EndElement(void* data, const XML_Char*) { static_cast<ParseState*>(data)->open.pop_back(); }

void XMLCALL CharacterData(void* data, const XML_Char* text, int length) {
  auto& state = *static_cast<ParseState*>(data);
  for (int i = 0; i < length; ++i) {
    // This only records the problem and lets parsing go on, so a later well-formedness error is
    // the one reported. White space is let through because indentation between tags arrives here
    // too.
    if (text[i] != ' ' && text[i] != '\n' && text[i] != '\t' && text[i] != '\r') state.error = "text between elements";
  }
}

struct ParserFree {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

bool Parse(const std::string& bytes, Element& document, std::string& error) {
  std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreate(nullptr));
  ParseState state;
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), StartElement, EndElement);
  XML_SetCharacterDataHandler(parser.get(), CharacterData);
  // The final 1 marks these bytes as the whole document, so input that breaks off inside an
  // element is an error here.
  if (XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_ERROR) {
    error = std::string("not well-formed XML: ") + XML_ErrorString(XML_GetErrorCode(parser.get())) + " at line " +
            std::to_string(XML_GetCurrentLineNumber(parser.get()));
    return false;
  }
  error = state.error;
  document = std::move(state.document);
  return error.empty();
}

class ElementReader {
 public:
  ElementReader(BMFontDocument& document, std::string& error) : document_(document), error_(error) {}

  bool Store(const Element& element, const char* tag, std::int64_t& count) {
    if (element.name != tag) return Fail("element " + element.name + ", expected " + tag);
    return StoreBMFontTag(element.name, element.attributes, false, document_, count, error_);
  }
  // `element` holds `count` children, each of tag `tag`.
  bool StoreChildren(const Element& element, const char* tag, std::int64_t count) {
    // The declared count must match exactly: with a count of 3 and two children under chars, the
    // error reads "chars holds 2 elements, not 3".
    if (count != static_cast<std::int64_t>(element.children.size())) {
      return Fail(element.name + " holds " + std::to_string(element.children.size()) + " elements, not " +
                  std::to_string(count));
    }
    std::int64_t unused = 0;
    for (const Element& child : element.children) {
      if (!Store(child, tag, unused)) return false;
    }
    return true;
  }
  bool StoreGroup(const Element& element, const char* tag, const char* childTag) {
    std::int64_t count = 0;
    return Store(element, tag, count) && StoreChildren(element, childTag, count);
  }
  bool Fail(const std::string& reason) {
    error_ = reason;
    return false;
  }

 private:
  BMFontDocument& document_;
  std::string& error_;
};

bool StoreFont(const Element& font, BMFontDocument& document, std::string& error) {
  ElementReader reader(document, error);
  // A copy, so that taking out distanceField below leaves the caller's tree alone and puts pages,
  // chars and kernings at indexes 2, 3 and 4 in either case.
  std::vector<Element> parts = font.children;
  if (font.name != "font" || !font.attributes.empty()) return reader.Fail("the root is not a plain <font>");
  std::int64_t unused = 0;
  // An optional distanceField element follows common.
  if (parts.size() > 2 && parts[2].name == "distanceField") {
    if (!reader.Store(parts[2], "distanceField", unused)) return false;
    parts.erase(parts.begin() + 2);
  }
  // This check must come before the fixed indexes below are used; four parts means there is no
  // kernings element.
  if (parts.size() != 4 && parts.size() != 5) return reader.Fail("<font> holds " + std::to_string(parts.size()));
  if (!reader.Store(parts[0], "info", unused) || !reader.Store(parts[1], "common", unused)) return false;
  if (parts[2].name != "pages" || !parts[2].attributes.empty()) return reader.Fail("third element is not <pages>");
  // document.pages was reset before reading, so its value here comes from the tags stored above;
  // they have to be stored first.
  if (!reader.StoreChildren(parts[2], "page", document.pages) || !reader.StoreGroup(parts[3], "chars", "char")) {
    return false;
  }
  return parts.size() == 4 || reader.StoreGroup(parts[4], "kernings", "kerning");
}

}  // namespace

bool ReadBMFontXml(const std::string& bytes, BMFontDocument& document, std::string& error) {
  document = {};
  Element root;
  // front() relies on Parse having succeeded: well-formed XML has exactly one root element.
  return Parse(bytes, root, error) && StoreFont(root.children.front(), document, error);
}

}  // namespace zep::testing
