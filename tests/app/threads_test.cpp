// Pages drawn by several threads: whatever the number, everything a user can
// observe is what one thread gives.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/support/png_file.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::FilesIn;
using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

// Kana and a few hundred kanji of IPAGothic on pages small enough to need
// a dozen of them.
std::string WriteBake(const TempDirectory& directory, const std::string& extra,
                      const std::string& textFiles = "!kanji.txt") {
  std::string text;
  for (std::uint32_t code = 0x4E00; code < 0x4F00; ++code) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  directory.Write("kanji.txt", text);
  fs::create_directories(directory.File("out"));
  return directory.Write("run.config", "FontPath = " + testing::kIpaGothic +
                                           "\nOutputPath = out\nTextFiles = " + textFiles +
                                           "\nAppendHiragana = Yes\n"
                                           "FontSize = 24\nPalletWidth = 128\nPalletHeight = 128\n" +
                                           extra);
}

// Every file of out/ with its bytes.
std::map<std::string, std::string> Outputs(const TempDirectory& directory) {
  std::map<std::string, std::string> files;
  for (const std::string& name : FilesIn(directory.File("out")))
    files[name] = ReadFileBytes(directory.File("out/" + name));
  return files;
}

// Glyphs are measured ahead on every thread and drawn on every thread, from
// the main font or the fallback, with warnings for characters neither has.
TEST(Threads, AnyNumberGivesTheSameFilesAndMessages) {
  for (const char* language : {"en_US.UTF-8", "ja_JP.UTF-8"}) {
    SCOPED_TRACE(language);
    std::map<std::string, std::string> first;
    ToolRun firstRun;
    for (const char* threads : {"1", "2", "7", "0"}) {
      SCOPED_TRACE(threads);
      TempDirectory directory;
      // Latin letters with hooks and strokes IPAGothic lacks, and a private
      // character of plane 16 that no font has, twice.
      directory.Write("more.txt", "\xC6\x80\xC7\x85\xC8\xB4\xF4\x8F\xBF\xBD\n\xF4\x8F\xBF\xBD");
      WriteBake(directory, "FallbackFonts = " + testing::kDejaVuSans + "\nThreads = " + threads + "\n",
                "!kanji.txt:more.txt");
      const ToolRun run = RunTool({"run.config"}, {{"LANG", language}}, directory.Path());
      ASSERT_EQ(run.exitStatus, 0) << run.error;
      const std::map<std::string, std::string> outputs = Outputs(directory);
      if (first.empty()) {
        ASSERT_GT(outputs.size(), 8u);  // pages enough for each thread to take several
        EXPECT_NE(run.output.find(" fallback: "), std::string::npos);
        EXPECT_NE(run.error.find("U+10FFFD"), std::string::npos);
        first = outputs;
        firstRun = run;
        continue;
      }
      EXPECT_TRUE(outputs == first);
      EXPECT_EQ(run.output, firstRun.output);
      EXPECT_EQ(run.error, firstRun.error);
    }
  }
}

// A page that cannot be written in the middle of the run: the same messages,
// status and folder with one thread as with several, which may have drawn
// later pages already.
TEST(Threads, AFailingPageEndsTheRunAsWithOneThread) {
  std::map<std::string, std::string> first;
  ToolRun firstRun;
  for (const char* threads : {"1", "2", "4"}) {
    SCOPED_TRACE(threads);
    TempDirectory directory;
    WriteBake(directory, std::string("Threads = ") + threads + "\n");
    fs::create_directory(directory.File("out/font_03.png"));
    const ToolRun run = RunTool({"run.config"}, {}, directory.Path());
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.error,
              "Error: Failed to save texture: out/font_03.png\n"
              "  The system says: it is not a regular file (a directory, a FIFO or a device).\n"
              "Error: Failed to convert.\n");
    EXPECT_EQ(FilesIn(directory.File("out")), std::set<std::string>{"font_03.png"});
    if (firstRun.exitStatus < 0) firstRun = run;
    EXPECT_EQ(run.output, firstRun.output);
  }
}

TEST(Threads, FastCompressionGivesTheSamePixels) {
  TempDirectory usual;
  TempDirectory fast;
  WriteBake(usual, "");
  WriteBake(fast, "PngCompression = Fast\n");
  ASSERT_EQ(RunTool({"run.config"}, {}, usual.Path()).exitStatus, 0);
  ASSERT_EQ(RunTool({"run.config"}, {}, fast.Path()).exitStatus, 0);
  const std::set<std::string> names = FilesIn(usual.File("out"));
  ASSERT_EQ(FilesIn(fast.File("out")), names);
  for (const std::string& name : names) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) {
      EXPECT_EQ(ReadFileBytes(fast.File("out/" + name)), ReadFileBytes(usual.File("out/" + name))) << name;
      continue;
    }
    const testing::DecodedPng a = testing::DecodePngAsStored(usual.File("out/" + name));
    const testing::DecodedPng b = testing::DecodePngAsStored(fast.File("out/" + name));
    ASSERT_TRUE(a.ok && b.ok) << name;
    EXPECT_EQ(a.pixels, b.pixels) << name;
  }
}

// On a terminal the pages done show on one line that each update replaces;
// the line is erased before anything else is printed.
TEST(Threads, ProgressShowsOnATerminalOnly) {
  TempDirectory directory;
  WriteBake(directory, "Threads = 2\n");
  RunOptions terminal;
  terminal.errorToTerminal = true;
  const ToolRun run = RunTool({"run.config"}, {}, directory.Path(), terminal);
  ASSERT_EQ(run.exitStatus, 0);
  const std::string binary = ReadFileBytes(directory.File("out/font_metrics.bin"));
  ASSERT_GE(binary.size(), 32u);
  const unsigned pages = static_cast<unsigned char>(binary[20]);
  const unsigned characters = static_cast<unsigned char>(binary[8]) | static_cast<unsigned char>(binary[9]) << 8;
  std::string expected;
  for (unsigned done = 1; done <= pages; ++done) {
    expected += "\rGenerating textures: " + std::to_string(done) + " of " + std::to_string(pages) + " pages (" +
                std::to_string(characters) + " characters)\x1b[K";
  }
  expected += "\r\x1b[K";  // erased before "Outputting metrics data..."
  EXPECT_EQ(run.error, expected);
}

// Standard output reaches a file line by line, while the run goes on: once
// the first page waits to be published, the progress so far is in the file.
TEST(Threads, MessagesReachAFileAsTheyArePrinted) {
  TempDirectory directory;
  WriteBake(directory, "Threads = 1\n");
  RunOptions options;
  std::string seenWhileRunning;
  options.whileRunning = [&](pid_t, const std::string& outputFile) {
    for (int i = 0; i < 5000 && seenWhileRunning.empty(); ++i) {
      for (const std::string& name : FilesIn(directory.File("out"))) {
        if (name.rfind(".zgb-", 0) == 0) seenWhileRunning = ReadFileBytes(outputFile);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };
  ASSERT_EQ(RunTool({"run.config"}, {}, directory.Path(), options).exitStatus, 0);
  const std::string progress = "Collecting character data...\nGenerating textures...\n";
  EXPECT_EQ(zep::testing::Tail(seenWhileRunning, progress.size()), progress);
}

}  // namespace
}  // namespace zep
