/*
 * Checks the program's command line at two levels. The first group calls ParseCommandLine in
 * process and compares the command and path it picks. The others start the built program through
 * RunTool and compare exit status, standard output and standard error separately, mostly as whole
 * texts. LANG selects the language of the expected text, and the settings runs work in a temporary
 * directory so that the default configuration file is present or absent as the test needs.
 */
#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "messages/message_catalogue.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"

namespace zep {
namespace {

// Puts the program name in front, so the cases list just what a user types and an empty list still
// gives a count of 1. The array has no null pointer after its last entry, so the parser must stop
// by the count.
CommandLine Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "zep-glyfbake");
  return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, CommandWordsAreExactAndTakeTheirFileName) {
  // A command word counts in first place alone: '--help' as the third argument leaves the run a
  // conversion of 'a.config'. Surplus arguments are dropped without an error, and version and help
  // leave the path empty.
  const struct {
    std::vector<const char*> arguments;
    Command command;
    std::string path;
  } cases[] = {
      {{"-v"}, Command::Version, ""},
      {{"--version", "x"}, Command::Version, ""},
      {{"--help", "x"}, Command::Help, ""},
      {{"init"}, Command::Init, "glyfbake.config"},
      {{"init", "a.config", "b.config"}, Command::Init, "a.config"},
      {{}, Command::Convert, "glyfbake.config"},
      {{"a.config", "missing", "--help"}, Command::Convert, "a.config"},
      // Anything else names a configuration file to convert.
      {{"INIT"}, Command::Convert, "INIT"},
      {{"-V"}, Command::Convert, "-V"},
      {{"-version"}, Command::Convert, "-version"},
      {{"--Help"}, Command::Convert, "--Help"},
      {{"-h"}, Command::Convert, "-h"},
      {{""}, Command::Convert, ""},
  };
  for (const auto& c : cases) {
    const CommandLine commandLine = Parse(c.arguments);
    EXPECT_EQ(commandLine.command, c.command) << c.path;
    EXPECT_EQ(commandLine.path, c.path);
  }
}

using zep::testing::RunTool;
using zep::testing::TempDirectory;

// The version comes from the build, as the program's does.
std::string VersionPattern() {
  std::string version;
  // Each dot is escaped to match literally: 1.2 becomes 1\.2 in the pattern.
  for (const char c : std::string(ZEP_VERSION)) version += c == '.' ? std::string("\\.") : std::string(1, c);
  // The day is two characters wide with a space before a single digit, as in 'Jan  1', hence the
  // class [ 1-3]. MatchesRegex must match the whole string, so output after the line feed fails
  // the test.
  return "zep-glyfbake version " + version +
         " \\(compiled at [A-Z][a-z][a-z] [ 1-3][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}\\)\n";
}

