#include "platform/publish_changes.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/file_reading.h"
#include "platform/publish_lock.h"
#include "platform/system_calls.h"
#include "platform/temporary_files.h"

namespace zep::platform {
namespace {

constexpr std::size_t kCopyChunk = 1 << 16;

bool Exists(const std::string& path, struct stat& status) { return stat(path.c_str(), &status) == 0; }
bool Exists(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0;
}

// `path` as seen from anywhere: the journal may be read by a run started
// elsewhere.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char working[PATH_MAX];
  if (getcwd(working, sizeof working) == nullptr) return path;
  return std::string(working) + "/" + path;
}

// Gives `pending` what the file it replaces had: its group, where the user
// may set it, and its mode.
void TakeOwnershipOf(const std::string& pending, const struct stat& replaced) {
  if (Calls().ChangeGroup(pending.c_str(), replaced.st_gid) != 0) {
    // Not a member of that group: the file keeps the user's group.
  }
  Calls().ChangeMode(pending.c_str(), replaced.st_mode & 07777);
}

// Sets `changed` once a byte is written.
bool WriteAll(int descriptor, const char* bytes, std::size_t count, off_t at, bool& changed) {
  while (count > 0) {
    const ssize_t written = Calls().WriteAt(descriptor, bytes, count, at);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    changed = true;
    bytes += written;
    count -= static_cast<std::size_t>(written);
    at += written;
  }
  return true;
}

// Writes the bytes of `from` over those of `to`, in place. The room for them
// is taken first, so a full disk fails before a byte of `to` changes; then
// the file is cut to their length. `changed`, when given, says whether `to`
// may have changed: room was taken or a byte written.
bool CopyInto(const std::string& from, const std::string& to, bool* changed = nullptr) {
  bool touched = false;
  const int source = Calls().Open(from.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (source < 0) return false;
  const int target = Calls().Open(to.c_str(), O_WRONLY | O_CLOEXEC, 0);
  struct stat status;
  bool copied = target >= 0 && fstat(source, &status) == 0;
  if (copied && status.st_size > 0) {
    // fallocate, not posix_fallocate: its stand-in where the file system
    // cannot reserve would write into the file.
    const bool reserved = Calls().Allocate(target, status.st_size) == 0;
    touched = reserved;
    copied = reserved || errno == EOPNOTSUPP || errno == ENOSYS;
  }
  char chunk[kCopyChunk];  // not allocated: an undo must not run out of memory
  for (off_t at = 0; copied;) {
    const ssize_t read = Calls().Read(source, chunk, sizeof chunk);
    if (read <= 0) {
      copied = read == 0;
      break;
    }
    copied = WriteAll(target, chunk, static_cast<std::size_t>(read), at, touched);
    at += read;
  }
  copied = copied && Calls().Truncate(target, status.st_size) == 0;
  touched = touched || copied;
  copied = copied && Calls().Sync(target) == 0;
  const int error = errno;
  if (changed != nullptr) *changed = touched;
  if (target >= 0) copied = Calls().Close(target) == 0 && copied;
  Calls().Close(source);
  if (!copied) errno = error;
  return copied;
}

// A copy of `from` under a temporary name in `directory`, on the disk, with
// its mode and group.
bool CopyAside(const std::string& from, const std::string& directory, std::string& copy) {
  const int descriptor = CreateTemporaryFile(directory, copy);
  if (descriptor < 0) return false;
  Calls().Close(descriptor);
  struct stat status;
  if (stat(from.c_str(), &status) == 0) TakeOwnershipOf(copy, status);
  if (CopyInto(from, copy)) return true;
  const int error = errno;
  RemoveTemporaryFile(copy);
  errno = error;
  return false;
}

// The journal: one record per change, each a letter and its paths, every
// field ended by a NUL (no path holds one).
constexpr const char kJournalHeader[] = "zep-glyfbake journal 1\n";

std::size_t FieldsOf(char kind) { return kind == kRenamed ? 3 : 2; }

struct JournalRecord {
  char kind = 0;
  std::vector<std::string> fields;
};

std::vector<JournalRecord> ParseJournal(const std::string& bytes) {
  std::vector<JournalRecord> records;
  const std::string header = kJournalHeader;
  if (bytes.compare(0, header.size(), header) != 0) return records;
  std::size_t at = header.size();
  auto field = [&bytes, &at](std::string& value) {
    const std::size_t end = bytes.find('\0', at);
    if (end == std::string::npos) return false;
    value = bytes.substr(at, end - at);
    at = end + 1;
    return true;
  };
  for (std::string kind; at < bytes.size() && field(kind) && kind.size() == 1;) {
    JournalRecord record{kind[0], std::vector<std::string>(FieldsOf(kind[0]))};
    for (std::string& value : record.fields) {
      if (!field(value)) return records;
    }
    records.push_back(std::move(record));
  }
  return records;
}

// Puts back what one journalled change did; false when it cannot.
bool UndoRecorded(const JournalRecord& record) {
  const std::string& final = record.fields[0];
  if (record.kind == kRenamed) {
    const std::string& pending = record.fields[1];
    const std::string& kept = record.fields[2];
    bool undone = true;
    if (!kept.empty()) {
      if (Exists(kept)) undone = Calls().Rename(kept.c_str(), final.c_str()) == 0;
      // Still there when it was a link to the file in place; kept for the next try when it could not go back.
      if (undone) Calls().Unlink(kept.c_str());
    } else if (!Exists(pending)) {
      // Moved in: nothing was there before.
      undone = Calls().Unlink(final.c_str()) == 0 || errno == ENOENT;
    }
    Calls().Unlink(pending.c_str());
    return undone;
  }
  const std::string& kept = record.fields[1];
  if (!Exists(kept)) return true;
  if (record.kind == kCopiedIn) return CopyInto(kept, final) && Calls().Unlink(kept.c_str()) == 0;
  return Calls().Rename(kept.c_str(), final.c_str()) == 0;
}

// Whether `a` and `b` name the same directory, however spelt.
bool SameDirectory(const std::string& a, const std::string& b) {
  struct stat statusA;
  struct stat statusB;
  return stat(a.empty() ? "." : a.c_str(), &statusA) == 0 && stat(b.empty() ? "." : b.c_str(), &statusB) == 0 &&
         statusA.st_dev == statusB.st_dev && statusA.st_ino == statusB.st_ino;
}

bool IsPlainName(const std::string& name) { return !name.empty() && name != "." && name != ".."; }

// Whether `a` and `b` name the same place: one name in the same directory.
bool SamePlace(const std::string& a, const std::string& b) {
  const PathParts partsA = SplitAtLastSlash(a);
  const PathParts partsB = SplitAtLastSlash(b);
  return partsA.name == partsB.name && SameDirectory(partsA.DirectoryName(), partsB.DirectoryName());
}

// A file that must not be a link, a directory or another user's, where it exists.
bool PlainFileOrNone(const std::string& path, bool ownedByUs) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0) return errno == ENOENT;
  return S_ISREG(status.st_mode) && (!ownedByUs || status.st_uid == geteuid());
}

