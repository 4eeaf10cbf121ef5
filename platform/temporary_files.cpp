#include "platform/temporary_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <utility>

namespace zep::platform {
namespace {

// Recursive: moving a set into place holds the list while it forgets the
// files it moves.
std::recursive_mutex g_mutex;
std::set<std::string>& Files() {
  static std::set<std::string>* files = new std::set<std::string>;  // never destroyed: signals may come late
  return *files;
}

}  // namespace

int CreateTemporaryFile(const std::string& directory, std::string& path) {
  const std::string pattern = (directory.empty() ? std::string() : directory + "/") + ".zgb-XXXXXX";
  // Everything that allocates comes before the file exists: running out of
  // memory once it does would leave it on disk, remembered nowhere. The
  // name keeps the pattern's length, so it is written over in place.
  std::string name = pattern;
  std::set<std::string> entry{pattern};
  auto node = entry.extract(entry.begin());
  path.reserve(pattern.size());
  // Created and remembered under the lock, so a signal never misses a file.
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  const int descriptor = mkostemp(name.data(), O_CLOEXEC);
  if (descriptor < 0) return -1;
  std::copy(name.begin(), name.end(), node.value().begin());
  Files().insert(std::move(node));  // a node that holds its name already: no allocation
  path.assign(name);                // within the reserved capacity
  return descriptor;
}

void ForgetTemporaryFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Files().erase(path);
}

void RemoveTemporaryFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  unlink(path.c_str());
  Files().erase(path);
}

std::unique_lock<std::recursive_mutex> HoldTemporaryFiles() { return std::unique_lock<std::recursive_mutex>(g_mutex); }

void RemoveAllTemporaryFilesForGood() {
  g_mutex.lock();  // never released: the process is about to end
  for (const std::string& path : Files()) unlink(path.c_str());
  Files().clear();
}

}  // namespace zep::platform
