#include "platform/output_set.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

#include "platform/environment.h"
#include "platform/file_reading.h"
#include "platform/publish_changes.h"
#include "platform/publish_lock.h"
#include "platform/system_calls.h"
#include "platform/temporary_files.h"

namespace zep::platform {
namespace {

constexpr std::size_t kCompareChunk = 1 << 16;
constexpr int kMostLinks = 40;  // as the system follows them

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

std::string DirectoryOf(const std::string& path) { return SplitAtLastSlash(path).DirectoryName(); }

std::string DirectoryForCalls(const std::string& directory) { return directory.empty() ? "." : directory; }

std::string TemporaryDirectory() {
  const std::string directory = GetEnvironmentVariable("TMPDIR").value_or("");
  return directory.empty() ? "/tmp" : directory;
}

bool Exists(const std::string& path, struct stat& status) { return stat(path.c_str(), &status) == 0; }
bool Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

bool DirectoryWritable(const std::string& path) {
  return access(DirectoryForCalls(DirectoryOf(path)).c_str(), W_OK | X_OK) == 0;
}

// Why nothing can be created at `path` (absent now), or 0.
int WhyNoNewFile(const std::string& path) {
  const std::string directory = DirectoryForCalls(DirectoryOf(path));
  struct stat status;
  if (stat(directory.c_str(), &status) != 0) return errno;
  if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  if (access(directory.c_str(), W_OK | X_OK) != 0) return errno;
  const long longest = pathconf(directory.c_str(), _PC_NAME_MAX);
  const std::string name = SplitAtLastSlash(path).name;
  if (longest > 0 && name.size() > static_cast<std::size_t>(longest)) return ENAMETOOLONG;
  return 0;
}

// Why no output can be written at the final name `path`, or 0.
int WhyNoOutput(const std::string& path) {
  struct stat status;
  if (!Exists(path, status)) return errno == ENOENT ? WhyNoNewFile(path) : errno;
  if (!S_ISREG(status.st_mode)) return kNotARegularFile;
  if (access(path.c_str(), W_OK) != 0) return errno;
  if (!DirectoryWritable(path) && status.st_nlink > 1) return kOtherHardLinks;
  return 0;
}

// Writes through `write` into the open temporary file `descriptor`, which it
// closes whatever happens; what `write` throws (out of memory) goes on.
bool WriteAndClose(int descriptor, const WriteStream& write) {
  std::FILE* stream = fdopen(descriptor, "wb");
  if (stream == nullptr) {
    Calls().Close(descriptor);
    return false;
  }
  bool written = false;
  try {
    written = write(stream);
  } catch (...) {
    std::fclose(stream);
    throw;
  }
  const int writeError = errno;
  written = written && std::fflush(stream) == 0 && std::ferror(stream) == 0;
  const int flushError = errno;
  const bool closed = std::fclose(stream) == 0;
  if (!written) errno = flushError != 0 ? flushError : writeError;
  return closed && written;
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
bool SyncPath(const std::string& path, int flags = O_RDONLY) {
  const int descriptor = Calls().Open(path.c_str(), flags | O_CLOEXEC, 0);
  if (descriptor < 0) return false;
  const bool synced = Calls().Sync(descriptor) == 0;
  const int error = errno;
  const bool closed = Calls().Close(descriptor) == 0;
  if (!synced) errno = error;
  return closed && synced;
}

void StartWritingBack(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return;
  sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
  close(descriptor);
}

}  // namespace

// Whether the link `link` (with its status) sits in a sticky folder others
// may write and belongs to neither the user nor the folder's owner.
bool ForeignLink(const std::string& link, const struct stat& status) {
  struct stat folder;
  if (stat(DirectoryForCalls(DirectoryOf(link)).c_str(), &folder) != 0) return false;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && status.st_uid != geteuid() && status.st_uid != folder.st_uid;
}

std::string FinalPathOf(const std::string& path, bool* foreignLink) {
  std::string current = path;
  if (foreignLink != nullptr) *foreignLink = false;
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat status;
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    if (foreignLink != nullptr && ForeignLink(current, status)) *foreignLink = true;
    std::vector<char> target(static_cast<std::size_t>(std::max<off_t>(status.st_size, PATH_MAX)) + 1);
    const ssize_t length = readlink(current.c_str(), target.data(), target.size() - 1);
    if (length < 0) return current;
    const std::string next(target.data(), static_cast<std::size_t>(length));
    const std::string directory = DirectoryOf(current);
    current = next[0] == '/' || directory.empty() ? next : directory + "/" + next;
  }
  return current;  // a loop: the checks report it
}

bool CheckOutputPlace(const std::string& path, OutputFailure& failure) {
  bool foreignLink = false;
  const std::string finalPath = FinalPathOf(path, &foreignLink);
  const int error = foreignLink ? kForeignLink : WhyNoOutput(finalPath);
  if (error == 0) return true;
  failure = {path, error};
  return false;
}

OutputSet::~OutputSet() { DiscardFrom(0); }

bool OutputSet::Fail(const std::string& path, int error) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failure_.path.empty()) failure_ = {path, error != 0 ? error : EIO};
  return false;
}