bool TrustedFinal(const std::string& path, const JournalTrust& trust) {
  const PathParts parts = SplitAtLastSlash(path);
  if (path.empty() || path[0] != '/' || !IsPlainName(parts.name) || !PlainFileOrNone(path, false)) return false;
  if (trust.ownsName && trust.ownsName(parts.name) && SameDirectory(parts.DirectoryName(), trust.directory)) {
    return true;
  }
  for (const std::string& own : trust.ownPaths) {
    if (SamePlace(own, path)) return true;
  }
  return false;
}

// A temporary name of ours beside `final` (or in `alsoIn`), holding a file of
// the user's or nothing.
bool TrustedTemporary(const std::string& path, const std::string& final, const std::string* alsoIn = nullptr) {
  const PathParts parts = SplitAtLastSlash(path);
  if (path.empty() || path[0] != '/' || !IsTemporaryFileName(parts.name) || !PlainFileOrNone(path, true)) return false;
  return SameDirectory(parts.DirectoryName(), SplitAtLastSlash(final).DirectoryName()) ||
         (alsoIn != nullptr && SameDirectory(parts.DirectoryName(), *alsoIn));
}

bool TrustedRecord(const JournalRecord& record, const JournalTrust& trust) {
  const std::string& final = record.fields[0];
  if (!TrustedFinal(final, trust)) return false;
  switch (record.kind) {
    case kRenamed:
      return !record.fields[1].empty() && TrustedTemporary(record.fields[1], final) &&
             (record.fields[2].empty() || TrustedTemporary(record.fields[2], final));
    case kCopiedIn:
      return record.fields[1].empty() || TrustedTemporary(record.fields[1], final, &trust.temporaryDirectory);
    case kRemoved:
      return !record.fields[1].empty() && TrustedTemporary(record.fields[1], final);
    default:
      return false;
  }
}

void AppendField(std::string& journal, const std::string& value) {
  journal += value;
  journal += '\0';
}

bool UndoChange(const PublishChange& move) {
  if (!move.done) return true;
  if (move.kind == kRenamed && move.keptPath.empty()) return Calls().Unlink(move.finalPath.c_str()) == 0;
  if (move.kind == kCopiedIn) return move.keptPath.empty() || CopyInto(move.keptPath, move.finalPath);
  return Calls().Rename(move.keptPath.c_str(), move.finalPath.c_str()) == 0;
}

}  // namespace

