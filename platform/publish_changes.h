#pragma once

#include <functional>
#include <string>
#include <vector>

namespace zep::platform {

class PublishLock;

// The changes publishing makes under the lock, each undoable: a new file
// renamed over its final name, new bytes copied into a file in place, an
// obsolete file moved aside. Before the first is made, the list goes into
// the lock file as a journal, so that the next run can undo the changes of
// a run that was killed half way.

// The kind of a change, as the journal spells it.
constexpr char kRenamed = 'M';   // final, new file, earlier file kept (or "")
constexpr char kCopiedIn = 'C';  // final, earlier bytes kept
constexpr char kRemoved = 'O';   // obsolete file, where it was moved

struct PublishChange {
  char kind = kRenamed;
  std::string shownPath;  // as the caller named it
  std::string finalPath;
  std::string pendingPath;  // the new bytes (kRenamed, kCopiedIn)
  std::string keptPath;     // the earlier bytes, or where an obsolete file went; empty: none
  bool done = false;
};

// Keeps the earlier bytes of the file a change replaces, under a temporary
// name: a hard link in `directory` where one can be made, else a full copy
// (in `temporaryDirectory` for a change in place). Gives the new file the
// replaced one's mode and group. False with errno set.
bool KeepEarlier(PublishChange& change, const std::string& directory, const std::string& temporaryDirectory);
// Reserves a temporary name in `directory` for an obsolete file to go to.
bool KeepAside(PublishChange& change, const std::string& directory);

// Makes the change; false with errno set.
bool MakeChange(PublishChange& change);
// Undoes the changes made, last first, then clears the journal and removes
// the kept files. Should an undo fail, the journal and the kept files stay
// for the next run, and the result is false.
bool UndoChanges(const std::vector<PublishChange>& changes, PublishLock& lock);

// The journal of `changes`, with every path made absolute.
std::string JournalOf(const std::vector<PublishChange>& changes);
// What a journal found in a lock file may name: the changes a dead run of
// the same bake could have made. Anyone who can leave a file beside the
// outputs can leave a journal there, so nothing else in one is acted on.
struct JournalTrust {
  std::string directory;  // the lock file's ("" for the working directory)
  // Whether a bake publishing under this lock writes a file of that name in `directory`.
  std::function<bool(const std::string& name)> ownsName;
  std::vector<std::string> ownPaths;  // the files this run writes, anywhere (links followed)
  std::string temporaryDirectory;     // where the earlier bytes of in-place copies wait
};
// Whether every change of `journal` names one of those files and, for the
// new and the earlier bytes, a regular file of our temporary form beside it
// (or, for a copy in place, in the temporary directory) that the user owns.
bool JournalTrusted(const std::string& journal, const JournalTrust& trust);
// Undoes what a dead run's journal says it did; false when some of it could not be.
bool UndoJournal(const std::string& journal);
// Whether a lock file other than `own` in `directory` holds a journal: the
// temporary files there may be the only copies of what it would put back.
bool OtherJournalIn(const std::string& directory, const std::string& own);

}  // namespace zep::platform
