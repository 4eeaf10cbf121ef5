#pragma once

#include <cstddef>
#include <functional>

namespace zep::platform {

// How a parallel run ended.
struct ParallelOutcome {
  bool ok = true;
  std::size_t failedItem = 0;  // when not ok: the first item, in index order, whose work returned false
};

// Does work(item, worker) for every item 0 .. count - 1 on up to `threads`
// threads of their own, each taking the next item as it becomes free;
// `worker` (below `threads`) names the thread, so that each keeps resources
// of its own: calls with the same worker never overlap. take(item) runs on
// the calling thread, in index order, once items 0 .. item have all
// succeeded. The first item whose work returns false ends the run as one
// thread would: nothing after it is taken, and no later item starts once its
// failure is known. With one thread, or when no thread can start, all runs on
// the calling thread as worker 0. The first exception a work throws is
// thrown again here once every thread has ended; nothing is taken after it.
ParallelOutcome RunInParallel(std::size_t count, unsigned threads,
                              const std::function<bool(std::size_t item, unsigned worker)>& work,
                              const std::function<void(std::size_t item)>& take);

}  // namespace zep::platform
