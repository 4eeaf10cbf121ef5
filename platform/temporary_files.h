#pragma once

#include <mutex>
#include <string>

namespace zep::platform {

// The temporary files the process has made and not yet moved or removed. A
// signal that ends the process removes them first (see signals.h), so an
// interrupted run leaves none behind.

// Creates an empty file with a short name of fixed length ".zgb-XXXXXX" in
// `directory` ("" for the working directory), readable and writable by its
// owner only, and remembers it. Returns its descriptor and sets `path`, or -1.
int CreateTemporaryFile(const std::string& directory, std::string& path);

// Stops remembering `path`: it has been moved to its final name or removed.
void ForgetTemporaryFile(const std::string& path);

// Removes `path` and forgets it.
void RemoveTemporaryFile(const std::string& path);

// Holds the list of temporary files still while alive (the holder itself may
// still create, forget and remove files): a signal that ends the process
// waits until it is released. For moving a set of files into place without
// being cut off half way.
std::unique_lock<std::recursive_mutex> HoldTemporaryFiles();

// Removes every remembered temporary file, once the list is free, and keeps
// holding the list so that no new one is made. For the signal handling.
void RemoveAllTemporaryFilesForGood();

}  // namespace zep::platform
