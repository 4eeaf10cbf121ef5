#pragma once

#include <cerrno>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/system_calls.h"

namespace zep::testing {

// Stands in for the system's calls in publishing (platform/system_calls.h)
// and fails some of them, or ends the process at one, counting the calls of
// the kinds it watches from 1. Syncs are counted and may fail, but do not
// wait for the disk, which keeps a test that fails every call in turn fast.
class FaultyCalls : public platform::SystemCalls {
 public:
  // Fail: the call fails. Kill: the process ends with SIGKILL right before
  // it. Stop: it and every later call fail without an effect, so the files
  // are left as a process killed there would leave them, without a process
  // to kill (which is much cheaper than forking one).
  enum class Action { Fail, Kill, Stop };
  // The kinds of call, as they are named in a fault's description.
  static const std::vector<std::string>& Kinds();

  FaultyCalls() = default;
  // Fails the calls numbered `failing` (with `error`), or, for Kill and
  // Stop, ends the process or every call at the first of them.
  FaultyCalls(std::set<long> failing, Action action = Action::Fail, int error = EIO);
  // Watches only calls of these kinds ("rename", "unlink", ...: Kinds()),
  // and of those taking a path, only those whose path ends in `pathEnd`
  // when it is not empty (calls on descriptors are then not watched).
  void Watch(std::set<std::string> kinds, std::string pathEnd = {});
  // Refuses, uncounted, with EACCES, to make a file or a link in
  // `directory`, as for a user who may not write it (root may write any).
  void RefuseNewFilesIn(std::string directory);
  // Takes the fault "KIND[,KIND...] N fail|kill [PATH-END]" (KIND "any" for
  // all): the N-th watched call fails with EIO or ends the process. False
  // when the text says no such thing.
  bool Take(const std::string& text);

  long Counted() const;                         // the watched calls made so far
  bool Fired() const;                           // whether a fault was hit
  std::set<std::string> FailedUnlinks() const;  // what stayed because its removal failed

  int Open(const char* path, int flags, mode_t mode) override;
  int Close(int descriptor) override;
  ssize_t Read(int descriptor, void* buffer, std::size_t count) override;
  ssize_t ReadAt(int descriptor, void* buffer, std::size_t count, off_t at) override;
  ssize_t WriteAt(int descriptor, const void* bytes, std::size_t count, off_t at) override;
  int Sync(int descriptor) override;
  int Allocate(int descriptor, off_t length) override;
  int Truncate(int descriptor, off_t length) override;
  int Rename(const char* from, const char* to) override;
  int Link(const char* target, const char* path) override;
  int Unlink(const char* path) override;
  int Lock(int descriptor, int operation) override;
  int ChangeMode(int descriptor, mode_t mode) override;
  int ChangeMode(const char* path, mode_t mode) override;
  int ChangeGroup(const char* path, gid_t group) override;

 private:
  // Whether this call is to fail; ends the process instead for Action::Kill.
  bool Faults(const char* kind, const char* path = nullptr);
  int Failed();
  bool Refused(const char* path) const;

  mutable std::mutex mutex_;
  std::set<long> failing_;
  Action action_ = Action::Fail;
  int error_ = EIO;
  std::set<std::string> kinds_;
  std::string pathEnd_;
  std::string refusedDirectory_;
  long counted_ = 0;
  bool fired_ = false;
  bool stopped_ = false;
  std::set<std::string> failedUnlinks_;
};

}  // namespace zep::testing
