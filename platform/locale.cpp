/*
 * Derives language and console encoding from variables read through GetEnvironmentVariable, so a
 * ScopedEnvironment steers both. Number separators come from the C runtime unless an override is
 * installed.
 */
#include "platform/locale.h"

#include <clocale>
#include <initializer_list>
#include <utility>

#include "platform/environment.h"

namespace zep::platform {
namespace {

const NumericSeparators* g_separatorOverride = nullptr;

// The first of the named variables that is set and not empty, or "".
std::string FirstNonEmpty(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    auto value = GetEnvironmentVariable(name);
    // An empty variable is passed over like an unset one, so an empty LC_ALL lets LANG decide.
    if (value && !value->empty()) return *value;
  }
  return {};
}

// "ja_JP.UTF-8@euro" -> "utf8": the codeset, lower case, without '-' and '_'.
std::string NormalizedCodeset(const std::string& locale) {
  auto dot = locale.find('.');
  if (dot == std::string::npos) return {};
  // For "ja_JP.UTF-8@euro" the dot is at 5 and '@' at 11, giving 5 characters, "UTF-8". Without
  // '@' the count is huge and substr stops at the end.
  std::string codeset = locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
  std::string normalized;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    normalized += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return normalized;
}

}  // namespace

Language UserLanguage() {
  const std::string locale = FirstNonEmpty({"LC_ALL", "LC_MESSAGES", "LANG"});
  // "ja_JP.UTF-8" is cut to "ja"; a bare "ja" is kept whole.
  return locale.substr(0, locale.find_first_of("_.@")) == "ja" ? Language::Japanese : Language::English;
}

ConsoleEncoding CurrentConsoleEncoding() {
  // A locale without a codeset, such as "ja_JP", gives an empty string and so Other.
  const std::string codeset = NormalizedCodeset(FirstNonEmpty({"LC_ALL", "LC_CTYPE", "LANG"}));
  if (codeset == "utf8") return ConsoleEncoding::Utf8;
  for (const char* shiftJis : {"sjis", "shiftjis", "cp932", "windows31j"}) {
    if (codeset == shiftJis) return ConsoleEncoding::ShiftJis;
  }
  return ConsoleEncoding::Other;
}

NumericSeparators GetNumericSeparators() {
  if (g_separatorOverride != nullptr) return *g_separatorOverride;
  const std::lconv* conventions = std::localeconv();
  // Copied into strings because later locale calls may overwrite what localeconv points to.
  return {conventions->decimal_point, conventions->thousands_sep};
}

ScopedNumericSeparators::ScopedNumericSeparators(NumericSeparators separators)
    : separators_(std::move(separators)), previous_(g_separatorOverride) {
  g_separatorOverride = &separators_;
}

ScopedNumericSeparators::~ScopedNumericSeparators() { g_separatorOverride = previous_; }

}  // namespace zep::platform
