#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/config_parser.h"

namespace zep {

// One spelling of a setting that takes a word, and what it stands for.
template <typename T>
struct ChoiceName {
  const char* name;
  T value;
};

// "A, B, C": the names as the InvalidSettingValue message lists them, in
// either language.
template <typename T, std::size_t N>
std::string ListOfNames(const ChoiceName<T> (&names)[N]) {
  std::string list;
  for (std::size_t i = 0; i < N; ++i) list += std::string(i == 0 ? "" : ", ") + names[i].name;
  return list;
}

// Prints InvalidSettingValue: `key` cannot be `text`, and what it can be.
void ReportInvalidValue(const char* key, const std::string& text, const std::string& allowed);

// Reads `key` as one of `names`, compared exactly, letter case included. An
// absent key leaves `value` as it is (its default). False after printing
// InvalidSettingValue for any other text.
template <typename T, std::size_t N>
bool ReadChoice(const ConfigParser& parser, const char* key, const ChoiceName<T> (&names)[N], T& value) {
  if (!parser.HasKey(key)) return true;
  const std::string text = parser.GetString(key);
  for (const ChoiceName<T>& entry : names) {
    if (text == entry.name) {
      value = entry.value;
      return true;
    }
  }
  ReportInvalidValue(key, text, ListOfNames(names));
  return false;
}

// Reads `key` as a whole number from `lowest` to `highest`, written as digits
// with an optional minus sign and nothing else. An absent key leaves `value`
// as it is. False after printing SettingOutOfRange for anything else.
bool ReadWholeNumber(const ConfigParser& parser, const char* key, std::int32_t lowest, std::int32_t highest,
                     std::int32_t& value);

}  // namespace zep
