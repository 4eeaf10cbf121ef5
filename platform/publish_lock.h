#pragma once

#include <string>

namespace zep::platform {

// The advisory lock that runs on the same outputs publish under, one after
// the other, and the journal of the publishing that holds it.
//
// The lock is held on a file made for the purpose beside the outputs and
// removed on release, so none is left there; a run that waited on a removed
// file sees that its path now names another file (or none) and locks again.
// Where no such file can be made (a directory the user cannot write), the
// directory itself is locked, and the journal is kept in the user's state
// folder ($XDG_STATE_HOME, or ~/.local/state, then zep-glyfbake/), named
// after the directory's device and inode and the lock file's name; a run
// that holds the lock file locks the directory too, where it can, so that
// the two kinds of run exclude each other. The lock file's content is the
// journal: empty, except while a set is being moved into place. A run that
// finds content in it once it holds the lock knows that the run which wrote
// it died half way (see OutputSet::Publish).
// Every journal of the user's state folder, one after the other: what a
// temporary file must not be reclaimed while any of them names it.
std::string StateJournals();

class PublishLock {
 public:
  PublishLock() = default;
  ~PublishLock();
  PublishLock(const PublishLock&) = delete;
  PublishLock& operator=(const PublishLock&) = delete;

  // Waits for the lock on `path`, or on `directory` when no file can be
  // made at `path` (the user may not write there, or a directory or a link
  // stands in its place). False when neither can be locked, when `path`
  // holds something other than a regular file (a FIFO, a device) or cannot
  // be opened for another reason; Problem then says why. A signal that ends
  // the process ends the wait too.
  bool Acquire(const std::string& path, const std::string& directory);
  // Why Acquire failed: an errno value, kNotARegularFile or kNoLock.
  int Problem() const { return problem_; }
  const std::string& Path() const { return path_; }
  // Whether the run has a journal: the lock file, or, where the directory
  // is locked instead, a file of the user's state folder.
  bool HasJournal() const { return journal_ >= 0; }
  // Where the journal is kept.
  const std::string& JournalPath() const { return journalPath_; }

  // Whether the lock file belongs to the user running the tool: only then
  // is its journal one of the user's own runs.
  bool OwnedByUser() const;
  // Reads the journal as the last holder left it into `bytes`: empty when it
  // ended cleanly. False (errno set) when it could not be read whole.
  bool ReadJournal(std::string& bytes) const;
  // Makes `bytes` the journal, on the disk before it returns true.
  bool WriteJournal(const std::string& bytes);
  bool ClearJournal();
  // Whether the lock file holds a journal now (one that clearing left, say).
  bool HoldsJournal() const;

 private:
  std::string path_;
  int descriptor_ = -1;
  int directoryDescriptor_ = -1;  // also locked beside a lock file, where it can be
  int journal_ = -1;              // the lock file's descriptor, or the state folder's journal's
  std::string journalPath_;
  int problem_ = 0;

  bool Refuse(int problem);
  void OpenStateJournal(const std::string& path);
};

}  // namespace zep::platform
