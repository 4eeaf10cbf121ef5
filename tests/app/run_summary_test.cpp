// The closing line's text: pages grouped by size, the folder of the output
// base path, both languages.

#include "app/run_summary.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/message_language.h"

namespace zep {
namespace {

// The last case has its two 64x64 pages on either side of a 32x32 one: they still count as one
// group, placed where the size first appeared, so grouping only neighbouring pages would fail
// here. The word "page" or "pages" follows the first count alone, and 1.234 seconds is shown as
// 1.23.
TEST(RunSummary, PagesAreCountedBySizeInTheOrderTheyFirstAppear) {
  testing::ScopedLocale english(std::map<std::string, std::string>{{"LANG", "en_US.UTF-8"}});
  struct Case {
    RunSummary summary;
    const char* english;
  };
  const Case cases[] = {
      {{95, {{512, 512}}, "out", 0.5}, "95 characters on 1 page of 512x512, written to out in 0.50 s."},
      {{300, {{256, 256}, {256, 256}, {256, 96}}, "/tmp/bake", 1.234},
       "300 characters on 2 pages of 256x256 and 1 of 256x96, written to /tmp/bake in 1.23 s."},
      {{7, {{64, 64}, {32, 32}, {64, 64}}, ".", 0},
       "7 characters on 2 pages of 64x64 and 1 of 32x32, written to . in 0.00 s."},
  };
  for (const Case& one : cases) EXPECT_EQ(RunSummaryText(one.summary), one.english);
}

// Unlike the English line, each size carries its own noun and counter, so the 256x96 group repeats
// them.
TEST(RunSummary, JapaneseNamesEachSizeWithItsCount) {
  testing::ScopedLocale japanese(std::map<std::string, std::string>{{"LANG", "ja_JP.UTF-8"}});
  const RunSummary summary{300, {{256, 256}, {256, 256}, {256, 96}}, "出力", 1.234};
  EXPECT_EQ(RunSummaryText(summary),
            "300文字，256x256のページ2枚と256x96のページ1枚を出力に書き出しました（1.23秒）．");
}

TEST(RunSummary, TheFolderIsTheDirectoryPartOfTheBasePath) {
  struct Case {
    const char* base;
    const char* folder;
  };
  // A base without a slash gives ".", and "/font" keeps the root's slash instead of becoming
  // empty; otherwise the cut is at the last slash, so "a/b/c/font" gives "a/b/c".
  const Case cases[] = {
      {"out/font", "out"}, {"/tmp/bake/x", "/tmp/bake"}, {"font", "."}, {"/font", "/"}, {"a/b/c/font", "a/b/c"}};
  for (const Case& one : cases) EXPECT_EQ(OutputFolderOf(one.base), one.folder) << one.base;
}

}  // namespace
}  // namespace zep
