#include "platform/output_set.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/environment.h"
#include "platform/file_reading.h"
#include "platform/temporary_files.h"

namespace zep::platform {
namespace {

constexpr std::size_t kCompareChunk = 1 << 16;

// New files get the usual 0666 less the umask, as fopen would give them. The
// umask is read once, on the first call, which comes before any worker
// thread: reading it means setting it for a moment.
mode_t DefaultFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

// The file a link points to, so that replacing it keeps the link; the path
// itself when it is no link or cannot be resolved.
std::string ResolveLink(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string TemporaryDirectory() {
  const std::string directory = GetEnvironmentVariable("TMPDIR").value_or("");
  return directory.empty() ? "/tmp" : directory;
}

bool Exists(const std::string& path, struct stat& status) { return stat(path.c_str(), &status) == 0; }

// What a write in place could write: nothing yet, or a regular file the user may write.
bool CanTakeOutput(const std::string& path, bool& exists) {
  struct stat status;
  exists = Exists(path, status);
  return !exists || (S_ISREG(status.st_mode) && access(path.c_str(), W_OK) == 0);
}

// Writes through `write` into the open temporary file `descriptor`, which it
// closes whatever happens; what `write` throws (out of memory) goes on.
bool WriteAndClose(int descriptor, const WriteStream& write) {
  std::FILE* stream = fdopen(descriptor, "wb");
  if (stream == nullptr) {
    close(descriptor);
    return false;
  }
  bool written = false;
  try {
    written = write(stream);
  } catch (...) {
    std::fclose(stream);
    throw;
  }
  written = written && std::fflush(stream) == 0 && std::ferror(stream) == 0;
  return std::fclose(stream) == 0 && written;
}

bool SameContents(const std::string& a, const std::string& b) {
  struct stat statusA;
  struct stat statusB;
  if (!Exists(a, statusA) || !Exists(b, statusB) || statusA.st_size != statusB.st_size) return false;
  FileHandle fileA;
  FileHandle fileB;
  if (!OpenFile(fileA, a, "rb") || !OpenFile(fileB, b, "rb")) return false;
  std::vector<char> chunkA(kCompareChunk);
  std::vector<char> chunkB(kCompareChunk);
  for (;;) {
    const std::size_t readA = std::fread(chunkA.data(), 1, kCompareChunk, fileA.get());
    const std::size_t readB = std::fread(chunkB.data(), 1, kCompareChunk, fileB.get());
    if (readA != readB || !std::equal(chunkA.begin(), chunkA.begin() + readA, chunkB.begin())) return false;
    if (readA < kCompareChunk) break;
  }
  return std::ferror(fileA.get()) == 0 && std::ferror(fileB.get()) == 0;
}

// Forcing the bytes to disk before the rename keeps an earlier file whole
// should the system stop before writing them back.
bool SyncFile(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const bool synced = fsync(descriptor) == 0;
  return close(descriptor) == 0 && synced;
}

// Gives `pending` what the file it replaces had: its group, where the user
// may set it, and its mode.
void TakeOwnershipOf(const std::string& pending, const struct stat& replaced) {
  if (chown(pending.c_str(), static_cast<uid_t>(-1), replaced.st_gid) != 0) {
    // Not a member of that group: the file keeps the user's group.
  }
  chmod(pending.c_str(), replaced.st_mode & 07777);
}

bool CopyInto(const std::string& from, const std::string& to) {
  FileHandle source;
  if (!OpenFile(source, from, "rb")) return false;
  const int descriptor = open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool copied = descriptor >= 0;
  std::vector<char> chunk(kCompareChunk);
  while (copied) {
    const std::size_t read = std::fread(chunk.data(), 1, chunk.size(), source.get());
    copied = std::ferror(source.get()) == 0 && ::write(descriptor, chunk.data(), read) == static_cast<ssize_t>(read);
    if (read < chunk.size()) break;
  }
  if (descriptor >= 0) copied = fsync(descriptor) == 0 && close(descriptor) == 0 && copied;
  return copied;
}

// An advisory lock held while alive; nothing when the lock file cannot be
// made. The file is removed when the lock is released, so none is left
// beside the outputs; a run that was waiting on the removed file sees that
// its path now names another file (or none) and locks again.
class PublishLock {
 public:
  explicit PublishLock(const std::string& path) : path_(path) {
    while (!path_.empty() && !Acquire()) {
    }
  }
  ~PublishLock() {
    if (descriptor_ < 0) return;
    unlink(path_.c_str());
    close(descriptor_);
  }
  PublishLock(const PublishLock&) = delete;
  PublishLock& operator=(const PublishLock&) = delete;

 private:
  // False when the lock must be tried again; true when it is held, or when
  // the lock file cannot be made at all (publishing goes on unlocked).
  bool Acquire() {
    descriptor_ = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, DefaultFileMode());
    if (descriptor_ < 0) return true;
    while (flock(descriptor_, LOCK_EX) != 0) {
      if (errno != EINTR) return Release(true);
    }
    struct stat locked;
    struct stat named;
    if (fstat(descriptor_, &locked) == 0 && stat(path_.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
        locked.st_ino == named.st_ino) {
      return true;
    }
    return Release(false);
  }

  bool Release(bool giveUp) {
    close(descriptor_);
    descriptor_ = -1;
    return giveUp;
  }

  std::string path_;
  int descriptor_ = -1;
};

}  // namespace

OutputSet::~OutputSet() { DiscardFrom(0); }

bool OutputSet::Write(const std::string& path, const WriteStream& write) {
  const std::string finalPath = ResolveLink(path);
  bool exists = false;
  if (!CanTakeOutput(finalPath, exists)) return false;
  Entry entry{path, finalPath, {}, false};
  int descriptor = CreateTemporaryFile(DirectoryOf(finalPath), entry.pendingPath);
  if (descriptor >= 0) {
    fchmod(descriptor, DefaultFileMode());
  } else if (exists) {
    entry.inPlace = true;
    descriptor = CreateTemporaryFile(TemporaryDirectory(), entry.pendingPath);
  }
  if (descriptor < 0) return false;
  bool written = false;
  try {
    written = WriteAndClose(descriptor, write);
  } catch (...) {
    RemoveTemporaryFile(entry.pendingPath);
    throw;
  }
  if (!written) {
    RemoveTemporaryFile(entry.pendingPath);
    return false;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Written twice: the later content wins.
  const auto earlier =
      std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.finalPath == entry.finalPath; });
  if (earlier != entries_.end()) {
    RemoveTemporaryFile(earlier->pendingPath);
    *earlier = std::move(entry);
  } else {
    try {
      entries_.push_back(std::move(entry));
    } catch (...) {  // out of memory: the file would be left behind, listed nowhere
      RemoveTemporaryFile(entry.pendingPath);
      throw;
    }
  }
  return true;
}

bool OutputSet::WritePieces(const std::string& path, const std::function<bool(const WritePiece&)>& writeAll) {
  return Write(path, [&writeAll](std::FILE* stream) {
    return writeAll([stream](std::string_view piece) {
      return std::fwrite(piece.data(), 1, piece.size(), stream) == piece.size();
    });
  });
}

std::string OutputSet::PendingPathOf(const std::string& path) const {
  const std::string finalPath = ResolveLink(path);
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& entry : entries_) {
    if (entry.finalPath == finalPath) return entry.pendingPath;
  }
  return {};
}

