#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace zep::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& Path() const { return path_; }
  // Path of `name` inside the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes `bytes` to `name` inside the directory and returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

// The names of the entries of `directory`, files and folders alike; empty
// when it cannot be read.
std::set<std::string> FilesIn(const std::string& directory);

// Runs the rest of a test in `directory` and returns to where it was.
class ScopedWorkingDirectory {
 public:
  explicit ScopedWorkingDirectory(const std::string& directory);
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

// ASCII text as UTF-16 little-endian units, without a byte-order mark.
std::string Utf16Le(const std::string& ascii);

// The last `count` bytes of `text`, or all of it when it is shorter.
std::string Tail(const std::string& text, std::size_t count);

}  // namespace zep::testing
