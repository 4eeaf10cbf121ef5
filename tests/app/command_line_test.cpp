#include "app/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/message_catalogue.h"
#include "platform/console.h"
#include "tests/support/run_tool.h"

namespace zep {
namespace {

CommandLine Parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "zep-glyfbake");
  return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, CommandWordsAreExact) {
  platform::ScopedConsoleCapture quiet;
  EXPECT_TRUE(Parse({"-v"}).versionRequested);
  EXPECT_TRUE(Parse({"--version", "x"}).versionRequested);
  EXPECT_TRUE(Parse({"--help", "x"}).helpRequested);
  // Anything else names a configuration file to convert.
  for (const char* notACommand : {"INIT", "-V", "-version", "--Help", "-h", ""}) {
    const CommandLine commandLine = Parse({notACommand});
    EXPECT_FALSE(commandLine.initRequested || commandLine.versionRequested || commandLine.helpRequested)
        << notACommand;
  }
}

TEST(CommandLine, InitTakesTheNextArgumentOnly) {
  CommandLine alone = Parse({"init"});
  EXPECT_TRUE(alone.valid && alone.initRequested);
  EXPECT_EQ(alone.configPath, "glyfbake.config");
  EXPECT_EQ(Parse({"init", "a.config", "b.config"}).configPath, "a.config");
}

using zep::testing::RunTool;

std::string VersionPattern() {
  return "zep-glyfbake version 1\\.3\\.1 \\(compiled at [A-Z][a-z][a-z] [ 1-3][0-9] [0-9]{4} "
         "[0-9]{2}:[0-9]{2}:[0-9]{2}\\)\n";
}

TEST(ProgramRun, VersionPrintsOnlyTheVersionLine) {
  for (const char* word : {"-v", "--version"}) {
    const auto run = RunTool({word, "ignored"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_THAT(run.output, ::testing::MatchesRegex(VersionPattern()));
    EXPECT_EQ(run.error, "");
  }
}

TEST(ProgramRun, HelpPrintsVersionThenHelpInTheUsersLanguage) {
  const auto english = RunTool({"--help"}, {{"LANG", "en_US.UTF-8"}});
  EXPECT_EQ(english.exitStatus, 0);
  const std::size_t lineEnd = english.output.find('\n') + 1;
  EXPECT_THAT(english.output.substr(0, lineEnd), ::testing::MatchesRegex(VersionPattern()));
  EXPECT_EQ(english.output.substr(lineEnd), GetEnglishMessageText(MessageId::HelpText) + "\n");
  EXPECT_EQ(english.error, "");

  const auto japanese = RunTool({"--help"}, {{"LANG", "ja_JP.UTF-8"}});
  EXPECT_EQ(japanese.exitStatus, 0);
  EXPECT_NE(japanese.output.find("\nglyfbakeコンバータ\n"), std::string::npos);
  const std::string ending = "--help: このヘルプを表示します．\n";
  EXPECT_EQ(japanese.output.substr(japanese.output.size() - ending.size()), ending);

  // Japanese language under a code page that cannot show it stays English.
  const auto latin = RunTool({"--help"}, {{"LANG", "ja_JP.ISO-8859-1"}});
  EXPECT_EQ(latin.output, english.output);
}

}  // namespace
}  // namespace zep
