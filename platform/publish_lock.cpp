#include "platform/publish_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

}  // namespace

PublishLock::~PublishLock() {
  if (directoryDescriptor_ >= 0) Calls().Close(directoryDescriptor_);
  if (descriptor_ < 0) return;
  // A journal left behind (a failed roll-back) stays for the next run to finish.
  struct stat status;
  if (onFile_ && fstat(descriptor_, &status) == 0 && status.st_size == 0) Calls().Unlink(path_.c_str());
  Calls().Close(descriptor_);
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
      onFile_ = true;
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
  if (descriptor_ >= 0 && LockExclusively(descriptor_)) return true;
  if (descriptor_ >= 0) Calls().Close(descriptor_);
  descriptor_ = -1;
  problem_ = kNoLock;
  errno = path.empty() ? errno : fileError;
  return false;
}

bool PublishLock::Refuse(int problem) {
  if (descriptor_ >= 0) Calls().Close(descriptor_);
  descriptor_ = -1;
  problem_ = problem;
  return false;
}

bool PublishLock::OwnedByUser() const {
  struct stat status;
  return onFile_ && fstat(descriptor_, &status) == 0 && status.st_uid == geteuid();
}

bool PublishLock::HoldsJournal() const {
  struct stat status;
  return onFile_ && (fstat(descriptor_, &status) != 0 || status.st_size > 0);
}

bool PublishLock::ReadJournal(std::string& bytes) const {
  bytes.clear();
  if (!onFile_) return true;
  char chunk[4096];
  for (off_t at = 0;;) {
    const ssize_t read = Calls().ReadAt(descriptor_, chunk, sizeof chunk, at);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return read == 0;
    bytes.append(chunk, static_cast<std::size_t>(read));
    at += read;
  }
}

bool PublishLock::WriteJournal(const std::string& bytes) {
  if (!onFile_ || Calls().Truncate(descriptor_, 0) != 0) return false;
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t written = Calls().WriteAt(descriptor_, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (written <= 0) return false;
    at += static_cast<std::size_t>(written);
  }
  return Calls().Sync(descriptor_) == 0;
}

bool PublishLock::ClearJournal() {
  return !onFile_ || (Calls().Truncate(descriptor_, 0) == 0 && Calls().Sync(descriptor_) == 0);
}

}  // namespace zep::platform
