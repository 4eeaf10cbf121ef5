/*
 * Checks how the user's language and the console's encoding follow from the locale variables. Each
 * case puts its variables in place through a ScopedEnvironment that lives for one loop pass, then
 * compares what the function returns. The category's own variable and LC_ALL outrank LANG.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

#include "platform/environment.h"

namespace zep::platform {
namespace {

TEST(UserLanguage, LanguagePartOfTheFirstNonEmptyVariable) {
  struct Case {
    std::map<std::string, std::string> environment;
    Language expected;
  };
  // The part before an underscore, dot or at sign must be exactly ja, so jav_ID falls back to
  // English. Empty variables count as unset: with LC_ALL and LC_MESSAGES both empty, LANG decides.
  const Case cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}}, Language::Japanese},
      {{{"LANG", "ja"}}, Language::Japanese},
      {{{"LANG", "ja.UTF-8"}}, Language::Japanese},
      {{{"LANG", "ja@cjknarrow"}}, Language::Japanese},
      {{{"LANG", "jav_ID"}}, Language::English},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_ALL", "de_DE"}}, Language::English},
      {{{"LANG", "en_US"}, {"LC_MESSAGES", "ja_JP"}}, Language::Japanese},
      {{{"LANG", "ja_JP"}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}}, Language::Japanese},
      {{}, Language::English},
  };
  for (const Case& c : cases) {
    ScopedEnvironment environment(c.environment);
    EXPECT_EQ(UserLanguage(), c.expected);
  }
}

TEST(ConsoleEncoding, CodesetOfTheFirstNonEmptyVariable) {
  struct Case {
    std::map<std::string, std::string> environment;
    ConsoleEncoding expected;
  };
  // The codeset lies between the dot and any at sign, and its case and punctuation may vary.
  // Without a dot the result is Other, even for ja_JP. LC_ALL set to C hides the LC_CTYPE below
  // it, and LC_MESSAGES has no say here.
  const Case cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}}, ConsoleEncoding::Utf8},
      {{{"LANG", "en_US.utf8"}}, ConsoleEncoding::Utf8},
      {{{"LANG", "C.UTF-8@euro"}}, ConsoleEncoding::Utf8},
      {{{"LANG", "ja_JP.SJIS"}}, ConsoleEncoding::ShiftJis},
      {{{"LANG", "ja_JP.Shift_JIS"}}, ConsoleEncoding::ShiftJis},
      {{{"LANG", "ja_JP.shift-jis"}}, ConsoleEncoding::ShiftJis},
      {{{"LANG", "ja_JP.CP932"}}, ConsoleEncoding::ShiftJis},
      {{{"LANG", "ja_JP.Windows-31J"}}, ConsoleEncoding::ShiftJis},
      {{{"LANG", "ja_JP.eucJP"}}, ConsoleEncoding::Other},
      {{{"LANG", "ja_JP"}}, ConsoleEncoding::Other},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_CTYPE", "ja_JP.SJIS"}}, ConsoleEncoding::ShiftJis},
      {{{"LC_CTYPE", "ja_JP.SJIS"}, {"LC_ALL", "C"}}, ConsoleEncoding::Other},
      {{{"LC_MESSAGES", "ja_JP.UTF-8"}}, ConsoleEncoding::Other},
      {{}, ConsoleEncoding::Other},
  };
  for (const Case& c : cases) {
    ScopedEnvironment environment(c.environment);
    EXPECT_EQ(CurrentConsoleEncoding(), c.expected);
  }
}

}  // namespace
}  // namespace zep::platform
