#include "platform/publish_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zep::platform {
namespace {

bool LockExclusively(int descriptor) {
  while (flock(descriptor, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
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
  if (directoryDescriptor_ >= 0) close(directoryDescriptor_);
  if (descriptor_ < 0) return;
  // A journal left behind (a failed roll-back) stays for the next run to finish.
  struct stat status;
  if (onFile_ && fstat(descriptor_, &status) == 0 && status.st_size == 0) unlink(path_.c_str());
  close(descriptor_);
}

bool PublishLock::Acquire(const std::string& path, const std::string& directory) {
  static const mode_t mode = UsualMode();
  path_ = path;
  for (;;) {
    descriptor_ = path.empty() ? -1 : open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, mode);
    if (descriptor_ < 0) break;
    if (!LockExclusively(descriptor_)) {
      const int error = errno;
      close(descriptor_);
      descriptor_ = -1;
      errno = error;
      return false;
    }
    if (StillNamed(descriptor_, path)) {
      onFile_ = true;
      // Runs that cannot make the lock file lock the directory instead
      // (another user's, say): the two must exclude each other too.
      directoryDescriptor_ = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (directoryDescriptor_ >= 0) LockExclusively(directoryDescriptor_);
      return true;
    }
    close(descriptor_);  // removed by the run that held it: lock the file now there
  }
  const int fileError = errno;
  descriptor_ = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor_ >= 0 && LockExclusively(descriptor_)) return true;
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  errno = path.empty() ? errno : fileError;
  return false;
}

bool PublishLock::OwnedByUser() const {
  struct stat status;
  return onFile_ && fstat(descriptor_, &status) == 0 && status.st_uid == geteuid();
}

std::string PublishLock::ReadJournal() const {
  std::string bytes;
  if (!onFile_) return bytes;
  char chunk[4096];
  for (off_t at = 0;;) {
    const ssize_t read = pread(descriptor_, chunk, sizeof chunk, at);
    if (read <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(read));
    at += read;
  }
  return bytes;
}

bool PublishLock::WriteJournal(const std::string& bytes) {
  if (!onFile_ || ftruncate(descriptor_, 0) != 0) return false;
  for (std::size_t at = 0; at < bytes.size();) {
    const ssize_t written = pwrite(descriptor_, bytes.data() + at, bytes.size() - at, static_cast<off_t>(at));
    if (written <= 0) return false;
    at += static_cast<std::size_t>(written);
  }
  return fsync(descriptor_) == 0;
}

bool PublishLock::ClearJournal() { return !onFile_ || (ftruncate(descriptor_, 0) == 0 && fsync(descriptor_) == 0); }

}  // namespace zep::platform
