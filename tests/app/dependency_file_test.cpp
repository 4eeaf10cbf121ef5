/*
 * Checks the dependency file a bake can leave for Make, from the escaping of single names up to
 * whole rules. MakeRule joins a target and its prerequisites in the spelling EscapeForMakeRule
 * gives, and MisreadByMake reports what that spelling cannot protect.
 * ExpectMakeRebuildsOnlyForTheFile ties the three together by handing a written rule to GNU Make
 * and watching when it asks for a rebuild. The last tests cover the settings side: which output
 * stands as the primary one, and where the dependency file's path comes from.
 */
#include "app/dependency_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/output_table.h"
#include "platform/environment.h"
#include "tests/support/temp_directory.h"

namespace zep {
namespace {

TEST(EscapeForMakeRule, SpellsNamesAsGccDoesWithColonsEscaped) {
  struct Case {
    std::string path;
    std::string spelled;
  };
  const Case cases[] = {
      {"out/font_metrics.json", "out/font_metrics.json"},
      {"", ""},
      {"My Fonts/a b.ttf", "My\\ Fonts/a\\ b.ttf"},
      {"two  spaces", "two\\ \\ spaces"},
      {" edge ", "\\ edge\\ "},
      {"tab\there", "tab\\\there"},
      // Backslashes right before a space are doubled, so that 2N+1 of them
      // read back as N and a space; elsewhere they stay as they are.
      {"a\\ b", "a\\\\\\ b"},
      {"a\\\\ b", "a\\\\\\\\\\ b"},
      {"a\\b\\", "a\\b\\"},
      {"a\\#b", "a\\\\#b"},
      {"take#16/#", "take\\#16/\\#"},
      {"$HOME/$$x", "$$HOME/$$$$x"},
      {"C:/fonts:old/x", "C\\:/fonts\\:old/x"},
      {"フォント/ゴシック.ttf", "フォント/ゴシック.ttf"},
      {"/tmp/glyf bake $1/#2:3", "/tmp/glyf\\ bake\\ $$1/\\#2\\:3"},
      // Make gives further characters a meaning that GCC does not escape, and neither does this.
      {"100%/a*b?[c]=d;e&f'g\"h", "100%/a*b?[c]=d;e&f'g\"h"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeForMakeRule(c.path), c.spelled) << c.path;
}

TEST(MakeRule, NamesEachPrerequisiteOnceOnItsOwnContinuedLine) {
  // a.config is given twice and keeps its first place only. The last name ends without a
  // backslash, as a continuation there would draw the following line into the rule.
  EXPECT_EQ(MakeRule("out/a b.json", {"a.config", "/usr/share/fonts/x.ttf", "t 1.txt", "a.config", "t$.txt"}),
            "out/a\\ b.json: \\\n"
            " a.config \\\n"
            " /usr/share/fonts/x.ttf \\\n"
            " t\\ 1.txt \\\n"
            " t$$.txt\n");
  EXPECT_EQ(MakeRule("font_00.png", {}), "font_00.png:\n");
}

TEST(MisreadByMake, NamesWhatMakeWouldReadAsMoreThanAName) {
  struct Case {
    std::string path;
    std::string misread;
  };
  // Paths go in unescaped, and the first piece misread comes back, so a;b|c gives the semicolon
  // alone. A backslash before # is reported because escaping gives two backslashes and #, which
  // Make reads as one backslash and the start of a comment. Parentheses count only when they close
  // the name, the form of an archive member, and a tilde only at the start.
  const Case cases[] = {
      {"x;id>PWNED", ";"},
      {"a|b.txt", "|"},
      {"a&b.txt", "&"},
      {"key=value.config", "="},
      {"out/100%_00.png", "%"},
      {"a*b", "*"},
      {"what?.txt", "?"},
      {"take[1].txt", "["},
      {"dir\\", "\\"},
      {"a\\#b", "\\#"},
      {"C\\:x", "\\:"},
      {"~notes.txt", "~"},
      {"notes(old)", "(old)"},
      {"lib(a (b))", "(a (b))"},
      {"a;b|c", ";"},
      // What Make reads back as written once escaped.
      {"out/font_metrics.json", ""},
      {"My Fonts/a b.ttf", ""},
      {"a\\ b", ""},
      {"a\\b", ""},
      {"take#16/$x:y", ""},
      {"dir/~x", ""},
      {"notes (old).txt", ""},
      {"x)", ""},
      {"]!,'\"{}@^`<>", ""},
      {"フォント/ゴシック.ttf", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MisreadByMake(c.path), c.misread) << c.path;
}

// Whether GNU Make reads the rule MakeRule writes as naming `name` itself:
// with `name` older than the target Make has nothing to do, and once `name`
// is newer it must rebuild. Run in `directory`, which holds `name`.
void ExpectMakeRebuildsOnlyForTheFile(const std::string& directory, const std::string& name) {
  namespace fs = std::filesystem;
  // The stream is a temporary, closed at the end of the statement, so the text is on disk before
  // any file time is set or Make runs.
  const auto write = [&directory](const std::string& file, const std::string& text) {
    std::ofstream(directory + "/" + file, std::ios::binary) << text;
  };
  // The rule here has a recipe but no prerequisites; those come from deps.d, which Make merges
  // into the same target.
  write("Makefile", "out.json:\n\ttouch out.json\n-include deps.d\n");
  write("deps.d", MakeRule("out.json", {"test.config", name}));
  write("test.config", "");
  write(name, "");
  write("out.json", "");
  const auto now = fs::file_time_type::clock::now();
  // Times are set outright, two hours back for prerequisites and one for the target, so the result
  // does not hang on how finely the file system keeps time.
  for (const std::string& file : {std::string("test.config"), name}) {
    fs::last_write_time(directory + "/" + file, now - std::chrono::hours(2));
  }
  fs::last_write_time(directory + "/out.json", now - std::chrono::hours(1));
  // With -q Make runs no recipe and answers by status alone, so out.json keeps its time for the
  // second call.
  const std::string make = "make -s -q -C '" + directory + "' out.json 2>'" + directory + "/make.err'";
  EXPECT_EQ(std::system(make.c_str()), 0) << name;  // up to date
  fs::last_write_time(directory + "/" + name, now);
  EXPECT_NE(std::system(make.c_str()), 0) << name;  // `name` changed: rebuild
  // Make also exits non-zero on an error, so empty error output is what shows that the second run
  // really asked for a rebuild.
  std::ifstream errors(directory + "/make.err");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(errors), {}), "") << name;
}

TEST(MakeRule, GnuMakeReadsEveryNameItAcceptsAsThatFile) {
  if (std::system("make --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "GNU Make is not installed";
  const std::string names[] = {
      "plain.txt",   "a b.txt",         "a  b", "two#hash",      "dollar$x",     "colon:x",    "a\\ b",
      "back\\slash", "notes (old).txt", "x)",   "]!,'\"{}@^`<>", "フォント.txt", "dir/~tilde",
  };
  for (const std::string& name : names) {
    ASSERT_EQ(MisreadByMake(name), "") << name;
    zep::testing::TempDirectory directory;
    // Needed for dir/~tilde, whose folder must exist before the file is written.
    std::filesystem::create_directories(std::filesystem::path(directory.File(name)).parent_path());
    ExpectMakeRebuildsOnlyForTheFile(directory.Path(), name);
  }
}

TEST(PrimaryOutputPath, IsTheFirstFileWrittenOfBMFontThenMetricsThenPages) {
  struct Case {
    BMFontFormat bmfont;
    bool json;
    bool binary;
    std::string primary;
  };
  // A descriptor comes first whatever the metrics switches say; page 00 stands in only when
  // everything else is off.
  const Case cases[] = {
      {BMFontFormat::None, true, true, "out/game_metrics.json"},
      {BMFontFormat::None, true, false, "out/game_metrics.json"},
      {BMFontFormat::None, false, true, "out/game_metrics.bin"},
      {BMFontFormat::None, false, false, "out/game_00.png"},
      {BMFontFormat::Text, true, true, "out/game.fnt"},
      {BMFontFormat::Binary, false, false, "out/game.fnt"},
      {BMFontFormat::JSON, true, true, "out/game.json"},
  };
  for (const Case& c : cases) {
    ConvertSettings settings;
    settings.outputBasePath = "out/game";
    settings.bmfontFormat = c.bmfont;
    settings.outputJSONMetrics = c.json;
    settings.outputBinaryMetrics = c.binary;
    EXPECT_EQ(PrimaryOutputPath(settings), c.primary);
  }
}

TEST(DependencyFilePath, KeyWinsOverTheVariableAndEmptyNamesNothing) {
  struct Case {
    std::string key;
    std::map<std::string, std::string> environment;
    std::string path;
  };
  // In the last row the variable is set but empty, which counts the same as not set.
  const Case cases[] = {
      {"", {}, ""},
      {"key.d", {}, "key.d"},
      {"", {{"ZEP_GLYFBAKE_DEPFILE", "env.d"}}, "env.d"},
      {"key.d", {{"ZEP_GLYFBAKE_DEPFILE", "env.d"}}, "key.d"},
      {"", {{"ZEP_GLYFBAKE_DEPFILE", ""}}, ""},
  };
  for (const Case& c : cases) {
    // Built anew for each row and ahead of the call, so that the row's variables are in place when
    // the path is looked up.
    platform::ScopedEnvironment environment(c.environment);
    ConvertSettings settings;
    settings.dependencyFile = c.key;
    EXPECT_EQ(DependencyFilePath(settings), c.path) << c.key;
  }
}

}  // namespace
}  // namespace zep
