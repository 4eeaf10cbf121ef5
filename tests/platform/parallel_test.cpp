#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <vector>

namespace zep::platform {
namespace {

TEST(RunInParallel, EveryIndexRunsOnceAndIndexZeroOnTheCallingThread) {
  for (const unsigned count : {1u, 2u, 7u}) {
    std::vector<std::atomic<int>> runs(count);
    std::thread::id zeroRanOn;
    RunInParallel(count, [&](unsigned index) {
      ++runs[index];
      if (index == 0) zeroRanOn = std::this_thread::get_id();
    });
    for (unsigned index = 0; index < count; ++index) EXPECT_EQ(runs[index].load(), 1) << index;
    EXPECT_EQ(zeroRanOn, std::this_thread::get_id());
  }
}

// A thread's exception reaches the caller once every thread has finished its
// share: none is still running when the caller handles it.
TEST(RunInParallel, AnExceptionIsThrownAgainAfterAllHaveEnded) {
  std::atomic<int> finished{0};
  EXPECT_THROW(RunInParallel(4,
                             [&](unsigned index) {
                               if (index == 2) throw std::bad_alloc();
                               std::this_thread::sleep_for(std::chrono::milliseconds(20));
                               ++finished;
                             }),
               std::bad_alloc);
  EXPECT_EQ(finished.load(), 3);
}

}  // namespace
}  // namespace zep::platform
