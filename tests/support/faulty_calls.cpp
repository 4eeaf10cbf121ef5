/*
 * Counts system calls and makes chosen ones fail, passing the others on to the real SystemCalls.
 * Most overrides first ask Faults, which does the counting and picks the outcome, and then either
 * return through Failed or forward the call. The mutex guards the counters and the record of
 * failed unlinks, but Watch, Take and RefuseNewFilesIn write their settings without it, so they
 * belong before any thread starts making calls.
 */
#include "tests/support/faulty_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <sstream>
#include <utility>

namespace zep::testing {

const std::vector<std::string>& FaultyCalls::Kinds() {
  static const std::vector<std::string> kinds = {"open",   "close", "read",   "write", "sync", "allocate", "truncate",
                                                 "rename", "link",  "unlink", "lock",  "mode", "group"};
  return kinds;
}

FaultyCalls::FaultyCalls(std::set<long> failing, Action action, int error)
    : failing_(std::move(failing)), action_(action), error_(error) {}

void FaultyCalls::Watch(std::set<std::string> kinds, std::string pathEnd) {
  kinds_ = std::move(kinds);
  pathEnd_ = std::move(pathEnd);
}

void FaultyCalls::RefuseNewFilesIn(std::string directory) { refusedDirectory_ = std::move(directory); }

// Compares text only: with "out" refused, "out/a" matches, but "out/sub/a" and a bare "a" do not.
bool FaultyCalls::Refused(const char* path) const {
  const std::string named = path;
  const std::size_t slash = named.rfind('/');
  return !refusedDirectory_.empty() && slash != std::string::npos && named.substr(0, slash) == refusedDirectory_;
}

bool FaultyCalls::Take(const std::string& text) {
  std::istringstream in(text);
  std::string kinds;
  long call = 0;
  std::string action;
  std::string pathEnd;
  if (!(in >> kinds >> call >> action) || (action != "fail" && action != "kill")) return false;
  in >> pathEnd;
  // Replaces the numbers set before, but leaves the running count as it is.
  failing_ = {call};
  action_ = action == "kill" ? Action::Kill : Action::Fail;
  std::set<std::string> watched;
  // For "read,write" the first round inserts "read" and moves to 5; the second finds no comma,
  // takes the end at 10, inserts "write" and ends the loop at 11. "any" leaves the set empty,
  // which Faults takes as every kind.
  for (std::size_t at = 0; kinds != "any" && at <= kinds.size();) {
    const std::size_t comma = std::min(kinds.find(',', at), kinds.size());
    watched.insert(kinds.substr(at, comma - at));
    at = comma + 1;
  }
  Watch(std::move(watched), pathEnd);
  return true;
}

long FaultyCalls::Counted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return counted_;
}

bool FaultyCalls::Fired() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fired_;
}

std::set<std::string> FaultyCalls::FailedUnlinks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failedUnlinks_;
}

bool FaultyCalls::Faults(const char* kind, const char* path) {
  std::lock_guard<std::mutex> lock(mutex_);
  // After a Stop every call fails, whatever its kind or path, and is no longer counted.
  if (stopped_) return true;
  if (!kinds_.empty() && kinds_.count(kind) == 0) return false;
  if (!pathEnd_.empty()) {
    // A call without a path counts as an empty name, which cannot match a non-empty ending.
    const std::string named = path != nullptr ? path : "";
    if (named.size() < pathEnd_.size() ||
        named.compare(named.size() - pathEnd_.size(), pathEnd_.size(), pathEnd_) != 0) {
      return false;
    }
  }
  // Only calls that passed both filters advance the count. Watching "rename" with 2 failing, an
  // open in between changes nothing and the second rename fails.
  if (failing_.count(++counted_) == 0) return false;
  fired_ = true;
  // SIGKILL cannot be caught, so the process ends before the real call is made.
  if (action_ == Action::Kill) kill(getpid(), SIGKILL);
  stopped_ = action_ == Action::Stop;
  return true;
}

int FaultyCalls::Failed() {
  errno = error_;
  return -1;
}

int FaultyCalls::Open(const char* path, int flags, mode_t mode) {
  // Opening a file that already exists is let through, as only making a new one is refused. This
  // comes before Faults, so a refusal takes no number.
  if ((flags & O_CREAT) != 0 && Refused(path) && access(path, F_OK) != 0) {
    errno = EACCES;
    return -1;
  }
  return Faults("open", path) ? Failed() : SystemCalls::Open(path, flags, mode);
}
// The descriptor is gone whatever close says.
int FaultyCalls::Close(int descriptor) {
  const bool fails = Faults("close");
  const int closed = SystemCalls::Close(descriptor);
  // Failed sets errno after the real close, which might otherwise overwrite it.
  return fails ? Failed() : closed;
}
ssize_t FaultyCalls::Read(int descriptor, void* buffer, std::size_t count) {
  return Faults("read") ? Failed() : SystemCalls::Read(descriptor, buffer, count);
}
// Shares the kind "read" with Read, so both are numbered in one sequence.
ssize_t FaultyCalls::ReadAt(int descriptor, void* buffer, std::size_t count, off_t at) {
  return Faults("read") ? Failed() : SystemCalls::ReadAt(descriptor, buffer, count, at);
}
ssize_t FaultyCalls::WriteAt(int descriptor, const void* bytes, std::size_t count, off_t at) {
  return Faults("write") ? Failed() : SystemCalls::WriteAt(descriptor, bytes, count, at);
}
int FaultyCalls::Sync(int) { return Faults("sync") ? Failed() : 0; }
int FaultyCalls::Allocate(int descriptor, off_t length) {
  return Faults("allocate") ? Failed() : SystemCalls::Allocate(descriptor, length);
}
int FaultyCalls::Truncate(int descriptor, off_t length) {
  return Faults("truncate") ? Failed() : SystemCalls::Truncate(descriptor, length);
}
int FaultyCalls::Rename(const char* from, const char* to) {
  // The destination is the path matched against the watched ending, not the source.
  return Faults("rename", to) ? Failed() : SystemCalls::Rename(from, to);
}
int FaultyCalls::Link(const char* target, const char* path) {
  if (Refused(path)) {
    errno = EACCES;
    return -1;
  }
  return Faults("link", path) ? Failed() : SystemCalls::Link(target, path);
}
int FaultyCalls::Unlink(const char* path) {
  if (!Faults("unlink", path)) return SystemCalls::Unlink(path);
  // Faults has released the mutex by the time it returns; it is not recursive, so taking it again
  // while held would deadlock.
  std::lock_guard<std::mutex> lock(mutex_);
  failedUnlinks_.insert(path);
  return Failed();
}
int FaultyCalls::Lock(int descriptor, int operation) {
  return Faults("lock") ? Failed() : SystemCalls::Lock(descriptor, operation);
}
int FaultyCalls::ChangeMode(int descriptor, mode_t mode) {
  return Faults("mode") ? Failed() : SystemCalls::ChangeMode(descriptor, mode);
}
int FaultyCalls::ChangeMode(const char* path, mode_t mode) {
  return Faults("mode", path) ? Failed() : SystemCalls::ChangeMode(path, mode);
}
int FaultyCalls::ChangeGroup(const char* path, gid_t group) {
  return Faults("group", path) ? Failed() : SystemCalls::ChangeGroup(path, group);
}

}  // namespace zep::testing
