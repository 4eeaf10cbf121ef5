#include "app/dependency_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"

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
  EXPECT_EQ(MakeRule("out/a b.json", {"a.config", "/usr/share/fonts/x.ttf", "t 1.txt", "a.config", "t$.txt"}),
            "out/a\\ b.json: \\\n"
            " a.config \\\n"
            " /usr/share/fonts/x.ttf \\\n"
            " t\\ 1.txt \\\n"
            " t$$.txt\n");
  EXPECT_EQ(MakeRule("font_00.png", {}), "font_00.png:\n");
}

TEST(PrimaryOutputPath, IsTheFirstFileWrittenOfBMFontThenMetricsThenPages) {
  struct Case {
    BMFontFormat bmfont;
    bool json;
    bool binary;
    std::string primary;
  };
  const Case cases[] = {
      {BMFontFormat::None, true, true, "out/game_metrics.json"},
      {BMFontFormat::None, true, false, "out/game_metrics.json"},
      {BMFontFormat::None, false, true, "out/game_metrics.bin"},
      {BMFontFormat::None, false, false, "out/game_00.png"},
      {BMFontFormat::Text, true, true, "out/game.fnt"},
      {BMFontFormat::Binary, false, false, "out/game.fnt"},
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
  const Case cases[] = {
      {"", {}, ""},
      {"key.d", {}, "key.d"},
      {"", {{"ZEP_GLYFBAKE_DEPFILE", "env.d"}}, "env.d"},
      {"key.d", {{"ZEP_GLYFBAKE_DEPFILE", "env.d"}}, "key.d"},
      {"", {{"ZEP_GLYFBAKE_DEPFILE", ""}}, ""},
  };
  for (const Case& c : cases) {
    platform::ScopedEnvironment environment(c.environment);
    ConvertSettings settings;
    settings.dependencyFile = c.key;
    EXPECT_EQ(DependencyFilePath(settings), c.path) << c.key;
  }
}

}  // namespace
}  // namespace zep
