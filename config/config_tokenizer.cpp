#include "config/config_tokenizer.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace zep {
namespace {

using Line = std::string_view;
constexpr std::size_t kNotFound = Line::npos;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text of the bytes [begin, end), without stand-ins for unwritable code points.
std::string TextOf(const Line& line, std::size_t begin, std::size_t end) {
  std::string text(line.substr(begin, end - begin));
  if (text.find(kUnwritableCodePoint) != std::string::npos) {
    text.erase(std::remove(text.begin(), text.end(), kUnwritableCodePoint), text.end());
  }
  return text;
}

std::size_t TrimTrailingBlanks(const Line& line, std::size_t begin, std::size_t end) {
  while (end > begin && IsBlank(line[end - 1])) --end;
  return end;
}

std::size_t Find(const Line& line, std::size_t from, char c) {
  return from < line.size() ? line.find(c, from) : kNotFound;
}

// Bare words and numbers run up to the next "=" or the end of the line.
std::size_t ValueEnd(const Line& line, std::size_t from) {
  const std::size_t equals = Find(line, from, '=');
  return equals == kNotFound ? line.size() : equals;
}

// true/yes and false/no in any letter case become the Integers 1 and 0.
void ApplyBooleanTest(ConfigToken& token) {
  std::string folded = token.text;
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (folded == "true" || folded == "yes") {
    token.kind = ConfigTokenKind::Integer;
    token.SetInteger(1);
  } else if (folded == "false" || folded == "no") {
    token.kind = ConfigTokenKind::Integer;
    token.SetInteger(0);
  }
}

ConfigToken MakeWord(const Line& line, std::size_t begin, std::size_t end) {
  ConfigToken token;
  token.text = TextOf(line, begin, TrimTrailingBlanks(line, begin, end));
  ApplyBooleanTest(token);
  return token;
}

// A number's text holds only digits, blanks, "-" and ".". The conversion reads
// an optional "-", digits and (for Real) one point and digits, and stops at the
// first other character. False when there is nothing to read or the value does
// not fit the 32 bits.
bool ConvertNumber(ConfigToken& token) {
  const char* first = token.text.data();
  const char* last = first + token.text.size();
  if (token.kind == ConfigTokenKind::Integer) {
    std::int32_t value = 0;
    if (std::from_chars(first, last, value).ec != std::errc()) return false;
    token.SetInteger(value);
    return true;
  }
  // Out of range covers both overflow and a non-zero value that rounds to 0.
  float value = 0.0f;
  if (std::from_chars(first, last, value, std::chars_format::fixed).ec != std::errc()) return false;
  token.SetReal(value);
  return true;
}

// A token starting with a digit or "-": Integer until a point (Real) or a
// second point or any character other than a blank or digit (String).
bool MakeNumber(const Line& line, std::size_t begin, std::size_t end, ConfigToken& token) {
  ConfigTokenKind kind = ConfigTokenKind::Integer;
  for (std::size_t i = begin + 1; i < end && kind != ConfigTokenKind::String; ++i) {
    if (line[i] == '.') {
      kind = kind == ConfigTokenKind::Integer ? ConfigTokenKind::Real : ConfigTokenKind::String;
    } else if (!IsBlank(line[i]) && !IsDigit(line[i])) {
      kind = ConfigTokenKind::String;
    }
  }
  if (kind == ConfigTokenKind::String) {
    token = MakeWord(line, begin, end);
    return true;
  }
  token.kind = kind;
  token.text = TextOf(line, begin, end);  // trailing blanks stay in the text
  return ConvertNumber(token);
}

// Emits the text between `begin` and the next `close` as a token of `kind`.
// Returns the position after `close`, or kNotFound when it is missing.
std::size_t ScanEnclosed(const Line& line, std::size_t begin, char close, ConfigTokenKind kind,
                         std::vector<ConfigToken>& tokens) {
  const std::size_t end = Find(line, begin + 1, close);
  if (end == kNotFound) return kNotFound;
  ConfigToken token;
  token.kind = kind;
  token.text = TextOf(line, begin + 1, end);
  token.quoted = close == '"';
  tokens.push_back(std::move(token));
  return end + 1;
}

// Emits the token starting at `begin`; returns where scanning goes on, or
// kNotFound when the line cannot be tokenized, with the reason in `problem`.
std::size_t ScanToken(const Line& line, std::size_t begin, std::vector<ConfigToken>& tokens, TokenizeProblem& problem) {
  const char c = line[begin];
  if (c == '[' || c == '"') {
    const std::size_t next = ScanEnclosed(line, begin, c == '[' ? ']' : '"',
                                          c == '[' ? ConfigTokenKind::Section : ConfigTokenKind::String, tokens);
    if (next == kNotFound)
      problem.failure = c == '[' ? TokenizeFailure::UnclosedBracket : TokenizeFailure::UnclosedQuote;
    return next;
  }
  if (c == '=') {
    ConfigToken token;
    token.kind = ConfigTokenKind::Equals;
    token.text = "=";
    tokens.push_back(std::move(token));
    return begin + 1;
  }
  const std::size_t end = ValueEnd(line, begin);
  if (IsDigit(c) || c == '-') {
    ConfigToken token;
    if (!MakeNumber(line, begin, end, token)) {
      problem.failure = TokenizeFailure::BadNumber;
      problem.number = TextOf(line, begin, TrimTrailingBlanks(line, begin, end));
      return kNotFound;
    }
    tokens.push_back(std::move(token));
  } else {
    tokens.push_back(MakeWord(line, begin, end));
  }
  return end;
}
}  // namespace

std::int32_t ConfigToken::IntegerValue() const { return static_cast<std::int32_t>(number); }

float ConfigToken::RealValue() const {
  float value;
  std::memcpy(&value, &number, sizeof value);
  return value;
}

void ConfigToken::SetInteger(std::int32_t value) { number = static_cast<std::uint32_t>(value); }

void ConfigToken::SetReal(float value) { std::memcpy(&number, &value, sizeof number); }
bool TokenizeLine(std::string_view line, std::vector<ConfigToken>& tokens, std::size_t maxTokens,
                  TokenizeProblem* problem) {
  TokenizeProblem found;
  if (problem != nullptr) *problem = found;
  std::size_t i = 0;
  while (i < line.size() && found.failure == TokenizeFailure::None) {
    if (IsBlank(line[i])) {
      ++i;
    } else if (line[i] == '#') {
      return true;  // the rest of the line is a comment
    } else if (tokens.size() == maxTokens) {
      // Checked before scanning, so a line of many tokens costs no more than a few.
      found.failure = TokenizeFailure::TooManyTokens;
    } else {
      i = ScanToken(line, i, tokens, found);
    }
  }
  if (problem != nullptr) *problem = found;
  return found.failure == TokenizeFailure::None;
}

}  // namespace zep
