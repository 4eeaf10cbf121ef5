// The closing line after "Succeeded.": shown on a terminal, in the user's
// language, with what the run made as its own files say; absent when
// standard output is a file or a pipe, whose bytes stay as they were.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "tests/support/png_file.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::DecodePngAsRgba;
using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

// DejaVu Sans at 32 pixels on pages of 128x128, the last one trimmed: full
// pages and a shorter one.
void WriteBake(const TempDirectory& directory) {
  fs::create_directories(directory.File("out"));
  directory.Write("run.config", "FontPath = " + testing::kDejaVuSans +
                                    "\nOutputPath = out\nFontSize = 32\nPalletWidth = 128\nPalletHeight = 128\n"
                                    "TrimLastPage = Yes\n");
}

// The characters the binary metrics hold (16 bits at byte 8).
unsigned CharacterCount(const TempDirectory& directory) {
  const std::string binary = ReadFileBytes(directory.File("out/font_metrics.bin"));
  if (binary.size() < 10) return 0;
  return static_cast<unsigned char>(binary[8]) | static_cast<unsigned char>(binary[9]) << 8;
}

struct PageCounts {
  unsigned full = 0;             // 128x128
  std::uint32_t lastHeight = 0;  // of the trimmed last page
};

// The pages as the PNG files give them.
PageCounts CountPages(const TempDirectory& directory) {
  PageCounts counts;
  for (unsigned page = 0;; ++page) {
    const testing::DecodedPng png = DecodePngAsRgba(directory.File("out/" + testing::PageFileName("font", page)));
    if (!png.ok) break;
    if (png.width == 128 && png.height == 128) {
      ++counts.full;
    } else {
      counts.lastHeight = png.height;
    }
  }
  return counts;
}

// A terminal turns each line feed into a carriage return and a line feed.
std::string WithoutCarriageReturns(std::string text) {
  std::string plain;
  for (const char c : text) {
    if (c != '\r') plain += c;
  }
  return plain;
}

std::string LastLine(const std::string& text) {
  const std::size_t end = text.size() - (text.empty() || text.back() != '\n' ? 0 : 1);
  const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

TEST(RunSummaryRun, ATerminalSeesWhatTheRunMadeInTheUsersLanguage) {
  struct Case {
    const char* language;
    const char* succeeded;
    std::string (*expected)(unsigned characters, const PageCounts& pages);
  };
  const Case cases[] = {
      {"en_US.UTF-8", "Succeeded.",
       [](unsigned characters, const PageCounts& pages) {
         return std::to_string(characters) + " characters on " + std::to_string(pages.full) +
                " pages of 128x128 and 1 of 128x" + std::to_string(pages.lastHeight) + ", written to out in ";
       }},
      {"ja_JP.UTF-8", "成功．",
       [](unsigned characters, const PageCounts& pages) {
         return std::to_string(characters) + "文字，128x128のページ" + std::to_string(pages.full) + "枚と128x" +
                std::to_string(pages.lastHeight) + "のページ1枚をoutに書き出しました（";
       }},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(one.language);
    TempDirectory directory;
    WriteBake(directory);
    RunOptions terminal;
    terminal.outputToTerminal = true;
    const ToolRun run = RunTool({"run.config"}, {{"LANG", one.language}}, directory.Path(), terminal);
    ASSERT_EQ(run.exitStatus, 0) << run.error;
    const PageCounts pages = CountPages(directory);
    ASSERT_GE(pages.full, 2u);
    ASSERT_GT(pages.lastHeight, 0u);
    ASSERT_LT(pages.lastHeight, 128u);
    const std::string shown = WithoutCarriageReturns(run.output);
    const std::string summary = LastLine(shown);
    const std::string beforeSummary = shown.substr(0, shown.size() - summary.size() - 1);
    EXPECT_EQ(LastLine(beforeSummary), one.succeeded);
    const std::string expected = one.expected(CharacterCount(directory), pages);
    EXPECT_EQ(summary.substr(0, expected.size()), expected);
    const std::regex time(one.language[0] == 'e' ? "[0-9]+\\.[0-9]{2} s\\.$" : "[0-9]+\\.[0-9]{2}秒）．$");
    EXPECT_TRUE(std::regex_search(summary, time)) << summary;
  }
}

// popen's child writes into a pipe.
std::string OutputThroughAPipe(const TempDirectory& directory) {
  const std::string command =
      "cd '" + directory.Path() + "' && LANG=en_US.UTF-8 '" + ZEP_GLYFBAKE_PATH + "' run.config 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char chunk[4096];
  for (std::size_t read = 0; pipe && (read = std::fread(chunk, 1, sizeof chunk, pipe.get())) > 0;) {
    output.append(chunk, read);
  }
  return output;
}

TEST(RunSummaryRun, AFileOrAPipeEndsWithSucceeded) {
  TempDirectory directory;
  WriteBake(directory);
  const ToolRun toFile = RunTool({"run.config"}, {{"LANG", "en_US.UTF-8"}}, directory.Path());
  ASSERT_EQ(toFile.exitStatus, 0) << toFile.error;
  const std::string ending = "Outputting metrics data...\nSucceeded.\n";
  ASSERT_GE(toFile.output.size(), ending.size());
  EXPECT_EQ(toFile.output.substr(toFile.output.size() - ending.size()), ending);
  EXPECT_EQ(OutputThroughAPipe(directory), toFile.output);
}

}  // namespace
}  // namespace zep
