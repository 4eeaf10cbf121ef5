#pragma once

#include <sys/types.h>

#include <cstddef>

namespace zep::platform {

// The system calls that publishing (the output set, its undoable changes,
// the lock and the temporary files) makes to change files, behind one
// interface, so that a test can stand in for the system and fail any one of
// them, or end the process there, as a full disk, a failing device or a
// power loss would: in publishing, in its undo and in the recovery of a dead
// run alike. The program always uses the system's own (`SystemCalls`
// itself); each member does what the call of its name does, returning -1
// with errno set on a failure.
class SystemCalls {
 public:
  virtual ~SystemCalls() = default;
  virtual int Open(const char* path, int flags, mode_t mode);
  virtual int Close(int descriptor);
  virtual ssize_t Read(int descriptor, void* buffer, std::size_t count);
  virtual ssize_t ReadAt(int descriptor, void* buffer, std::size_t count, off_t at);
  virtual ssize_t WriteAt(int descriptor, const void* bytes, std::size_t count, off_t at);
  virtual int Sync(int descriptor);
  virtual int Allocate(int descriptor, off_t length);  // fallocate from 0, mode 0
  virtual int Truncate(int descriptor, off_t length);
  virtual int Rename(const char* from, const char* to);
  virtual int Link(const char* target, const char* path);
  virtual int Unlink(const char* path);
  virtual int Lock(int descriptor, int operation);  // flock
  virtual int ChangeMode(int descriptor, mode_t mode);
  virtual int ChangeMode(const char* path, mode_t mode);
  virtual int ChangeGroup(const char* path, gid_t group);
};

// The calls in use: the system's, unless a test has put others in their place.
SystemCalls& Calls();

// Puts `calls` in the place of the system's for as long as it lives. For
// tests, on one thread, while no output set is publishing.
class ScopedSystemCalls {
 public:
  explicit ScopedSystemCalls(SystemCalls& calls);
  ~ScopedSystemCalls();
  ScopedSystemCalls(const ScopedSystemCalls&) = delete;
  ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

 private:
  SystemCalls* previous_;
};

}  // namespace zep::platform
