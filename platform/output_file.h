#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace zep::platform {

// Writes a file so that its final name only ever holds the old contents or the
// complete new ones: the bytes go to a temporary file beside it, which replaces
// the final name once the write, flush and close have all succeeded. When it
// replaces an earlier file it is also synced to disk first, so that a system
// stop cannot leave a truncated file where a good one was. A final
// name that exists and is not a regular file (a device such as /dev/full, a
// FIFO) is written in place instead, since it cannot be replaced.
class OutputFile {
 public:
  explicit OutputFile(std::string path);
  ~OutputFile();  // removes an uncommitted temporary file
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens the stream for binary writing; false when it cannot be created.
  bool Open();
  std::FILE* Stream() const { return stream_; }
  // Flushes, closes and moves the file to its final name. False when any step
  // failed; the final name then keeps what it held before.
  bool Commit();

 private:
  void Discard();

  std::string finalPath_;
  std::string temporaryPath_;  // empty when writing in place
  std::FILE* stream_ = nullptr;
};

// Takes the next piece of a file's content; false when it could not be written.
using WritePiece = std::function<bool(std::string_view piece)>;

// Writes the whole content of `path` through an OutputFile, piece by piece as
// `writeAll` hands them to the WritePiece it is given; a piece need not be
// kept once written. False when `writeAll` or any write fails, or when
// `writeAll` throws (out of memory, say); the final name then keeps what it
// held before.
bool WriteFileInPieces(const std::string& path, const std::function<bool(const WritePiece&)>& writeAll);

// Writes `bytes` as the whole content of `path` through an OutputFile.
bool WriteWholeFile(const std::string& path, std::string_view bytes);

}  // namespace zep::platform
