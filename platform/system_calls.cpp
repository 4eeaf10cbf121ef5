/*
 * Forwards file operations to the operating system through a replaceable object. Callers reach it
 * through Calls(), which loads one shared atomic pointer that starts at g_system and that
 * ScopedSystemCalls swaps and restores. Results and errno pass through untouched, so retrying on
 * EINTR and continuing short transfers is left to the callers.
 */
#include "platform/system_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace zep::platform {
namespace {

SystemCalls g_system;
// Read by every thread that writes an output; replaced only between runs.
std::atomic<SystemCalls*> g_calls{&g_system};

}  // namespace

int SystemCalls::Open(const char* path, int flags, mode_t mode) { return open(path, flags, mode); }
int SystemCalls::Close(int descriptor) { return close(descriptor); }
ssize_t SystemCalls::Read(int descriptor, void* buffer, std::size_t count) { return read(descriptor, buffer, count); }
ssize_t SystemCalls::ReadAt(int descriptor, void* buffer, std::size_t count, off_t at) {
  return pread(descriptor, buffer, count, at);
}
ssize_t SystemCalls::WriteAt(int descriptor, const void* bytes, std::size_t count, off_t at) {
  return pwrite(descriptor, bytes, count, at);
}
int SystemCalls::Sync(int descriptor) { return fsync(descriptor); }
// Mode 0 also raises the file's size to `length` when it is shorter; a length of 0 fails with
// EINVAL.
int SystemCalls::Allocate(int descriptor, off_t length) { return fallocate(descriptor, 0, 0, length); }
int SystemCalls::Truncate(int descriptor, off_t length) { return ftruncate(descriptor, length); }
int SystemCalls::Rename(const char* from, const char* to) { return std::rename(from, to); }
int SystemCalls::Link(const char* target, const char* path) { return link(target, path); }
int SystemCalls::Unlink(const char* path) { return unlink(path); }
int SystemCalls::Lock(int descriptor, int operation) { return flock(descriptor, operation); }
int SystemCalls::ChangeMode(int descriptor, mode_t mode) { return fchmod(descriptor, mode); }
int SystemCalls::ChangeMode(const char* path, mode_t mode) { return chmod(path, mode); }
// An owner of -1 tells chown to leave the owner as it is.
int SystemCalls::ChangeGroup(const char* path, gid_t group) { return chown(path, static_cast<uid_t>(-1), group); }

SystemCalls& Calls() { return *g_calls.load(std::memory_order_acquire); }

// Scopes must end in reverse order: with B opened inside A, B's end puts A back, and A's end the
// system's. `calls` is not owned and must outlive the scope.
ScopedSystemCalls::ScopedSystemCalls(SystemCalls& calls) : previous_(g_calls.exchange(&calls)) {}
ScopedSystemCalls::~ScopedSystemCalls() { g_calls.store(previous_); }

}  // namespace zep::platform
