#include "platform/temporary_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <utility>

#include "platform/file_reading.h"
#include "platform/system_calls.h"

namespace zep::platform {
namespace {

constexpr const char kPrefix[] = ".zgb-";
constexpr std::size_t kPrefixLength = sizeof kPrefix - 1;
constexpr const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr unsigned kBase = 62;
constexpr unsigned kNumbers = kBase * kBase * kBase;  // three digits' worth
constexpr int kTries = 100;

// When this process began: a temporary file older than that cannot be one it
// is still making, whatever its mark says.
const timespec g_start = [] {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

std::string ThreeDigits(unsigned number) {
  std::string digits(3, '0');
  for (int i = 2; i >= 0; --i, number /= kBase) digits[i] = kDigits[number % kBase];
  return digits;
}

unsigned RandomNumber() {
  unsigned value = 0;
  if (getrandom(&value, sizeof value, 0) != static_cast<ssize_t>(sizeof value)) {
    value = static_cast<unsigned>(getpid()) * 2654435761u ^ static_cast<unsigned>(g_start.tv_nsec);
  }
  return value;
}

std::string InDirectory(const std::string& directory, const std::string& name) {
  return directory.empty() ? name : directory + "/" + name;
}

// This run's mark in one directory, and what it has there.
struct RunMark {
  std::string run;   // three digits
  std::string path;  // the mark file, named before it is made: removing it allocates nothing
  int descriptor = -1;
  std::size_t files = 0;
  unsigned next = 1;  // "000" is the mark itself
};

// Recursive: moving a set into place holds the list while it forgets the
// files it moves.
std::recursive_mutex g_mutex;
std::set<std::string>& Files() {
  static std::set<std::string>* files = new std::set<std::string>;  // never destroyed: signals may come late
  return *files;
}
std::map<std::string, RunMark>& Marks() {
  static std::map<std::string, RunMark>* marks = new std::map<std::string, RunMark>;
  return *marks;
}
std::map<std::string, std::string>& DirectoryOfFile() {
  static std::map<std::string, std::string>* directories = new std::map<std::string, std::string>;
  return *directories;
}

bool SameFile(int descriptor, const std::string& path) {
  struct stat held;
  struct stat named;
  return fstat(descriptor, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Makes and locks this run's mark in `directory` under a run number no other
// run there uses.
bool MakeMark(const std::string& directory, RunMark& mark) {
  for (int i = 0; i < kTries; ++i) {
    const std::string run = ThreeDigits(RandomNumber() % kNumbers);
    std::string path = InDirectory(directory, kPrefix + run + "000");
    const int descriptor = Calls().Open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (Calls().Lock(descriptor, LOCK_SH) != 0) {
      const int error = errno;
      if (SameFile(descriptor, path)) Calls().Unlink(path.c_str());
      Calls().Close(descriptor);
      errno = error;
      return false;
    }
    if (SameFile(descriptor, path)) {
      mark.run = run;  // three characters: no allocation
      mark.path.swap(path);
      mark.descriptor = descriptor;
      return true;
    }
    Calls().Close(descriptor);  // reclaimed the moment it was made: try another number
  }
  errno = EEXIST;
  return false;
}

RunMark* MarkIn(const std::string& directory) {
  auto found = Marks().find(directory);
  if (found != Marks().end()) return &found->second;
  // The entry is made before the mark exists: running out of memory once it
  // does would leave the mark on disk, remembered nowhere.
  std::map<std::string, RunMark> entry{{directory, RunMark{}}};
  auto node = entry.extract(entry.begin());
  if (!MakeMark(directory, node.mapped())) return nullptr;
  return &Marks().insert(std::move(node)).position->second;
}

void DropMark(const std::string& directory, RunMark& mark) {
  Calls().Unlink(mark.path.c_str());
  Calls().Close(mark.descriptor);
  Marks().erase(directory);
}

// Names a candidate through `make`, the entries that remember it made before
// the file exists: running out of memory once it does would leave it on
// disk, remembered nowhere. The entries move into the lists as nodes,
// without allocating.
template <typename Make>
bool MakeCandidate(const std::string& directory, RunMark& mark, std::string& path, Make& make) {
  const std::string candidate = InDirectory(directory, kPrefix + mark.run + ThreeDigits(mark.next++));
  std::set<std::string> fileEntry{candidate};
  std::map<std::string, std::string> directoryEntry{{candidate, directory}};
  path.reserve(candidate.size());
  // The lists themselves are made on first use: make them before the file.
  std::set<std::string>& files = Files();
  std::map<std::string, std::string>& directories = DirectoryOfFile();
  if (!make(candidate)) return false;
  files.insert(fileEntry.extract(fileEntry.begin()));
  directories.insert(directoryEntry.extract(directoryEntry.begin()));
  path.assign(candidate);  // within the reserved capacity
  ++mark.files;
  return true;
}

// Names a new file through `make`, which returns false with EEXIST to be
// asked again; the file is remembered. A mark left with no file, by a
// failure or by running out of memory, is removed again.
template <typename Make>
bool MakeNamed(const std::string& directory, std::string& path, Make make) {
  RunMark* mark = MarkIn(directory);
  if (mark == nullptr) return false;
  try {
    for (int i = 0; i < kTries && mark->next < kNumbers; ++i) {
      if (MakeCandidate(directory, *mark, path, make)) return true;
      if (errno != EEXIST) break;
    }
  } catch (...) {
    if (mark->files == 0) DropMark(directory, *mark);
    throw;
  }
  const int error = mark->files == 0 ? errno : 0;
  if (mark->files == 0) DropMark(directory, *mark);
  if (error != 0) errno = error;
  return false;
}

void Forget(const std::string& path) {
  if (Files().erase(path) == 0) return;
  const auto directory = DirectoryOfFile().find(path);
  if (directory == DirectoryOfFile().end()) return;
  const auto mark = Marks().find(directory->second);
  if (mark != Marks().end() && --mark->second.files == 0) DropMark(directory->second, mark->second);
  DirectoryOfFile().erase(directory);
}

bool OlderThanThisRun(const struct stat& status) {
  return status.st_mtim.tv_sec < g_start.tv_sec ||
         (status.st_mtim.tv_sec == g_start.tv_sec && status.st_mtim.tv_nsec < g_start.tv_nsec);
}

// Removes the files of run `run` in `directory` when its mark is free.
std::size_t ReclaimRun(const std::string& directory, const std::string& run, const std::vector<std::string>& names,
                       bool sharedFolder, const std::string& spared) {
  const std::string markPath = InDirectory(directory, kPrefix + run + "000");
  const int mark = Calls().Open(markPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
  if (mark < 0 && errno != ENOENT) return 0;  // another user's mark: its run may be alive
  if (mark >= 0 && Calls().Lock(mark, LOCK_EX | LOCK_NB) != 0) {
    Calls().Close(mark);  // a live run holds it
    return 0;
  }
  std::size_t removed = 0;
  bool markRemains = false;
  for (const std::string& name : names) {
    const std::string path = InDirectory(directory, name);
    struct stat status;
    const bool found = lstat(path.c_str(), &status) == 0;
    const bool notOurs = sharedFolder && (status.st_uid != geteuid() || spared.find(name) != std::string::npos);
    if (!found || !S_ISREG(status.st_mode) || !OlderThanThisRun(status) || notOurs) {
      markRemains = true;
      continue;
    }
    if (path != markPath && Calls().Unlink(path.c_str()) == 0) ++removed;
  }
  struct stat status;
  if (mark >= 0 && !markRemains && lstat(markPath.c_str(), &status) == 0 && OlderThanThisRun(status) &&
      Calls().Unlink(markPath.c_str()) == 0) {
    ++removed;
  }
  if (mark >= 0) Calls().Close(mark);
  return removed;
}

}  // namespace

bool IsTemporaryFileName(const std::string& name) {
  if (name.size() != kPrefixLength + 6 || name.compare(0, kPrefixLength, kPrefix) != 0) return false;
  for (std::size_t i = kPrefixLength; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

int CreateTemporaryFile(const std::string& directory, std::string& path) {
  // Created and remembered under the lock, so a signal never misses a file.
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  int descriptor = -1;
  const bool made = MakeNamed(directory, path, [&descriptor](const std::string& candidate) {
    descriptor = Calls().Open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return descriptor >= 0;
  });
  return made ? descriptor : -1;
}

bool CreateTemporaryLink(const std::string& directory, const std::string& target, std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return MakeNamed(directory, path, [&target](const std::string& candidate) {
    return Calls().Link(target.c_str(), candidate.c_str()) == 0;
  });
}

void ForgetTemporaryFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Forget(path);
}

void RemoveTemporaryFile(const std::string& path) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  Calls().Unlink(path.c_str());
  Forget(path);
}

std::size_t ReclaimDeadTemporaryFiles(const std::string& directory, bool sharedFolder, const std::string& spared) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  const auto own = Marks().find(directory);
  std::map<std::string, std::vector<std::string>> byRun;
  for (const std::string& name : NamesInDirectory(directory.empty() ? "" : directory + "/")) {
    if (!IsTemporaryFileName(name)) continue;
    const std::string run = name.substr(kPrefixLength, 3);
    if (own != Marks().end() && own->second.run == run) continue;
    byRun[run].push_back(name);
  }
  std::size_t removed = 0;
  for (const auto& [run, names] : byRun) removed += ReclaimRun(directory, run, names, sharedFolder, spared);
  return removed;
}

std::unique_lock<std::recursive_mutex> HoldTemporaryFiles() { return std::unique_lock<std::recursive_mutex>(g_mutex); }

void RemoveAllTemporaryFilesForGood() {
  g_mutex.lock();  // never released: the process is about to end
  for (const std::string& path : Files()) unlink(path.c_str());
  Files().clear();
  for (const auto& [directory, mark] : Marks()) unlink(InDirectory(directory, kPrefix + mark.run + "000").c_str());
}

}  // namespace zep::platform
