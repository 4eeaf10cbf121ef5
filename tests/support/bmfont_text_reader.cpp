#include <string_view>

#include "tests/support/bmfont_reader_tags.h"
#include "tests/support/bmfont_readers.h"

namespace zep::testing {
namespace {

constexpr std::size_t kNone = std::string::npos;

// One item from `at` (its first character): key, '=', then a quoted value or
// one running to the next blank. Gives the position of the blank after the
// item, or kNone at the end of the line.
bool SplitItem(const std::string& line, std::size_t& at, BMFontItem& item, std::string& error) {
  const std::size_t equals = line.find('=', at);
  if (equals == kNone) {
    error = "item without '=' in: " + line;
    return false;
  }
  item.key = line.substr(at, equals - at);
  // A doubled blank leaves the second one at the front of the key, and a word without '=' is drawn
  // into the key of the item after it; both show up here as a blank in the key.
  if (item.key.empty() || item.key.find(' ') != kNone) {
    error = "not one blank between items in: " + line;
    return false;
  }
  at = equals + 1;
  item.quoted = at < line.size() && line[at] == '"';
  if (!item.quoted) {
    const std::size_t end = line.find(' ', at);
    item.value = line.substr(at, end == kNone ? kNone : end - at);
    at = end;
    return true;
  }
  // Blanks and '=' are allowed inside quotes, as only the next quote ends the value. There is no
  // escape: a quote within the value closes it and fails unless a blank or the line's end follows.
  const std::size_t close = line.find('"', at + 1);
  if (close == kNone || (close + 1 < line.size() && line[close + 1] != ' ')) {
    error = "quoted value not closed before a blank in: " + line;
    return false;
  }
  item.value = line.substr(at + 1, close - at - 1);
  at = close + 1 < line.size() ? close + 1 : kNone;
  return true;
}

// The tag, then key=value items, each after a single blank.
bool SplitLine(const std::string& line, std::string& tag, std::vector<BMFontItem>& items, std::string& error) {
  // A line without a blank is all tag and has no items, since substr up to npos takes the whole
  // line.
  std::size_t at = line.find(' ');
  tag = line.substr(0, at);
  items.clear();
  while (at != kNone) {
    // Steps from the blank to the item's first character. A blank at the end of the line thus
    // leads to an item without '=' and is refused.
    ++at;
    if (!SplitItem(line, at, items.emplace_back(), error)) return false;
  }
  return true;
}

class LineReader {
 public:
  LineReader(std::vector<std::string> lines, BMFontDocument& document, std::string& error)
      : lines_(std::move(lines)), document_(document), error_(error) {}

  // Reads the next line, which must have the tag `tag`.
  bool Expect(const char* tag, std::int64_t& count) {
    if (next_ >= lines_.size()) return Fail(std::string("missing line ") + tag);
    std::string found;
    std::vector<BMFontItem> items;
    if (!SplitLine(lines_[next_++], found, items, error_)) return false;
    if (found != tag) return Fail("line " + std::to_string(next_) + " is " + found + ", expected " + tag);
    return StoreBMFontTag(found, items, true, document_, count, error_);
  }
  bool Expect(const char* tag) {
    std::int64_t unused = 0;
    return Expect(tag, unused);
  }
  // `count` lines of `tag`, no more than there are lines left.
  bool ExpectRepeated(const char* tag, std::int64_t count) {
    if (count < 0 || static_cast<std::uint64_t>(count) > lines_.size() - next_) {
      return Fail("bad count of " + std::string(tag));
    }
    for (std::int64_t i = 0; i < count; ++i) {
      if (!Expect(tag)) return false;
    }
    return true;
  }
  bool AtEnd() const { return next_ == lines_.size(); }
  // Whether the next line is a `tag` line (its word followed by a space).
  bool Next(const char* tag) const {
    return next_ < lines_.size() && lines_[next_].rfind(std::string(tag) + " ", 0) == 0;
  }
  bool Fail(const std::string& reason) {
    error_ = reason;
    return false;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  BMFontDocument& document_;
  std::string& error_;
};

// The LF that ends the last line starts no further one: "a\nb\n" gives two lines. An empty line in
// the middle is kept and later fails as a wrong tag.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    std::size_t end = bytes.find('\n', start);
    if (end == kNone) end = bytes.size();
    lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool ReadBMFontText(const std::string& bytes, BMFontDocument& document, std::string& error) {
  document = {};
  if (bytes.empty() || bytes.back() != '\n' || bytes.find('\r') != kNone) {
    error = "lines must end in LF alone";
    return false;
  }
  LineReader reader(SplitLines(bytes), document, error);
  std::int64_t count = 0;
  // The distanceField line, which only multi-channel fields have, follows common.
  if (!reader.Expect("info") || !reader.Expect("common") ||
      (reader.Next("distanceField") && !reader.Expect("distanceField")) ||
      !reader.ExpectRepeated("page", document.pages) || !reader.Expect("chars", count) ||
      !reader.ExpectRepeated("char", count)) {
    return false;
  }
  if (!reader.AtEnd() && (!reader.Expect("kernings", count) || !reader.ExpectRepeated("kerning", count))) {
    return false;
  }
  return reader.AtEnd() || reader.Fail("lines after the last kerning");
}

}  // namespace zep::testing
