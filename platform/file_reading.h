#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace zep::platform {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
// A buffered stream that closes itself.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Opens `path` (bytes, UTF-8 by convention) with a stdio mode such as "rb",
// closing whatever `handle` held before. False when it did not open.
bool OpenFile(FileHandle& handle, const std::string& path, const char* mode);

// Reads a regular file below 2 GiB whole. False, `bytes` untouched, when it
// cannot be opened, is not a regular file, is too large or reads short;
// std::bad_alloc when there is no memory for it.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// A path split after its last '/': "out/font" gives "out/" and "font",
// "font" gives "" and "font".
struct PathParts {
  std::string directory;  // with its trailing '/', or empty
  std::string name;

  // The directory as a call names it: without the trailing '/' ("/" for the
  // root), empty when the path names none.
  std::string DirectoryName() const {
    if (directory.size() <= 1) return directory;
    return directory.substr(0, directory.size() - 1);
  }
};
PathParts SplitAtLastSlash(const std::string& path);

// The names of the entries of `directory` ("" for the working directory), in
// no particular order; empty when it cannot be read.
std::vector<std::string> NamesInDirectory(const std::string& directory);
// The same, false (errno set, `names` empty) when it cannot be read: for
// callers to whom "could not look" is not "nothing there".
bool ListDirectory(const std::string& directory, std::vector<std::string>& names);

// Why `path` cannot be read, as an errno value (ENOENT, EACCES, EISDIR);
// 0 when the system names no reason.
int ReadProblem(const std::string& path);

// Why a file cannot be created at `path`, as an errno value: its folder is
// missing, is no folder or may not be written, or the path is a folder.
// `failedWith` is the error the failed write left (0 for none), used when
// none of these holds (a full disk, say). 0 when nothing names a reason.
int WriteProblem(const std::string& path, int failedWith);

}  // namespace zep::platform
