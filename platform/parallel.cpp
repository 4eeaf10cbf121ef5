#include "platform/parallel.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zep::platform {
namespace {

enum class ItemState : unsigned char { Pending, Done, Failed };

// The items' states, shared by the workers that finish them and the calling
// thread that takes them in order. The only state the threads share.
class ItemBoard {
 public:
  explicit ItemBoard(std::size_t count) : states_(count, ItemState::Pending), end_(count) {}

  // The next item to work on; false once all are handed out or the run stopped.
  bool Hand(std::size_t& item) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thrown_ != nullptr || next_ >= end_) return false;
    item = next_++;
    return true;
  }
  // Every earlier item is handed out already, so a failure stops the handing out.
  void Finish(std::size_t item, bool ok) {
    std::lock_guard<std::mutex> lock(mutex_);
    states_[item] = ok ? ItemState::Done : ItemState::Failed;
    if (!ok) end_ = std::min(end_, item + 1);
    changed_.notify_all();
  }
  void Throw(std::exception_ptr thrown) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (thrown_ == nullptr) thrown_ = std::move(thrown);
    changed_.notify_all();
  }
  // Waits for `item`; true when it succeeded and nothing was thrown.
  bool Succeeded(std::size_t item) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return states_[item] != ItemState::Pending || thrown_ != nullptr; });
    return thrown_ == nullptr && states_[item] == ItemState::Done;
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    end_ = 0;
  }
  std::exception_ptr Thrown() {
    std::lock_guard<std::mutex> lock(mutex_);
    return thrown_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<ItemState> states_;
  std::size_t next_ = 0;
  std::size_t end_;            // no item from here on is handed out
  std::exception_ptr thrown_;  // what a work threw first, for the calling thread to throw again
};

// Stops the run and joins the threads when it goes, also when the calling
// thread leaves by an exception.
class Workers {
 public:
  explicit Workers(ItemBoard& board) : board_(board) {}
  ~Workers() {
    board_.Stop();
    for (std::thread& thread : threads_) thread.join();
  }
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;

  // Starts up to `count` threads, fewer when the system has no more to give
  // (no memory for their stacks); returns how many run.
  template <typename Loop>
  unsigned Start(unsigned count, const Loop& loop) {
    try {
      for (unsigned worker = 0; worker < count; ++worker) threads_.emplace_back(loop, worker);
    } catch (const std::system_error&) {
    }
    return static_cast<unsigned>(threads_.size());
  }

 private:
  ItemBoard& board_;
  std::vector<std::thread> threads_;
};

ParallelOutcome RunHere(std::size_t count, const std::function<bool(std::size_t, unsigned)>& work,
                        const std::function<void(std::size_t)>& take) {
  for (std::size_t item = 0; item < count; ++item) {
    if (!work(item, 0)) return {false, item};
    take(item);
  }
  return {};
}

ParallelOutcome TakeInOrder(std::size_t count, ItemBoard& board, const std::function<void(std::size_t)>& take) {
  for (std::size_t item = 0; item < count; ++item) {
    if (!board.Succeeded(item)) return {false, item};
    take(item);
  }
  return {};
}

}  // namespace

ParallelOutcome RunInParallel(std::size_t count, unsigned threads,
                              const std::function<bool(std::size_t item, unsigned worker)>& work,
                              const std::function<void(std::size_t item)>& take) {
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, count));
  if (threads <= 1) return RunHere(count, work, take);
  ItemBoard board(count);
  auto loop = [&board, &work](unsigned worker) {
    std::size_t item = 0;
    while (board.Hand(item)) {
      try {
        board.Finish(item, work(item, worker));
      } catch (...) {
        board.Throw(std::current_exception());
      }
    }
  };
  ParallelOutcome outcome;
  {
    Workers running(board);
    if (running.Start(threads, loop) == 0) return RunHere(count, work, take);
    outcome = TakeInOrder(count, board, take);
  }
  if (board.Thrown() != nullptr) std::rethrow_exception(board.Thrown());
  return outcome;
}

}  // namespace zep::platform
