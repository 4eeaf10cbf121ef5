#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/unicode_reader.h"

namespace zep {

enum class ConfigTokenKind : std::int32_t {
  String = 0,   // a bare word or a quoted text
  Integer = 1,  // a decimal integer, or true/yes/false/no in any letter case
  Real = 2,     // a decimal number with one point
  Section = 3,  // a name between square brackets
  Equals = 4,   // "="
};

// One token of a line; for String, Integer and Real also the stored value of a key.
struct ConfigToken {
  ConfigTokenKind kind = ConfigTokenKind::String;
  std::string text;          // UTF-8, as written (see the tokenizer for trimming)
  std::uint32_t number = 0;  // bits of an int32 for Integer, of a float for Real; else 0

  // `number` read as, or written from, the value of its kind.
  std::int32_t IntegerValue() const;
  float RealValue() const;
  void SetInteger(std::int32_t value);
  void SetReal(float value);
};

// Reads key = value lines with "#" comments and [section] headers, and answers
// typed look-ups with a caller-given default. Knows no particular key.
class ConfigParser {
 public:
  // Reads every line from the reader's position to its end. False after
  // printing "parser error: line N" for the first line that cannot be read;
  // nothing after that line is read.
  bool Parse(UnicodeReader& reader);

  // Appends the tokens of one line (code points, no line end). False for an
  // unclosed bracket or quote, or a number the conversion cannot hold.
  static bool TokenizeLine(const std::vector<std::uint32_t>& line, std::vector<ConfigToken>& tokens);
  // Interprets one line's tokens: a section header, key = value, or nothing.
  // False for any other shape.
  bool ApplyLine(const std::vector<ConfigToken>& tokens, std::string section);
  // Puts `value` under "section.key" ("key" when the section is empty); the
  // last assignment wins.
  void StoreValue(const std::string& section, const std::string& key, const ConfigToken& value);

  // Look-ups by exact full key, valid after Parse succeeded.
  bool HasKey(const std::string& key) const;
  // The entry's text whatever its kind; `defaultText` when absent.
  std::string GetString(const std::string& key, std::string_view defaultText = {}) const;
  // Integer as is, Real truncated toward zero; the default for a String, an
  // absent key, or a Real of magnitude 2^31 or more.
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const;
  // Whether an Integer or Real is non-zero; the default for a String or an absent key.
  bool GetBool(const std::string& key, bool defaultValue) const;

 private:
  const ConfigToken* Find(const std::string& key) const;

  std::map<std::string, ConfigToken> entries_;
  std::string currentSection_;
};

}  // namespace zep