OutputFailure OutputSet::Failure() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return failure_;
}

bool OutputSet::Write(const std::string& path, const WriteStream& write) {
  bool foreignLink = false;
  const std::string finalPath = FinalPathOf(path, &foreignLink);
  if (foreignLink) return Fail(path, kForeignLink);
  if (const int problem = WhyNoOutput(finalPath); problem != 0) return Fail(path, problem);
  Entry entry{path, finalPath, {}, false};
  int descriptor = CreateTemporaryFile(DirectoryOf(finalPath), entry.pendingPath);
  if (descriptor >= 0) {
    Calls().ChangeMode(descriptor, DefaultFileMode());
  } else if (Exists(finalPath)) {
    entry.inPlace = true;
    descriptor = CreateTemporaryFile(TemporaryDirectory(), entry.pendingPath);
  }
  if (descriptor < 0) return Fail(path, errno);
  bool written = false;
  try {
    written = WriteAndClose(descriptor, write);
  } catch (...) {
    RemoveTemporaryFile(entry.pendingPath);
    throw;
  }
  if (!written) {
    const int error = errno;
    RemoveTemporaryFile(entry.pendingPath);
    return Fail(path, error);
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
  const std::string finalPath = FinalPathOf(path);
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Entry& entry : entries_) {
    if (entry.finalPath == finalPath) return entry.pendingPath;
  }
  return {};
}

// The descriptors go last, so that a reader who finds them new finds the
// files they describe new too.
void OutputSet::OrderForPublishing(const std::vector<std::string>& lastPaths) {
  auto rank = [&lastPaths](const Entry& entry) {
    const auto found = std::find(lastPaths.begin(), lastPaths.end(), entry.path);
    return found == lastPaths.end() ? 0 : 1 + (found - lastPaths.begin());
  };
  // The others by name: the pages were written by several threads, in no set order.
  std::sort(entries_.begin(), entries_.end(), [&rank](const Entry& a, const Entry& b) {
    const auto rankA = rank(a);
    const auto rankB = rank(b);
    return rankA != rankB ? rankA < rankB : rankA == 0 && a.path < b.path;
  });
}

// The names this set puts beside its record, which a later set reads to know
// what this one wrote. A record that cannot be written is no failure: the
// next run then removes only the pages it can name.
bool OutputSet::WriteRecord(const PublishPlan& plan) {
  std::string names;
  for (const Entry& entry : entries_) {
    if (DirectoryOf(entry.path) == DirectoryOf(plan.recordPath) && entry.path != plan.recordPath) {
      names += SplitAtLastSlash(entry.path).name;
      names += '\0';
    }
  }
  const bool written = WritePieces(plan.recordPath, [&names](const WritePiece& write) { return write(names); });
  if (!written) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failure_.path == plan.recordPath) failure_ = {};
  }
  return written;
}

