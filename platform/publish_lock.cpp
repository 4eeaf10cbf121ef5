#include "platform/publish_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/environment.h"
#include "platform/file_reading.h"
#include "platform/output_set.h"
#include "platform/system_calls.h"

namespace zep::platform {
namespace {

bool LockExclusively(int descriptor) {
  while (Calls().Lock(descriptor, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Why a lock file cannot be made, that the directory is locked instead:
// the user may not write there, or something else than a file stands in
// its place. Any other failure (no descriptor left, a failing disk) is the
// run's: a journal there may be unreadable now, not absent.
bool NoLockFileHere(int error) {
  return error == EACCES || error == EPERM || error == EROFS || error == EISDIR || error == ELOOP;
}

bool StillNamed(int descriptor, const std::string& path) {
  struct stat locked;
  struct stat named;
  return fstat(descriptor, &locked) == 0 && stat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
         locked.st_ino == named.st_ino;
}

// New lock files get 0666 less the umask, as the outputs do.
mode_t UsualMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The user's own folder for the journals of folders without a lock file:
// $XDG_STATE_HOME/zep-glyfbake, or ~/.local/state/zep-glyfbake, made where
// missing; empty when there is none that is the user's.
std::string StateFolder() {
  const std::string state = GetEnvironmentVariable("XDG_STATE_HOME").value_or("");
  const std::string home = GetEnvironmentVariable("HOME").value_or("");
  if (state.empty() && home.empty()) return {};
  std::string folder = state.empty() || state[0] != '/' ? home + "/.local/state" : state;
  if (folder.empty() || folder[0] != '/') return {};
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
    mkdir(folder.substr(0, slash).c_str(), 0700);
  }
  mkdir(folder.c_str(), 0700);
  folder += "/zep-glyfbake";
  mkdir(folder.c_str(), 0700);
  struct stat status;
  if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()) return {};
  return folder;
}

}  // namespace

std::string StateJournals() {
  const std::string folder = StateFolder();
  std::string journals;
  if (folder.empty()) return journals;
  for (const std::string& name : NamesInDirectory(folder + "/")) {
    std::vector<std::uint8_t> bytes;
    if (ReadWholeFile(folder + "/" + name, bytes)) journals.append(bytes.begin(), bytes.end());
  }
  return journals;
}

PublishLock::~PublishLock() {
  if (directoryDescriptor_ >= 0) Calls().Close(directoryDescriptor_);
  // A journal left behind (a failed roll-back) stays for the next run to finish.
  struct stat status;
  if (journal_ >= 0 && fstat(journal_, &status) == 0 && status.st_size == 0) Calls().Unlink(journalPath_.c_str());
  if (journal_ >= 0 && journal_ != descriptor_) Calls().Close(journal_);
  if (descriptor_ >= 0) Calls().Close(descriptor_);
}

bool PublishLock::Acquire(const std::string& path, const std::string& directory) {
  static const mode_t mode = UsualMode();
  path_ = path;
  for (;;) {
    // Not blocking: a FIFO in its place must not stop the run before it is refused.
    descriptor_ =
        path.empty() ? -1 : Calls().Open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, mode);
    if (descriptor_ < 0 && !path.empty() && !NoLockFileHere(errno)) return Refuse(errno);
    if (descriptor_ < 0) break;
    struct stat status;
    if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) return Refuse(kNotARegularFile);
    if (!LockExclusively(descriptor_)) {
      const int error = errno;
      Calls().Close(descriptor_);
      descriptor_ = -1;
      errno = error;
      return false;
    }
    if (StillNamed(descriptor_, path)) {
      journal_ = descriptor_;
      journalPath_ = path;
      // Runs that cannot make the lock file lock the directory instead
      // (another user's, say): the two must exclude each other too.
      directoryDescriptor_ =
          Calls().Open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
      if (directoryDescriptor_ >= 0) LockExclusively(directoryDescriptor_);
      return true;
    }
    Calls().Close(descriptor_);  // removed by the run that held it: lock the file now there
  }
  const int fileError = errno;
  descriptor_ = Calls().Open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (descriptor_ >= 0 && LockExclusively(descriptor_)) {
    if (!path.empty()) OpenStateJournal(path);
    return true;
  }
  if (descriptor_ >= 0) Calls().Close(descriptor_);
  descriptor_ = -1;
  problem_ = kNoLock;
  errno = path.empty() ? errno : fileError;
  return false;
}

// The journal of a folder locked without a lock file, in the user's state
// folder, named after the folder's identity and the lock file's name. No
// other run on the folder writes it while the folder is locked.
void PublishLock::OpenStateJournal(const std::string& path) {
  const std::string folder = StateFolder();
  struct stat directory;
  const PathParts parts = SplitAtLastSlash(path);
  if (folder.empty() || stat(parts.DirectoryName().empty() ? "." : parts.DirectoryName().c_str(), &directory) != 0) {
    return;
  }
  std::string name = parts.name;
  if (!name.empty() && name[0] == '.') name.erase(0, 1);
  const std::string journalPath =
      folder + "/" + std::to_string(directory.st_dev) + "-" + std::to_string(directory.st_ino) + "-" + name;
  const int journal = Calls().Open(journalPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  struct stat status;
  if (journal >= 0 && fstat(journal, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid()) {
    journal_ = journal;
    journalPath_ = journalPath;
  } else if (journal >= 0) {
    Calls().Close(journal);
  }
}

bool PublishLock::Refuse(int problem) {
  if (descriptor_ >= 0) Calls().Close(descriptor_);
  descriptor_ = -1;
  problem_ = problem;
  return false;
}

bool PublishLock::OwnedByUser() const {
  struct stat status;
  return journal_ >= 0 && fstat(journal_, &status) == 0 && status.st_uid == geteuid();
}

bool PublishLock::HoldsJournal() const {
  struct stat status;
  return journal_ >= 0 && (fstat(journal_, &status) != 0 || status.st_size > 0);
}

bool PublishLock::ReadJournal(std::string& bytes) const {
  bytes.clear();
  if (journal_ < 0) return true;
  char chunk[4096];
  for (off_t at = 0;;) {
    const ssize_t read = Calls().ReadAt(journal_, chunk, sizeof chunk, at);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return read == 0;
    bytes.append(chunk, static_cast<std::size_t>(read));
    at += read;
  }
}

bool PublishLock::WriteJournal(const std::string& bytes) {
  if (journal_ < 0 || Calls().Truncate(journal_, 0) != 0) return false;
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t written = Calls().WriteAt(journal_, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (written <= 0) return false;
    at += static_cast<std::size_t>(written);
  }
  return Calls().Sync(journal_) == 0;
}

bool PublishLock::ClearJournal() {
  return journal_ < 0 || (Calls().Truncate(journal_, 0) == 0 && Calls().Sync(journal_) == 0);
}

}  // namespace zep::platform
