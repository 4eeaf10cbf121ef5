#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zep::platform {

class PublishLock;
struct JournalTrust;

// Takes the next piece of a file's content; false when it could not be written.
using WritePiece = std::function<bool(std::string_view piece)>;
// Writes a whole file's content to an open stream; false when it could not.
using WriteStream = std::function<bool(std::FILE* stream)>;

// Why an output failed: the file as the caller named it, and the system's
// error number or one of the reasons below.
struct OutputFailure {
  std::string path;  // empty while nothing failed
  int error = 0;
  bool removing = false;  // the file was one of an earlier bake, to be removed
  bool looking = false;   // the files of an earlier bake could not be looked for (in `path`)
};
// The place holds something other than a regular file (a directory, a FIFO, a device).
inline constexpr int kNotARegularFile = -1;
// A file that could only be written in place has other hard links, which would change with it.
inline constexpr int kOtherHardLinks = -2;
// No lock could be taken for publishing, neither by a lock file nor on the directory.
inline constexpr int kNoLock = -3;
// A link in the place, in a folder others may write with the sticky bit set,
// is neither the user's nor the folder owner's: the system would not follow
// it either (fs.protected_symlinks), and it may lead anywhere.
inline constexpr int kForeignLink = -6;
// An earlier run's unfinished publishing could not be undone.
inline constexpr int kJournalStuck = -4;
// The lock file holds a journal this run does not act on: another user's, or
// one naming files that are not the bake's outputs and temporary files.
inline constexpr int kJournalRefused = -5;

// The file a name stands for: the name itself, or, for a link, the file it
// finally points to, even where that does not exist yet (a dangling link is
// written through). `foreignLink`, when given, tells whether a link on the
// way is one the system's rule for sticky folders would not follow: in a
// folder others may write with the sticky bit, a link owned by neither the
// user nor the folder's owner.
std::string FinalPathOf(const std::string& path, bool* foreignLink = nullptr);

// Whether an output can be written at `path`: the final name is no longer
// than its directory allows, and holds nothing yet (in a directory the user
// may write) or a regular file the user may write (in a directory the user
// cannot write, one without other hard links). False with `failure` set.
// Writing checks the same; a run checks every name first, before it draws.
bool CheckOutputPlace(const std::string& path, OutputFailure& failure);

// How Publish fits a set in with the files an earlier run left.
struct PublishPlan {
  // The lock file (see publish_lock.h); its directory is locked when it
  // cannot be made, and publishing fails when neither can be locked. Empty:
  // the directory of the first file is locked where it can be.
  std::string lockPath;
  // Whether a bake publishing under this lock writes a file of that name
  // beside the lock file: a dead run's journal is acted on only for those
  // and for this set's own files (null: only for this set's own), and an
  // earlier record only for those (null: for any name).
  std::function<bool(const std::string& name)> ownsName;
  // Finds the files of an earlier bake this set replaces, asked once the
  // lock is held; false (errno set) when it could not look, which fails
  // publishing before anything changes.
  std::function<bool(std::vector<std::string>& paths)> obsoletePaths;
  // The files moved in last, in this order (the ones that describe the others).
  std::vector<std::string> lastPaths;
  // The record of what the set put in the record's directory; an earlier
  // record's files this set does not write are removed with the obsolete
  // ones. Empty: no record.
  std::string recordPath;
  // Whether this set keeps a record; without, an earlier record goes too.
  bool keepRecord = false;
  // Without an earlier record, the files besides the pages that the earlier
  // set is taken to hold (a bake that keeps no record writes these): those
  // this set does not write are removed with the obsolete ones.
  std::vector<std::string> usualPaths;
};

// The files of one run, which must never be seen half written or mixed with
// the files of another run. Each is written to a temporary file beside its
// final name; Publish moves them all into place at the end, so until then the
// final names keep what they held, and a run that fails or is interrupted
// changes nothing. Writing is safe from several threads at once; Publish is
// for one thread, after the writing has ended.
//
// A final name that is a link is written through the link. A final name that
// exists must be a regular file the user may write, as for a write in place:
// anything else (a directory, a FIFO, a device, a read-only file) makes the
// write fail. A replaced file keeps its mode and, where the user may set it,
// its group; a new file gets 0666 less the umask. When no temporary file can
// be made beside an existing writable file (a directory the user cannot
// write), the new bytes wait in the temporary directory and are copied into
// the file in place, and so is a copy of the old bytes, to put back should
// publishing fail.
class OutputSet {
 public:
  OutputSet() = default;
  ~OutputSet();  // removes every temporary file not yet published
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Writes the content of `path` through `write`. False, leaving nothing
  // behind, when the path cannot take an output or a write fails. What
  // `write` throws (out of memory) goes on to the caller, also leaving
  // nothing behind.
  bool Write(const std::string& path, const WriteStream& write);
  // The same, with the content handed over in pieces.
  bool WritePieces(const std::string& path, const std::function<bool(const WritePiece&)>& writeAll);

  // Where the new content of `path` waits until Publish; empty when `path`
  // was not written. For reading back what was just written.
  std::string PendingPathOf(const std::string& path) const;

  // Moves every written file to its final name, the plan's last files last,
  // and removes the obsolete ones: all of it, or, when any step fails, none
  // of it (every replaced file is put back and every new one removed). A
  // file whose new bytes equal those already there is left as it is, time
  // stamps and all. The files are on the disk before the lock is taken, so
  // the moves under it follow each other closely; a journal in the lock file
  // (or, where the folder is locked instead, in the user's state folder)
  // lets the next run undo the moves of a run killed half way, which it does
  // first (EarlierRunUndone), when the journal is the user's and names only
  // the plan's own files (else the run fails, kJournalRefused). Under the
  // lock it also removes the temporary files of dead runs (those of copies
  // in place in the temporary directory too). An ending signal acts while
  // the lock is awaited and waits while the files are moved. Every call that
  // changes a file goes through Calls() (system_calls.h). False on a
  // failure, which Failure names.
  bool Publish(const PublishPlan& plan = {});

  // The first failure of a write or of publishing.
  OutputFailure Failure() const;
  // Whether Publish found and undid the unfinished publishing of a dead run,
  // and which lock file held its journal.
  const std::string& EarlierRunUndone() const { return undoneJournal_; }

 private:
  struct Entry {
    std::string path;       // as the caller named it
    std::string finalPath;  // the file it names, links followed
    std::string pendingPath;
    bool inPlace = false;  // copied into the final file rather than renamed over it
  };
  bool Fail(const std::string& path, int error);
  void OrderForPublishing(const std::vector<std::string>& lastPaths);
  bool WriteRecord(const PublishPlan& plan);
  JournalTrust TrustOf(const PublishPlan& plan, const std::string& lockDirectory) const;
  bool ObsoleteFiles(const PublishPlan& plan, std::vector<std::string>& obsolete);
  void DropUnchanged();
  bool MoveIntoPlace(PublishLock& lock, const std::vector<std::string>& obsolete,
                     const std::set<std::string>& directories);
  void DiscardFrom(std::size_t first);

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  OutputFailure failure_;
  std::string undoneJournal_;
};

// Writes `bytes` as the whole content of `path`: a set of one file, published
// at once. False when it could not be written; the final name then keeps what
// it held before.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace zep::platform