bool OutputSet::Publish(const std::string& lockPath, const std::vector<std::string>& obsoletePaths) {
  const auto held = HoldTemporaryFiles();
  const PublishLock lock(lockPath);
  std::lock_guard<std::mutex> entriesLock(mutex_);
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (!PublishEntry(entries_[i])) {
      failedPath_ = entries_[i].path;
      DiscardFrom(i);
      return false;
    }
  }
  entries_.clear();
  for (const std::string& obsolete : obsoletePaths) unlink(obsolete.c_str());
  return true;
}

bool OutputSet::PublishEntry(const Entry& entry) {
  struct stat replaced;
  const bool exists = Exists(entry.finalPath, replaced);
  if (exists && SameContents(entry.pendingPath, entry.finalPath)) {
    RemoveTemporaryFile(entry.pendingPath);
    return true;
  }
  if (entry.inPlace) {
    const bool copied = CopyInto(entry.pendingPath, entry.finalPath);
    RemoveTemporaryFile(entry.pendingPath);
    return copied;
  }
  if (exists) {
    TakeOwnershipOf(entry.pendingPath, replaced);
    if (!SyncFile(entry.pendingPath)) return false;
  }
  if (std::rename(entry.pendingPath.c_str(), entry.finalPath.c_str()) != 0) return false;
  ForgetTemporaryFile(entry.pendingPath);
  return true;
}

void OutputSet::DiscardFrom(std::size_t first) {
  for (std::size_t i = first; i < entries_.size(); ++i) RemoveTemporaryFile(entries_[i].pendingPath);
  entries_.resize(std::min(first, entries_.size()));
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  OutputSet outputs;
  return outputs.WritePieces(path, [bytes](const WritePiece& write) { return write(bytes); }) && outputs.Publish();
}

}  // namespace zep::platform
