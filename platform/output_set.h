#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace zep::platform {

// Takes the next piece of a file's content; false when it could not be written.
using WritePiece = std::function<bool(std::string_view piece)>;
// Writes a whole file's content to an open stream; false when it could not.
using WriteStream = std::function<bool(std::FILE* stream)>;

// The files of one run, which must never be seen half written or mixed with
// the files of another run. Each is written to a temporary file beside its
// final name; Publish moves them all into place at the end, so until then the
// final names keep what they held, and a run that fails or is interrupted
// changes nothing. Writing is safe from several threads at once; Publish is
// for one thread, after the writing has ended.
//
// A final name that is a link is replaced through the link. A final name that
// exists must be a regular file the user may write, as for a write in place:
// anything else (a directory, a FIFO, a device, a read-only file) makes the
// write fail. A replaced file keeps its mode and, where the user may set it,
// its group; a new file gets 0666 less the umask. When no temporary file can
// be made beside an existing writable file (a directory the user cannot
// write), the new bytes wait in the temporary directory and are copied into
// the file in place.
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

  // Moves every written file to its final name, in the order written; a file
  // whose new bytes equal those already there is left as it is, time stamps
  // and all. Then removes `obsoletePaths` that exist. All of it holds an
  // advisory lock on the file `lockPath`, made for the purpose and removed
  // afterwards (no lock when empty, or when the file cannot be made), so that
  // runs on the same outputs publish one after the other; and it keeps an
  // ending signal waiting. False when a file could not be moved into
  // place: FailedPath names it as it was written, and the files not yet moved
  // are removed (those moved before it stay moved).
  bool Publish(const std::string& lockPath = {}, const std::vector<std::string>& obsoletePaths = {});
  const std::string& FailedPath() const { return failedPath_; }

 private:
  struct Entry {
    std::string path;       // as the caller named it
    std::string finalPath;  // the file it names, links followed
    std::string pendingPath;
    bool inPlace = false;  // copied into the final file rather than renamed over it
  };

  bool PublishEntry(const Entry& entry);
  void DiscardFrom(std::size_t first);

  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  std::string failedPath_;
};

// Writes `bytes` as the whole content of `path`: a set of one file, published
// at once. False when it could not be written; the final name then keeps what
// it held before.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace zep::platform