// What goes: the files the plan names, the files an earlier record lists
// that this set does not write, and the earlier record itself when this set
// keeps none; of those, what exists and is not written now.
// False, with the failure set, when it could not look (a folder that cannot
// be listed, a record that cannot be read): the earlier set's files would
// stay beside the new ones.
bool OutputSet::ObsoleteFiles(const PublishPlan& plan, std::vector<std::string>& obsolete) {
  std::vector<std::string> candidates;
  auto couldNotLook = [this](const std::string& path, int error) {
    Fail(path, error);
    std::lock_guard<std::mutex> guard(mutex_);
    failure_.looking = true;
    return false;
  };
  const std::string shownDirectory = DirectoryOf(plan.lockPath).empty() ? "." : DirectoryOf(plan.lockPath);
  if (plan.obsoletePaths && !plan.obsoletePaths(candidates)) return couldNotLook(shownDirectory, errno);
  if (!plan.recordPath.empty()) {
    std::vector<std::uint8_t> record;
    struct stat status;
    const bool there = lstat(plan.recordPath.c_str(), &status) == 0;
    if (!there && errno != ENOENT) return couldNotLook(plan.recordPath, errno);
    if (!there) candidates.insert(candidates.end(), plan.usualPaths.begin(), plan.usualPaths.end());
    if (there && !S_ISREG(status.st_mode)) return Fail(plan.recordPath, kNotARegularFile);
    if (there && !ReadWholeFile(plan.recordPath, record)) {
      const int problem = ReadProblem(plan.recordPath);
      return couldNotLook(plan.recordPath, problem != 0 ? problem : EIO);
    }
    if (there) {
      const std::string directory = SplitAtLastSlash(plan.recordPath).directory;
      const std::string bytes(record.begin(), record.end());
      for (std::size_t at = 0, end; (end = bytes.find('\0', at)) != std::string::npos; at = end + 1) {
        const std::string name = bytes.substr(at, end - at);
        // Only names a bake could have written: the record is a file anyone
        // who may write the folder could have made.
        const bool owned = !plan.ownsName || plan.ownsName(name);
        if (owned && !name.empty() && name.find('/') == std::string::npos) candidates.push_back(directory + name);
      }
      if (!plan.keepRecord) candidates.push_back(plan.recordPath);
    }
  }
  obsolete.clear();
  for (const std::string& candidate : candidates) {
    const bool written = std::any_of(entries_.begin(), entries_.end(), [&candidate](const Entry& entry) {
      return entry.path == candidate || entry.finalPath == candidate;
    });
    struct stat status;
    const bool ours = lstat(candidate.c_str(), &status) == 0 && (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode));
    if (!written && ours && std::find(obsolete.begin(), obsolete.end(), candidate) == obsolete.end()) {
      obsolete.push_back(candidate);
    }
  }
  return true;
}

void OutputSet::DropUnchanged() {
  std::vector<Entry> changed;
  for (Entry& entry : entries_) {
    if (SameContents(entry.pendingPath, entry.finalPath)) {
      RemoveTemporaryFile(entry.pendingPath);
    } else {
      changed.push_back(std::move(entry));
    }
  }
  entries_ = std::move(changed);
}

JournalTrust OutputSet::TrustOf(const PublishPlan& plan, const std::string& lockDirectory) const {
  JournalTrust trust{lockDirectory, plan.ownsName, {}, TemporaryDirectory()};
  for (const Entry& entry : entries_) trust.ownPaths.push_back(entry.finalPath);
  return trust;
}

