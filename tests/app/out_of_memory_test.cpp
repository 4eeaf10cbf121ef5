// Allocations that fail in the middle of a run, anywhere: the run ends with
// status 1 and a message, never by std::terminate, and leaves no temporary
// file. This executable replaces the global operator new so that a test can
// make the n-th allocation from now fail.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/program.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace {

std::atomic<long> g_allocationsBeforeFailure{-1};  // below 0: no failure armed

}  // namespace

void* operator new(std::size_t size) {
  if (g_allocationsBeforeFailure.load() >= 0 && g_allocationsBeforeFailure.fetch_sub(1) == 0) throw std::bad_alloc();
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
// The nothrow form too (std::stable_sort asks for its buffer so), or its
// block would come from another allocator than the one that frees it.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
// Out of line: inlined into code that called operator new, the free() would
// draw GCC's mismatched-allocation warning, though this new is malloc.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }

namespace zep {
namespace {

using testing::FilesIn;
using testing::ScopedWorkingDirectory;
using testing::TempDirectory;

struct Outcome {
  int status = -1;
  std::string error;
};

Outcome RunFailingAllocation(long allocationsBefore) {
  platform::ScopedConsoleCapture console;
  const char* argv[] = {"zep-glyfbake", "run.config"};
  g_allocationsBeforeFailure = allocationsBefore;
  const int status = RunProgram(2, argv);
  g_allocationsBeforeFailure = -1;
  return {status, console.Error()};
}

TEST(OutOfMemory, AFailedAllocationEndsTheRunWithAMessage) {
  TempDirectory directory;
  ScopedWorkingDirectory workingDirectory(directory.Path());
  platform::ScopedEnvironment english({});
  directory.Write("run.config", "FontPath = " + testing::kDejaVuSans + "\nFontSize = 16\nOutputPath = out\n");
  std::filesystem::create_directory(directory.File("out"));
  int outOfMemory = 0;
  for (long allocations = 0; allocations < 200000; allocations = allocations * 3 + 1) {
    SCOPED_TRACE(allocations);
    const Outcome outcome = RunFailingAllocation(allocations);
    if (outcome.status == 0) continue;  // the run needed fewer allocations than that
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.error.rfind("Error: ", 0), 0u) << outcome.error;
    outOfMemory += outcome.error == "Error: Out of memory.\n";
    const auto left = FilesIn(directory.File("out"));
    EXPECT_EQ(left.size(), 0u) << ::testing::PrintToString(left);
  }
  EXPECT_GT(outOfMemory, 3);
}

}  // namespace
}  // namespace zep