bool JournalTrusted(const std::string& bytes, const JournalTrust& trust) {
  const std::string header = kJournalHeader;
  // A run killed while it wrote the header had changed nothing yet.
  if (bytes.compare(0, header.size(), header, 0, std::min(bytes.size(), header.size())) != 0) return false;
  for (const JournalRecord& record : ParseJournal(bytes)) {
    if (!TrustedRecord(record, trust)) return false;
  }
  return true;
}

// Undoes what a dead run's journal says it did, last change first.
bool UndoJournal(const std::string& bytes) {
  const std::vector<JournalRecord> records = ParseJournal(bytes);
  bool undone = true;
  for (auto record = records.rbegin(); record != records.rend(); ++record) {
    undone = UndoRecorded(*record) && undone;
  }
  return undone;
}

// Whether a lock file other than `own` in `directory` holds a journal: the
// temporary files there may be the only copies of what it would put back.
bool OtherJournalIn(const std::string& directory, const std::string& own) {
  const std::string prefix = directory.empty() ? "" : directory + "/";
  for (const std::string& name : NamesInDirectory(prefix)) {
    if (name.size() < 6 || name[0] != '.' || name.compare(name.size() - 5, 5, ".lock") != 0) continue;
    struct stat status;
    if (prefix + name != own && lstat((prefix + name).c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size > 0) {
      return true;
    }
  }
  return false;
}

bool MakeChange(PublishChange& move) {
  switch (move.kind) {
    case kRenamed:
      move.done = Calls().Rename(move.pendingPath.c_str(), move.finalPath.c_str()) == 0;
      if (move.done) ForgetTemporaryFile(move.pendingPath);
      break;
    case kCopiedIn:
      // A copy cut short has changed the file too: its undo copies the earlier bytes back.
      if (!CopyInto(move.pendingPath, move.finalPath, &move.done)) return false;
      RemoveTemporaryFile(move.pendingPath);
      break;
    default:
      move.done = Calls().Rename(move.finalPath.c_str(), move.keptPath.c_str()) == 0;
      break;
  }
  return move.done;
}

// Keeps the earlier bytes of a file about to be replaced: a hard link beside
// it where one can be made, else a full copy (in the temporary directory for
// a file copied in place).
bool KeepEarlier(PublishChange& move, const std::string& directory, const std::string& temporaryDirectory) {
  struct stat status;
  if (!Exists(move.finalPath, status)) return true;
  if (move.kind == kRenamed) {
    TakeOwnershipOf(move.pendingPath, status);
    if (CreateTemporaryLink(directory, move.finalPath, move.keptPath)) return true;
    return CopyAside(move.finalPath, directory, move.keptPath);
  }
  return CopyAside(move.finalPath, temporaryDirectory, move.keptPath);
}

// A name for an obsolete file to be moved to, so that it can come back. The
// name is made free again at once: the journal's reader takes a file there
// for the moved one.
bool KeepAside(PublishChange& move, const std::string& directory) {
  const int descriptor = CreateTemporaryFile(directory, move.keptPath);
  if (descriptor < 0) return false;
  Calls().Close(descriptor);
  return Calls().Unlink(move.keptPath.c_str()) == 0;
}

// Puts every replaced file back and removes every new one, last change
// first; then the journal and the earlier bytes go. Should that fail, they
// stay for the next run, and the result is false.
bool UndoChanges(const std::vector<PublishChange>& moves, PublishLock& lock) {
  bool undone = true;
  for (auto move = moves.rbegin(); move != moves.rend(); ++move) undone = UndoChange(*move) && undone;
  // Once every file is back, the earlier bytes are needed no more, even by a
  // journal that could not be cleared: its undo then finds none to put back.
  if (undone) lock.ClearJournal();
  for (const PublishChange& move : moves) {
    if (move.keptPath.empty()) continue;
    if (undone) {
      RemoveTemporaryFile(move.keptPath);
    } else {
      ForgetTemporaryFile(move.keptPath);
    }
  }
  return undone;
}

std::string JournalOf(const std::vector<PublishChange>& moves) {
  std::string journal = kJournalHeader;
  for (const PublishChange& move : moves) {
    AppendField(journal, std::string(1, move.kind));
    AppendField(journal, Absolute(move.finalPath));
    if (move.kind == kRenamed) AppendField(journal, Absolute(move.pendingPath));
    AppendField(journal, move.keptPath.empty() ? std::string() : Absolute(move.keptPath));
  }
  return journal;
}

}  // namespace zep::platform
