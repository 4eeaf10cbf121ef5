#include "platform/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace zep::platform {
namespace {

// The file a link points to, so that replacing it keeps the link; the path
// itself when it is no link or cannot be resolved.
std::string ResolveLink(const std::string& path) {
  struct stat status;
  if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

bool ExistsAsNonRegularFile(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}

bool Exists(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0;
}

// New files get the usual 0666 less the umask, as fopen would give them.
mode_t DefaultFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(std::string path) : finalPath_(ResolveLink(path)) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open() {
  Discard();
  if (ExistsAsNonRegularFile(finalPath_)) {
    stream_ = std::fopen(finalPath_.c_str(), "wb");
    return stream_ != nullptr;
  }
  std::string pattern = finalPath_ + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int descriptor = mkstemp(name.data());
  if (descriptor < 0) return false;
  temporaryPath_ = name.data();
  fchmod(descriptor, DefaultFileMode());
  stream_ = fdopen(descriptor, "wb");
  if (stream_ == nullptr) {
    close(descriptor);
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Commit() {
  if (stream_ == nullptr) return false;
  bool written = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  // Forcing the bytes to disk before the rename keeps an earlier file whole
  // should the system stop before writing them back. A new name has no
  // earlier file to lose, and the wait (a journal commit per file) would
  // otherwise be a large part of writing many small pages.
  if (written && !temporaryPath_.empty() && Exists(finalPath_)) written = fsync(fileno(stream_)) == 0;
  written = std::fclose(stream_) == 0 && written;
  stream_ = nullptr;
  if (written && !temporaryPath_.empty()) {
    written = std::rename(temporaryPath_.c_str(), finalPath_.c_str()) == 0;
    if (written) temporaryPath_.clear();
  }
  Discard();
  return written;
}

void OutputFile::Discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporaryPath_.empty()) {
    std::remove(temporaryPath_.c_str());
    temporaryPath_.clear();
  }
}

bool WriteFileInPieces(const std::string& path, const std::function<bool(const WritePiece&)>& writeAll) {
  OutputFile file(path);
  if (!file.Open()) return false;
  std::FILE* stream = file.Stream();
  const WritePiece write = [stream](std::string_view piece) {
    return std::fwrite(piece.data(), 1, piece.size(), stream) == piece.size();
  };
  try {
    if (!writeAll(write)) return false;
  } catch (const std::exception&) {
    return false;  // out of memory while building a piece
  }
  return file.Commit();
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  return WriteFileInPieces(path, [bytes](const WritePiece& write) { return write(bytes); });
}

}  // namespace zep::platform