bool OutputSet::Publish(const PublishPlan& plan) {
  if (!Failure().path.empty()) return false;
  OrderForPublishing(plan.lastPaths);
  // Written in the publishing order, so that the record's bytes are the same
  // however many threads wrote the pages, and in what order they finished.
  if (!plan.recordPath.empty() && plan.keepRecord) {
    WriteRecord(plan);
    OrderForPublishing(plan.lastPaths);
  }
  // Every file's writing-back starts before the first is waited for.
  for (const Entry& entry : entries_) StartWritingBack(entry.pendingPath);
  for (const Entry& entry : entries_) {
    if (!SyncPath(entry.pendingPath)) return Fail(entry.path, errno);
  }
  // Taken before the temporary files are held, so that a signal ends the wait.
  const std::string lockDirectory =
      DirectoryOf(plan.lockPath.empty() && !entries_.empty() ? FinalPathOf(entries_.front().path) : plan.lockPath);
  PublishLock lock;
  // A set without a lock file of its own (one file, moved in at once) goes
  // on unlocked where not even its directory can be locked.
  if (!lock.Acquire(plan.lockPath, lockDirectory) && !plan.lockPath.empty()) {
    return Fail(plan.lockPath, lock.Problem());
  }
  const auto held = HoldTemporaryFiles();
  std::string journal;
  // A journal that cannot be read must not be written over.
  if (!lock.ReadJournal(journal)) return Fail(lock.JournalPath(), errno);
  if (!journal.empty()) {
    if (!lock.OwnedByUser() || !JournalTrusted(journal, TrustOf(plan, lockDirectory))) {
      return Fail(lock.JournalPath(), kJournalRefused);
    }
    if (!UndoJournal(journal) || !lock.ClearJournal()) return Fail(lock.JournalPath(), kJournalStuck);
    undoneJournal_ = lock.JournalPath();
  }
  std::set<std::string> directories{lockDirectory};
  for (const Entry& entry : entries_) directories.insert(DirectoryOf(entry.finalPath));
  for (const std::string& directory : directories) {
    if (!OtherJournalIn(directory, plan.lockPath)) ReclaimDeadTemporaryFiles(directory);
  }
  // Runs that copied in place kept their bytes in the temporary directory.
  const bool copiesInPlace =
      std::any_of(entries_.begin(), entries_.end(), [](const Entry& entry) { return entry.inPlace; });
  if (copiesInPlace && directories.count(TemporaryDirectory()) == 0) {
    ReclaimDeadTemporaryFiles(TemporaryDirectory(), true, StateJournals());
  }
  // Named before the unchanged files leave the list: they are still this set's.
  std::vector<std::string> obsolete;
  if (!ObsoleteFiles(plan, obsolete)) return false;
  DropUnchanged();
  return MoveIntoPlace(lock, obsolete, directories);
}

bool OutputSet::MoveIntoPlace(PublishLock& lock, const std::vector<std::string>& obsolete,
                              const std::set<std::string>& directories) {
  std::vector<PublishChange> moves;
  for (const Entry& entry : entries_) {
    moves.push_back({entry.inPlace ? kCopiedIn : kRenamed, entry.path, entry.finalPath, entry.pendingPath, {}, false});
  }
  for (const std::string& path : obsolete) moves.push_back({kRemoved, path, path, {}, {}, false});
  auto giveUp = [&](const std::string& failedPath, bool removing, int error) {
    const bool undone = UndoChanges(moves, lock);
    DiscardFrom(0);
    Fail(failedPath, undone ? error : kJournalStuck);
    std::lock_guard<std::mutex> guard(mutex_);
    failure_.removing = removing && undone;
    return false;
  };
  auto giveUpOn = [&](const PublishChange& failed, int error) {
    return giveUp(failed.shownPath, failed.kind == kRemoved, error);
  };
  for (PublishChange& move : moves) {
    const std::string directory = DirectoryOf(move.finalPath);
    const bool kept =
        move.kind == kRemoved ? KeepAside(move, directory) : KeepEarlier(move, directory, TemporaryDirectory());
    if (!kept) return giveUpOn(move, errno);
  }
  if (lock.HasJournal() && !moves.empty() && !lock.WriteJournal(JournalOf(moves))) {
    return giveUpOn(moves.front(), errno);
  }
  try {
    for (PublishChange& move : moves) {
      if (!MakeChange(move)) return giveUpOn(move, errno);
    }
  } catch (...) {
    UndoChanges(moves, lock);  // out of memory half way: the earlier set comes back
    throw;
  }
  for (const std::string& directory : directories) SyncPath(DirectoryForCalls(directory), O_RDONLY | O_DIRECTORY);
  // A journal left over a finished set would make the next run undo it
  // without the kept files: the set goes back instead, or the journal and
  // the kept files stay for the next run. One cleared but not synced is gone.
  if (!lock.ClearJournal() && lock.HoldsJournal()) return giveUp(lock.Path(), false, errno);
  for (const PublishChange& move : moves) {
    if (!move.keptPath.empty()) RemoveTemporaryFile(move.keptPath);
  }
  entries_.clear();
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
