#include "platform/locale.h"

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace zep::platform {
namespace {

TEST(UserLanguage, LanguagePartOfTheFirstNonEmptyVariable) {
  struct Case {
    std::map<std::string, std::string> environment;
    int expected;
  };
  const Case cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}}, kLanguageJapanese},
      {{{"LANG", "ja"}}, kLanguageJapanese},
      {{{"LANG", "ja.UTF-8"}}, kLanguageJapanese},
      {{{"LANG", "ja@cjknarrow"}}, kLanguageJapanese},
      {{{"LANG", "jav_ID"}}, 0},
      {{{"LANG", "en_US.UTF-8"}}, 0},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "de_DE"}}, 0},
      {{{"LANG", "en_US"}, {"LC_MESSAGES", "ja_JP"}}, kLanguageJapanese},
      {{{"LANG", "ja_JP"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}}, kLanguageJapanese},
      {{}, 0},
  };
  for (const Case& c : cases) {
    ScopedEnvironment environment(c.environment);
    EXPECT_EQ(GetUserPrimaryLanguage(), c.expected);
  }
}

TEST(CodePage, CodesetOfTheFirstNonEmptyVariable) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}}, kCodePageUtf8},
      {{{"LANG", "en_US.utf8"}}, kCodePageUtf8},
      {{{"LANG", "C.UTF-8@euro"}}, kCodePageUtf8},
      {{{"LANG", "ja_JP.SJIS"}}, kCodePageShiftJis},
      {{{"LANG", "ja_JP.Shift_JIS"}}, kCodePageShiftJis},
      {{{"LANG", "ja_JP.shift-jis"}}, kCodePageShiftJis},
      {{{"LANG", "ja_JP.CP932"}}, kCodePageShiftJis},
      {{{"LANG", "ja_JP.Windows-31J"}}, kCodePageShiftJis},
      {{{"LANG", "ja_JP.eucJP"}}, 0},
      {{{"LANG", "ja_JP"}}, 0},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_CTYPE", "ja_JP.SJIS"}}, kCodePageShiftJis},
      {{{"LC_CTYPE", "ja_JP.SJIS"}, {"LC_ALL", "C"}}, 0},
      {{{"LC_MESSAGES", "ja_JP.UTF-8"}}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    ScopedEnvironment environment(c.environment);
    EXPECT_EQ(GetMultibyteCodePage(), c.expected);
  }
}

TEST(NumericSeparators, DefaultLocaleHasAPointAndNoThousandsSeparator) {
  const NumericSeparators separators = GetNumericSeparators();
  EXPECT_EQ(separators.decimalPoint, ".");
  EXPECT_EQ(separators.thousandsSeparator, "");
}

}  // namespace
}  // namespace zep::platform
