#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

namespace zep::platform {
namespace {

// What a run did: how often each item's work ran, on which threads each
// worker ran, and the items taken in the order they were taken.
struct Record {
  std::mutex mutex;
  std::vector<int> runs;
  std::vector<std::set<std::thread::id>> threadsOfWorker;
  std::vector<std::size_t> taken;
  std::set<std::thread::id> takenOn;
};

ParallelOutcome RunRecorded(std::size_t count, unsigned threads, Record& record, std::set<std::size_t> failing = {}) {
  record.runs.assign(count, 0);
  record.threadsOfWorker.assign(threads, {});
  return RunInParallel(
      count, threads,
      [&](std::size_t item, unsigned worker) {
        std::lock_guard<std::mutex> lock(record.mutex);
        ++record.runs.at(item);
        record.threadsOfWorker.at(worker).insert(std::this_thread::get_id());
        return failing.count(item) == 0;
      },
      [&](std::size_t item) {
        record.taken.push_back(item);
        record.takenOn.insert(std::this_thread::get_id());
      });
}

TEST(RunInParallel, EveryItemRunsOnceAndIsTakenInOrderOnTheCallingThread) {
  for (const std::size_t count : {0u, 1u, 2u, 9u}) {
    for (const unsigned threads : {1u, 2u, 5u}) {
      Record record;
      EXPECT_TRUE(RunRecorded(count, threads, record).ok);
      EXPECT_EQ(record.runs, std::vector<int>(count, 1)) << count << " " << threads;
      std::vector<std::size_t> inOrder;
      for (std::size_t item = 0; item < count; ++item) inOrder.push_back(item);
      EXPECT_EQ(record.taken, inOrder) << count << " " << threads;
      if (count > 0) {
        EXPECT_EQ(record.takenOn, std::set<std::thread::id>{std::this_thread::get_id()});
      }
      // A worker is one thread: what it keeps is never shared.
      for (const auto& threadsOfWorker : record.threadsOfWorker) EXPECT_LE(threadsOfWorker.size(), 1u);
    }
  }
}

TEST(RunInParallel, OneThreadRunsEverythingOnTheCallingThreadAsWorkerZero) {
  Record record;
  RunRecorded(4, 1, record);
  EXPECT_EQ(record.threadsOfWorker.front(), std::set<std::thread::id>{std::this_thread::get_id()});
}

// Two workers that each wait, in their first item, for the other to start
// both run, on threads of their own: a run whose workers shared one thread,
// or one worker index, would not get past the wait.
TEST(RunInParallel, SeveralThreadsWorkAtOnceEachUnderItsOwnWorker) {
  std::atomic<int> started{0};
  std::mutex mutex;
  std::vector<std::set<std::thread::id>> threadsOfWorker(2);
  bool metTheOther = true;
  RunInParallel(
      6, 2,
      [&](std::size_t item, unsigned worker) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          threadsOfWorker.at(worker).insert(std::this_thread::get_id());
        }
        if (item < 2) {
          ++started;
          const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (started.load() < 2 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
          if (started.load() < 2) metTheOther = false;
        }
        return true;
      },
      [](std::size_t) {});
  EXPECT_TRUE(metTheOther);
  ASSERT_EQ(threadsOfWorker[0].size(), 1u);
  ASSERT_EQ(threadsOfWorker[1].size(), 1u);
  EXPECT_NE(*threadsOfWorker[0].begin(), *threadsOfWorker[1].begin());
}

TEST(RunInParallel, StopsAtTheFirstFailureInIndexOrder) {
  for (const unsigned threads : {1u, 2u, 4u}) {
    Record record;
    const ParallelOutcome outcome = RunRecorded(12, threads, record, {5, 9});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.failedItem, 5u) << threads;
    EXPECT_EQ(record.taken, (std::vector<std::size_t>{0, 1, 2, 3, 4})) << threads;
    for (std::size_t item = 0; item <= 5; ++item) EXPECT_EQ(record.runs[item], 1) << item;
  }
  Record alone;
  RunRecorded(12, 1, alone, {5});
  EXPECT_EQ(alone.runs[6], 0);  // one thread starts nothing after the failure
}

// On several threads a failure stops the handing out too, before the
// calling thread reaches it in order: the items after it wait until it has
// failed (and a moment more, for the failure to be known), so each other
// worker starts at most the one item it holds, and none of the many items
// after those is handed out while the calling thread still takes item 0.
TEST(RunInParallel, AFailureStopsTheHandingOutOnEveryThreadCount) {
  constexpr std::size_t kCount = 200;
  constexpr std::size_t kFailing = 3;
  for (const unsigned threads : {2u, 4u}) {
    std::atomic<bool> failed{false};
    std::atomic<std::size_t> startedAfter{0};
    const ParallelOutcome outcome = RunInParallel(
        kCount, threads,
        [&](std::size_t item, unsigned) {
          if (item == kFailing) {
            failed = true;
            return false;
          }
          if (item > kFailing) {
            ++startedAfter;
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!failed.load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
          }
          return true;
        },
        [&](std::size_t item) {
          // The calling thread, held here, does not yet stop the run itself.
          if (item != 0) return;
          const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (!failed.load() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
        });
    EXPECT_FALSE(outcome.ok) << threads;
    EXPECT_EQ(outcome.failedItem, kFailing) << threads;
    EXPECT_LE(startedAfter.load(), threads - 1) << threads;
  }
}

// A work's exception reaches the caller once every thread has ended: none is
// still running when the caller handles it, and nothing after it is taken.
TEST(RunInParallel, TheFirstExceptionIsThrownAgainAfterAllHaveEnded) {
  for (const unsigned threads : {1u, 2u, 4u}) {
    std::atomic<int> running{0};
    std::vector<std::size_t> taken;
    EXPECT_THROW(RunInParallel(
                     8, threads,
                     [&](std::size_t item, unsigned) {
                       ++running;
                       if (item == 2) {
                         --running;
                         throw std::bad_alloc();
                       }
                       std::this_thread::sleep_for(std::chrono::milliseconds(5));
                       --running;
                       return true;
                     },
                     [&](std::size_t item) { taken.push_back(item); }),
                 std::bad_alloc)
        << threads;
    EXPECT_EQ(running.load(), 0);
    for (const std::size_t item : taken) EXPECT_LT(item, 2u);
  }
}

}  // namespace
}  // namespace zep::platform
