#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_tokenizer.h"
#include "text/unicode_reader.h"

namespace zep {

// Reads key = value lines with "#" comments and [section] headers, and answers
// typed look-ups with a caller-given default. Knows no particular key.
class ConfigParser {
 public:
  // Reads every line from the reader's position to its end. False after
  // printing "parser error: line N" for the first line that cannot be read;
  // nothing after that line is read.
  bool Parse(UnicodeReader& reader);

  // Look-ups by exact full key, valid after Parse succeeded.
  bool HasKey(const std::string& key) const;
  // The entry's text whatever its kind; `defaultText` when absent.
  std::string GetString(const std::string& key, std::string_view defaultText = {}) const;
  // Integer as is, Real truncated toward zero; the default for a String, an
  // absent key, or a Real of magnitude 2^31 or more.
  std::int32_t GetInt(const std::string& key, std::int32_t defaultValue) const;
  // Whether an Integer or Real is non-zero; the default for a String or an absent key.
  bool GetBool(const std::string& key, bool defaultValue) const;
  // Whether the key holds a String: a word or a quoted text, not a number.
  bool HoldsWord(const std::string& key) const;
  // Whether the key holds a String written between double quotes.
  bool HoldsQuotedText(const std::string& key) const;
  // The keys stored outside any section, in byte order.
  const std::set<std::string>& PlainKeys() const { return plainKeys_; }
  // For a key outside any section written as "key =" with a comment in place
  // of its value, that comment as written; empty when no line wrote it so.
  // Such a line stores nothing: the key keeps its value or default.
  std::string TextWithoutValue(const std::string& key) const;

 private:
  // Interprets one line's tokens: a section header, key = value, or nothing.
  // False for any other shape.
  bool ApplyLine(const std::vector<ConfigToken>& tokens, std::string section);
  // Puts `value` under "section.key" ("key" when the section is empty); the
  // last assignment wins.
  void StoreValue(const std::string& section, const std::string& key, const ConfigToken& value);
  void NoteKeyWithoutValue(const std::vector<ConfigToken>& tokens, const std::string& line);
  const ConfigToken* Find(const std::string& key) const;

  std::map<std::string, ConfigToken> entries_;
  std::set<std::string> plainKeys_;
  std::map<std::string, std::string> textsWithoutValue_;  // see TextWithoutValue
  std::string currentSection_;
};

}  // namespace zep
