/*
 * Checks a setting's stored text as a bounded whole number and prints the message for a value that
 * is refused, so a caller given false only has to stop.
 */
#include "config/key_readers.h"

#include <charconv>

#include "messages/message_catalogue.h"

namespace zep {

void ReportInvalidValue(const char* key, const std::string& text, const std::string& allowed) {
  PrintError(MessageId::InvalidSettingValue,
             {FormatArgument::String(key), FormatArgument::String(text), FormatArgument::String(allowed)});
}

bool ReadWholeNumber(const ConfigParser& parser, const char* key, std::int32_t lowest, std::int32_t highest,
                     std::int32_t& value) {
  if (!parser.HasKey(key)) return true;
  // The text is parsed again instead of calling GetInt, which would give 1 for both "Yes" and "1
  // 2"; here both are refused.
  const std::string text = parser.GetString(key);
  // An integer keeps the blanks written after it; nothing else may follow.
  const std::size_t end = text.find_last_not_of(" \t") + 1;
  std::int32_t number = 0;
  const auto [stop, error] = std::from_chars(text.data(), text.data() + end, number);
  // For "12.5" the conversion stops at the point, short of `end`, so it fails; `value` changes
  // only once every test passes.
  if (error == std::errc() && stop == text.data() + end && end > 0 && number >= lowest && number <= highest) {
    value = number;
    return true;
  }
  PrintError(MessageId::SettingOutOfRange, {FormatArgument::String(key), FormatArgument::Signed(lowest),
                                            FormatArgument::Signed(highest), FormatArgument::String(text)});
  return false;
}

}  // namespace zep
