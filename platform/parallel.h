#pragma once

#include <functional>

namespace zep::platform {

// Runs `work(0)` on the calling thread and `work(1)` .. `work(count - 1)` on
// threads of their own, and returns once all have returned. A thread the
// system cannot start is left out, so `work` must share one queue of tasks
// among the calls rather than split the tasks by index. The first exception
// a call throws is thrown again here, after every thread has ended.
void RunInParallel(unsigned count, const std::function<void(unsigned index)>& work);

}  // namespace zep::platform
