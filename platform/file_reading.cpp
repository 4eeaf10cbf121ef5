#include "platform/file_reading.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zep::platform {
namespace {

// Files are read whole, with a size that must fit a signed 32-bit count.
constexpr std::uint64_t kMaxFileSize = 0x7FFFFFFFu;

// Reads exactly the file's regular-file size into `bytes`.
bool ReadOpenFile(std::FILE* file, std::vector<std::uint8_t>& bytes) {
  struct stat status;
  if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  if (status.st_size < 0 || static_cast<std::uint64_t>(status.st_size) > kMaxFileSize) return false;
  const std::size_t size = static_cast<std::size_t>(status.st_size);
  bytes.assign(size, 0);  // running out of memory here is reported as that, not as a file that cannot be read
  return std::fread(bytes.data(), 1, size, file) == size && std::ferror(file) == 0;
}

bool IsReadOnlyMode(const char* mode) { return mode[0] == 'r' && std::strchr(mode, '+') == nullptr; }

// Opening a FIFO for reading would wait for a writer; opening without delay
// and then switching back to ordinary blocking reads lets the caller see what
// it opened (and a FIFO without writer simply reads as empty).
std::FILE* OpenForReading(const std::string& path, const char* mode) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  const int flags = fcntl(descriptor, F_GETFL);
  std::FILE* file = nullptr;
  if (flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0) file = fdopen(descriptor, mode);
  if (file == nullptr) close(descriptor);
  return file;
}

}  // namespace

bool OpenFile(FileHandle& handle, const std::string& path, const char* mode) {
  handle.reset();
  handle.reset(IsReadOnlyMode(mode) ? OpenForReading(path, mode) : std::fopen(path.c_str(), mode));
  return handle != nullptr;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  FileHandle file;
  if (!OpenFile(file, path, "rb")) return false;
  std::vector<std::uint8_t> read;
  if (!ReadOpenFile(file.get(), read)) return false;
  bytes = std::move(read);
  return true;
}

PathParts SplitAtLastSlash(const std::string& path) {
  const std::size_t nameStart = path.rfind('/') + 1;  // 0 without a '/'
  return {path.substr(0, nameStart), path.substr(nameStart)};
}

bool ListDirectory(const std::string& directory, std::vector<std::string>& names) {
  names.clear();
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return false;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(listing);
    if (entry == nullptr) break;
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  const int error = errno;
  closedir(listing);
  errno = error;
  return error == 0;
}

std::vector<std::string> NamesInDirectory(const std::string& directory) {
  std::vector<std::string> names;
  if (!ListDirectory(directory, names)) names.clear();
  return names;
}

int ReadProblem(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return errno;
  if (S_ISDIR(status.st_mode)) return EISDIR;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return errno;
  ::close(descriptor);
  return 0;
}

int WriteProblem(const std::string& path, int failedWith) {
  const std::string folder = SplitAtLastSlash(path).directory;
  const std::string folderToTest = folder.empty() ? "." : folder;
  struct stat status;
  if (::stat(folderToTest.c_str(), &status) != 0) return errno;
  if (!S_ISDIR(status.st_mode)) return ENOTDIR;
  if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return EISDIR;
  if (::access(folderToTest.c_str(), W_OK | X_OK) != 0) return errno;
  return failedWith;
}

}  // namespace zep::platform
