#pragma once

#include <string>

namespace zep::platform {

// The user's language, as far as the program's messages and templates care.
enum class Language { English, Japanese };

// How the console expects text outside ASCII.
enum class ConsoleEncoding {
  Other,  // anything else: text is printed as it is
  Utf8,
  ShiftJis,  // text is converted before it is printed
};

// Japanese when the language of the first non-empty of LC_ALL, LC_MESSAGES,
// LANG is "ja"; English otherwise.
Language UserLanguage();

// From the codeset of the first non-empty of LC_ALL, LC_CTYPE, LANG. Read
// from the environment on every call; the process locale is never changed.
ConsoleEncoding CurrentConsoleEncoding();

// The runtime's decimal point and thousands separator (localeconv).
struct NumericSeparators {
  std::string decimalPoint;
  std::string thousandsSeparator;
};
NumericSeparators GetNumericSeparators();

// While alive, GetNumericSeparators returns these instead. For tests.
class ScopedNumericSeparators {
 public:
  explicit ScopedNumericSeparators(NumericSeparators separators);
  ~ScopedNumericSeparators();
  ScopedNumericSeparators(const ScopedNumericSeparators&) = delete;
  ScopedNumericSeparators& operator=(const ScopedNumericSeparators&) = delete;

 private:
  NumericSeparators separators_;
  const NumericSeparators* previous_;
};

}  // namespace zep::platform
