#include "platform/parallel.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zep::platform {

void RunInParallel(unsigned count, const std::function<void(unsigned index)>& work) {
  std::mutex mutex;
  std::exception_ptr thrown;
  auto guarded = [&](unsigned index) {
    try {
      work(index);
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      if (thrown == nullptr) thrown = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  try {
    for (unsigned index = 1; index < count; ++index) threads.emplace_back(guarded, index);
  } catch (const std::system_error&) {
    // No more threads: the calling thread and those started share the work.
  }
  guarded(0);
  for (std::thread& thread : threads) thread.join();
  if (thrown != nullptr) std::rethrow_exception(thrown);
}

}  // namespace zep::platform
