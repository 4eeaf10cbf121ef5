#include "config/config_parser.h"

#include <cmath>

#include "messages/message_catalogue.h"
#include "platform/console.h"

namespace zep {
namespace {

using Line = std::string;

// A key, "=" and a value: no line the parser takes has more tokens.
constexpr std::size_t kMaxTokensPerLine = 3;

void AppendToLine(std::uint32_t cp, Line& line) {
  if (cp < 0x80) {
    line += static_cast<char>(cp);
  } else {
    const std::string bytes = EncodeUtf8(cp);
    line += bytes.empty() ? std::string(1, kUnwritableCodePoint) : bytes;
  }
}

// How a line of the file ended.
enum class LineEnd {
  Break,      // LF, CR or CR LF: the next line has the next number
  Cut,        // U+0000, an invalid byte or the end of the data: same number goes on
  EndOfText,  // an incomplete last unit: nothing more can be read
};

// Collects one line into `line` as UTF-8 (a byte or so per character, where
// code points would take four). `afterCr` carries a CR ending over to the
// next call, so that an LF right after it is swallowed.
LineEnd ReadLine(UnicodeReader& reader, Line& line, bool& afterCr) {
  line.clear();
  for (;;) {
    const std::uint32_t cp = reader.NextCodePoint();
    const bool lfEndsNothing = afterCr;
    afterCr = false;
    if (cp == '\n' && lfEndsNothing) continue;
    if (cp == InvalidCodeFlag) return LineEnd::EndOfText;
    // An invalid byte is dropped; what follows it is read as a new line.
    if ((cp & InvalidCodeFlag) != 0 || cp == 0) return LineEnd::Cut;
    if (cp == '\n') return LineEnd::Break;
    if (cp == '\r') {
      afterCr = true;
      return LineEnd::Break;
    }
    AppendToLine(cp, line);
  }
}
bool IsValueKind(ConfigTokenKind kind) {
  return kind == ConfigTokenKind::String || kind == ConfigTokenKind::Integer || kind == ConfigTokenKind::Real;
}

// Enough tokens to tell a value cut by '=' from a line of other shape.
constexpr std::size_t kTokensToExplain = 16;
// A value longer than this is not written out again in the example.
constexpr std::size_t kLongestValueShown = 100;
constexpr std::size_t kLongestNumberShown = 40;

bool HasEquals(const std::vector<ConfigToken>& tokens) {
  for (const ConfigToken& token : tokens) {
    if (token.kind == ConfigTokenKind::Equals) return true;
  }
  return false;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "key = value" whose value the parser cut at a '=' in it or a '[' at its
// start: the example quotes the whole of it, which cannot hold a '"'.
bool ExplainCutValue(const std::vector<ConfigToken>& tokens, const Line& line) {
  if (tokens.size() < 3 || !IsValueKind(tokens[0].kind) || tokens[0].quoted ||
      tokens[1].kind != ConfigTokenKind::Equals || tokens[0].text.size() > kLongestValueShown) {
    return false;
  }
  const std::string value = Trimmed(line.substr(line.find('=') + 1));
  if (value.find('"') != std::string::npos) return false;
  const std::string shown = value.size() <= kLongestValueShown ? value : "...";
  PrintErrorDetail(
      MessageId::ConfigLineValueNeedsQuotes,
      {FormatArgument::String(tokens[0].text), FormatArgument::String(tokens[0].text + " = \"" + shown + "\"")});
  return true;
}

// The line after "parser error: line N", in the run's language: what the
// parser found in the line, and how to write it.
void ExplainLine(const Line& line) {
  std::vector<ConfigToken> tokens;
  TokenizeProblem problem;
  TokenizeLine(line, tokens, kTokensToExplain, &problem);
  switch (problem.failure) {
    case TokenizeFailure::UnclosedQuote:
      PrintErrorDetail(MessageId::ConfigLineUnclosedQuote);
      return;
    case TokenizeFailure::UnclosedBracket:
      PrintErrorDetail(MessageId::ConfigLineUnclosedBracket);
      return;
    case TokenizeFailure::BadNumber: {
      const std::string& number = problem.number;
      PrintErrorDetail(
          MessageId::ConfigLineBadNumber,
          {FormatArgument::String(
              number.size() <= kLongestNumberShown ? number : number.substr(0, kLongestNumberShown) + "...")});
      return;
    }
    default:
      break;
  }
  if (!HasEquals(tokens)) {
    PrintErrorDetail(MessageId::ConfigLineNoEquals);
  } else if (!ExplainCutValue(tokens, line)) {
    PrintErrorDetail(MessageId::ConfigLineNotKeyValue);
  }
}

void ReportLine(int lineNumber, const Line& line) {
  platform::WriteStandardError("parser error: line " + std::to_string(lineNumber) + "\n");
  ExplainLine(line);
}
}  // namespace

bool ConfigParser::Parse(UnicodeReader& reader) {
  if (reader.AtEnd()) return true;
  int lineNumber = 1;
  bool afterCr = false;
  Line line;
  std::vector<ConfigToken> tokens;
  for (;;) {
    const LineEnd end = ReadLine(reader, line, afterCr);
    if (!line.empty()) {
      tokens.clear();
      if (!TokenizeLine(line, tokens, kMaxTokensPerLine) || !ApplyLine(tokens, currentSection_)) {
        ReportLine(lineNumber, line);
        return false;
      }
      NoteKeyWithoutValue(tokens, line);
    }
    if (end == LineEnd::Break) ++lineNumber;
    if (end == LineEnd::EndOfText || reader.AtEnd()) return true;
  }
}
bool ConfigParser::ApplyLine(const std::vector<ConfigToken>& tokens, std::string section) {
  switch (tokens.size()) {
    case 0:
    case 2:  // "key =" alone, or a header followed by a word: nothing to do
      return true;
    case 1:
      if (tokens[0].kind != ConfigTokenKind::Section) return false;
      currentSection_ = tokens[0].text;
      return true;
    case 3:
      if (tokens[1].kind != ConfigTokenKind::Equals || !IsValueKind(tokens[0].kind) || !IsValueKind(tokens[2].kind)) {
        return false;
      }
      StoreValue(section, tokens[0].text, tokens[2]);
      return true;
    default:
      return false;
  }
}

// A value written as "#RRGGBB" reads as a comment: the line is kept so that a
// reader can show what the user wrote.
void ConfigParser::NoteKeyWithoutValue(const std::vector<ConfigToken>& tokens, const std::string& line) {
  if (tokens.size() != 2 || !IsValueKind(tokens[0].kind) || tokens[1].kind != ConfigTokenKind::Equals) return;
  if (!currentSection_.empty()) return;
  const std::size_t afterEquals = line.find('=') + 1;
  const std::size_t first = line.find_first_not_of(" \t", afterEquals);
  const std::size_t last = line.find_last_not_of(" \t");
  textsWithoutValue_[tokens[0].text] =
      first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

std::string ConfigParser::TextWithoutValue(const std::string& key) const {
  const auto found = textsWithoutValue_.find(key);
  return found == textsWithoutValue_.end() ? std::string() : found->second;
}

void ConfigParser::StoreValue(const std::string& section, const std::string& key, const ConfigToken& value) {
  entries_[section.empty() ? key : section + "." + key] = value;
  if (section.empty()) plainKeys_.insert(key);
}

const ConfigToken* ConfigParser::Find(const std::string& key) const {
  const auto entry = entries_.find(key);
  return entry == entries_.end() ? nullptr : &entry->second;
}

bool ConfigParser::HasKey(const std::string& key) const { return Find(key) != nullptr; }

std::string ConfigParser::GetString(const std::string& key, std::string_view defaultText) const {
  const ConfigToken* token = Find(key);
  return token != nullptr ? token->text : std::string(defaultText);
}

std::int32_t ConfigParser::GetInt(const std::string& key, std::int32_t defaultValue) const {
  const ConfigToken* token = Find(key);
  if (token == nullptr) return defaultValue;
  if (token->kind == ConfigTokenKind::Integer) return token->IntegerValue();
  if (token->kind != ConfigTokenKind::Real) return defaultValue;
  // Only values the 32 bits can hold are truncated; larger ones fall back.
  const float value = token->RealValue();
  if (!(std::fabs(value) < 2147483648.0f)) return defaultValue;
  return static_cast<std::int32_t>(value);
}

bool ConfigParser::HoldsWord(const std::string& key) const {
  const ConfigToken* token = Find(key);
  return token != nullptr && token->kind == ConfigTokenKind::String;
}

bool ConfigParser::HoldsQuotedText(const std::string& key) const {
  const ConfigToken* token = Find(key);
  return token != nullptr && token->kind == ConfigTokenKind::String && token->quoted;
}

bool ConfigParser::GetBool(const std::string& key, bool defaultValue) const {
  const ConfigToken* token = Find(key);
  if (token == nullptr) return defaultValue;
  if (token->kind == ConfigTokenKind::Integer) return token->IntegerValue() != 0;
  if (token->kind == ConfigTokenKind::Real) return token->RealValue() != 0.0f;
  return defaultValue;
}

}  // namespace zep