TEST(ProgramRun, VersionPrintsOnlyTheVersionLine) {
  for (const char* word : {"-v", "--version"}) {
    const auto run = RunTool({word, "ignored"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.output, ::testing::MatchesRegex(VersionPattern()));
    EXPECT_EQ(run.error, "");
  }
}

// The times as g++ writes __DATE__ and __TIME__ under SOURCE_DATE_EPOCH.
TEST(ProgramRun, CompileTimeTextIsTheCompilersDateAndTime) {
  // The times are in UTC. 951782399 and 951782400 lie one second apart, on either side of the
  // midnight that starts the leap day of 2000.
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "Jan  1 1970 00:00:00"},         {1700000000, "Nov 14 2023 22:13:20"}, {951782399, "Feb 28 2000 23:59:59"},
      {951782400, "Feb 29 2000 00:00:00"}, {1798761600, "Jan  1 2027 00:00:00"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(CompileTimeText(seconds), text) << seconds;
}

// A build configured with SOURCE_DATE_EPOCH names that time, so two builds of
// one commit print the same line.
TEST(ProgramRun, VersionNamesTheSourceDateEpochOfTheBuild) {
  const std::string epoch = ZEP_SOURCE_DATE_EPOCH_TEXT;
  if (epoch.empty()) GTEST_SKIP() << "the build was configured without SOURCE_DATE_EPOCH";
  const auto run = RunTool({"--version"});
  // An exact comparison, where VersionPattern would accept any well-formed time.
  EXPECT_EQ(run.output, std::string("zep-glyfbake version ") + ZEP_VERSION + " (compiled at " +
                            CompileTimeText(std::stoll(epoch)) + ")\n");
}

TEST(ProgramRun, HelpPrintsVersionThenHelpInTheUsersLanguage) {
  const auto english = RunTool({"--help"}, {{"LANG", "en_US.UTF-8"}});
  EXPECT_EQ(english.exitStatus, 0);
  // The first line keeps its line feed, which the pattern requires. With no line feed, npos + 1
  // wraps to 0 and the empty first line fails the match.
  const std::size_t lineEnd = english.output.find('\n') + 1;
  EXPECT_THAT(english.output.substr(0, lineEnd), ::testing::MatchesRegex(VersionPattern()));
  EXPECT_EQ(english.output.substr(lineEnd), GetEnglishMessageText(MessageId::HelpText) + "\n");
  EXPECT_EQ(english.error, "");

  const auto japanese = RunTool({"--help"}, {{"LANG", "ja_JP.UTF-8"}});
  EXPECT_EQ(japanese.exitStatus, 0);
  EXPECT_NE(japanese.output.find("\nglyfbakeコンバータ\n"), std::string::npos);
  const std::string ending = "--help: このヘルプを表示します．\n";
  EXPECT_EQ(zep::testing::Tail(japanese.output, ending.size()), ending);

  // Japanese language under a code page that cannot show it stays English.
  const auto latin = RunTool({"--help"}, {{"LANG", "ja_JP.ISO-8859-1"}});
  EXPECT_EQ(latin.output, english.output);
}

// Printed to standard output when the configuration file cannot be read or parsed; a file that
// parses but holds a bad value gets no hint.
const std::string kEnglishHint = "Type 'zep-glyfbake --help' for usage.\n";
const std::string kJapaneseHint = "使用方法を知りたい場合は 'zep-glyfbake --help' と入力してください．\n";

TEST(SettingsRun, WithoutArgumentReadsTheDefaultFileOfTheWorkingDirectory) {
  TempDirectory directory;
  const auto english = RunTool({}, {{"LANG", "C"}}, directory.Path());
  EXPECT_EQ(english.exitStatus, 1);
  EXPECT_EQ(english.error,
            "Error: Failed to read 'glyfbake.config'.\n"
            "  No 'glyfbake.config' is in the current directory: 'zep-glyfbake init' writes one to edit.\n");
  EXPECT_EQ(english.output, kEnglishHint);

  const auto japanese = RunTool({}, {{"LANG", "ja_JP.UTF-8"}}, directory.Path());
  EXPECT_EQ(japanese.exitStatus, 1);
  EXPECT_EQ(japanese.error,
            "Error: 'glyfbake.config'の読み込みに失敗しました．\n"
            "  カレントディレクトリに'glyfbake.config'がありません．'zep-glyfbake init'で作成して編集してください．\n");
  EXPECT_EQ(japanese.output, kJapaneseHint);

  // The complaint about the value proves the default file was found. The -1 is reported as an
  // unsigned 32-bit number, 4294967295.
  directory.Write("glyfbake.config", "FontPath = f\nAlignmentSize = -1\n");
  const auto found = RunTool({}, {{"LANG", "ja_JP.UTF-8"}}, directory.Path());
  EXPECT_EQ(found.exitStatus, 1);
  EXPECT_EQ(found.error,
            "Error: アライメントサイズが正しくありません: 4294967295\n"
            "  'AlignmentSize'に指定できる値: 0, 2, 4, 8, 16, 32, 64．\n");
  EXPECT_EQ(found.output, "");
}

TEST(SettingsRun, SettingsErrorsEndTheRunWithStatusOne) {
  TempDirectory directory;
  directory.Write("bad.config", "FontPath = f\n[x\n");
  // Differs from the accepted GrayScale in letter case alone, so this also pins that values are
  // case-sensitive.
  directory.Write("mode.config", "FontPath = f\nPixelMode = grayscale\n");
  const auto syntax = RunTool({"bad.config", "ignored", "also ignored"}, {}, directory.Path());
  EXPECT_EQ(syntax.exitStatus, 1);
  EXPECT_EQ(syntax.error,
            "parser error: line 2\n  A '[' starts a section name that the line does not close with ']'.\n"
            "Error: Failed to read 'bad.config'.\n");
  EXPECT_EQ(syntax.output, kEnglishHint);

  const auto mode = RunTool({"mode.config"}, {{"LANG", "ja_JP.UTF-8"}}, directory.Path());
  EXPECT_EQ(mode.exitStatus, 1);
  EXPECT_EQ(mode.error,
            "Error: 未対応のピクセルモード: grayscale\n"
            "  'PixelMode'に指定できる値: Monochrome, GrayScale．\n");
  EXPECT_EQ(mode.output, "");
}

}  // namespace
}  // namespace zep
