// Runs that are cut short from outside: a signal, a closed pipe, a memory
// limit. Each must end with status 0 or 1 (or by the signal it was sent),
// leave no temporary file, and leave the outputs of an earlier run as they
// were unless it completed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

using testing::FilesIn;
using testing::kIpaGothic;
using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

// A bake long enough to be interrupted: every kanji IPAGothic has in the
// first block, on small pages.
std::string WriteLongBake(const TempDirectory& directory) {
  std::string text;
  for (std::uint32_t code = 0x4E00; code < 0x5E00; ++code) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
  directory.Write("kanji.txt", text);
  std::filesystem::create_directory(directory.File("out"));
  return directory.Write("run.config", "FontPath = " + kIpaGothic +
                                           "\nOutputPath = out\nTextFiles = !kanji.txt\nPalletWidth = 128\n"
                                           "PalletHeight = 128\n");
}

bool HasTemporaryFile(const std::string& directory) {
  for (const std::string& name : FilesIn(directory)) {
    if (name.rfind(".zgb-", 0) == 0) return true;
  }
  return false;
}

TEST(Interruption, SignalsEndTheRunWithoutLeavingTemporaryFiles) {
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TempDirectory directory;
    WriteLongBake(directory);
    const std::string earlier = directory.Write("out/font_00.png", "an earlier page");
    RunOptions options;
    bool sent = false;
    options.whileRunning = [&](pid_t child, const std::string&) {
      // Once the first page waits beside its final name, the run is mid-way.
      for (int i = 0; i < 3000 && !HasTemporaryFile(directory.File("out")); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      sent = HasTemporaryFile(directory.File("out")) && kill(child, signal) == 0;
    };
    const ToolRun run = RunTool({"run.config"}, {}, directory.Path(), options);
    ASSERT_TRUE(sent) << "the run ended before it could be interrupted";
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(FilesIn(directory.File("out")), std::set<std::string>{"font_00.png"});
    EXPECT_EQ(ReadFileBytes(earlier), "an earlier page");
  }
}

TEST(Interruption, AClosedOutputPipeDoesNotStopTheConversion) {
  TempDirectory directory;
  directory.Write("run.config", "FontPath = " + testing::kDejaVuSans + "\nOutputPath = out\n");
  std::filesystem::create_directory(directory.File("out"));
  RunOptions options;
  options.outputToClosedPipe = true;
  const ToolRun run = RunTool({"run.config"}, {}, directory.Path(), options);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(FilesIn(directory.File("out")),
            (std::set<std::string>{"font_00.png", "font_metrics.bin", "font_metrics.json"}));
}

// Under a tight address space the run fails somewhere, always with status 1
// and an error line (tests/app/out_of_memory_test.cpp fails allocations one
// by one; this is the same from outside, as `ulimit -v` does it).
TEST(Interruption, MemoryLimitsGiveStatusOneAndAMessage) {
  if (testing::BuiltWithAddressSanitizer()) GTEST_SKIP() << "AddressSanitizer cannot run under an address space limit";
  TempDirectory directory;
  directory.Write("text.txt", "あいうえお漢字ABC");
  directory.Write("run.config", "FontPath = " + kIpaGothic + "\nOutputPath = out\nTextFiles = text.txt\n" +
                                    "AppendHiragana = Yes\nPalletWidth = 512\nPalletHeight = 512\n");
  std::filesystem::create_directory(directory.File("out"));
  for (long long kilobytes = 16 << 10; kilobytes <= 30 << 10; kilobytes += 512) {
    SCOPED_TRACE(kilobytes);
    RunOptions options;
    options.addressSpaceLimit = kilobytes << 10;
    const ToolRun run = RunTool({"run.config"}, {}, directory.Path(), options);
    ASSERT_TRUE(run.exitStatus == 0 || run.exitStatus == 1) << run.exitStatus << " " << run.error;
    if (run.exitStatus == 1) {
      EXPECT_EQ(run.error.rfind("Error: ", 0), 0u) << run.error;
      EXPECT_FALSE(HasTemporaryFile(directory.File("out")));
    }
  }
}

}  // namespace
}  // namespace zep
