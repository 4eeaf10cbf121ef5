#pragma once

#include <cstdint>
#include <string>

namespace zep::platform {

// Primary language identifier of Japanese, as the system's language ids number it.
constexpr int kLanguageJapanese = 0x11;
// Code page numbers the message layer distinguishes.
constexpr std::uint32_t kCodePageShiftJis = 932;
constexpr std::uint32_t kCodePageUtf8 = 65001;

// The user's primary language: kLanguageJapanese when the language of the
// first non-empty of LC_ALL, LC_MESSAGES, LANG is "ja", otherwise 0.
int GetUserPrimaryLanguage();

// The multibyte code page implied by the codeset of the first non-empty of
// LC_ALL, LC_CTYPE, LANG: 65001 for UTF-8, 932 for Shift_JIS, else 0.
// Read from the environment on every call; the process locale is never changed.
std::uint32_t GetMultibyteCodePage();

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
