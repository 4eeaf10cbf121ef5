#pragma once

#include <mutex>
#include <string>

namespace zep::platform {

// The temporary files the process has made and not yet moved or removed. A
// signal that ends the process removes them first (see signals.h), so an
// interrupted run leaves none behind.
//
// Every temporary name is ".zgb-" and six letters or digits: three name the
// run in that directory, three the file. While a run has temporary files in a
// directory it also holds a shared lock on its mark there, ".zgb-RRR000"
// (RRR its three), so that another run can tell the files of a live run from
// those a killed run left (ReclaimDeadTemporaryFiles).

// Creates an empty file with a short name of fixed length ".zgb-XXXXXX" in
// `directory` ("" for the working directory), readable and writable by its
// owner only, and remembers it. Returns its descriptor and sets `path`, or -1
// with errno set.
int CreateTemporaryFile(const std::string& directory, std::string& path);

// Makes a hard link to `target` under a temporary name in `directory` and
// remembers it; false (errno set) when no link can be made there.
bool CreateTemporaryLink(const std::string& directory, const std::string& target, std::string& path);

// Whether `name` (without a directory) has the form of our temporary names.
bool IsTemporaryFileName(const std::string& name);

// Stops remembering `path`: it has been moved to its final name or removed.
void ForgetTemporaryFile(const std::string& path);

// Removes `path` and forgets it.
void RemoveTemporaryFile(const std::string& path);

// Removes from `directory` the temporary files of runs that have ended
// without removing them (killed, or the system stopped): only names of our
// form, only regular files older than this process, and only of runs whose
// mark no live run holds. Returns how many it removed.
// With `sharedFolder` (the temporary directory, which other users' runs
// share), only the user's own files, and none whose path `spared` holds (the
// journals that may still need them).
std::size_t ReclaimDeadTemporaryFiles(const std::string& directory, bool sharedFolder = false,
                                      const std::string& spared = {});

// Holds the list of temporary files still while alive (the holder itself may
// still create, forget and remove files): a signal that ends the process
// waits until it is released. For moving a set of files into place without
// being cut off half way.
std::unique_lock<std::recursive_mutex> HoldTemporaryFiles();

// Removes every remembered temporary file, once the list is free, and keeps
// holding the list so that no new one is made. For the signal handling.
void RemoveAllTemporaryFilesForGood();

}  // namespace zep::platform
