#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/bmfont_readers.h"

namespace zep::testing {

// One key=value item of a text line, or one attribute of an XML element.
struct BMFontItem {
  std::string key;
  std::string value;  // without its quotes
  bool quoted = false;
};

// Stores the items of one tag (info, common, page, chars, char, kernings,
// kerning) in `document`. The items must carry exactly the tag's keys in
// their order; with `checkQuotes`, string values must be quoted and numbers
// not. A chars or kernings tag gives its count in `count`. False, with the
// reason in `error`, for an unknown tag, a wrong key or a bad value.
bool StoreBMFontTag(const std::string& tag, const std::vector<BMFontItem>& items, bool checkQuotes,
                    BMFontDocument& document, std::int64_t& count, std::string& error);

}  // namespace zep::testing
