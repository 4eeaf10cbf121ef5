#include "font/font_locator.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

#include "messages/console_text.h"
#include "platform/environment.h"
#include "platform/file_reading.h"

namespace zep {
namespace {

// A real directory, whatever link led to it.
using DirectoryId = std::pair<dev_t, ino_t>;

std::string VariableOrEmpty(const char* name) { return platform::GetEnvironmentVariable(name).value_or(""); }

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// Font packages install into subfolders, so a plain name is looked for there too.
bool IsBareFileName(const std::string& path) { return !path.empty() && path.find('/') == std::string::npos; }

std::string JoinPath(const std::string& directory, const std::string& path) {
  if (directory.empty()) return path;
  if (directory.back() == '/') return directory + path;
  return directory + '/' + path;
}

// An empty file is no font; the search goes on past it. A file read before
// is not read again, so naming one font many times costs one read.
bool ReadCandidate(const std::string& path, FoundFontFile& found, const ReadBefore& readBefore) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) return false;
  const FileIdentity identity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
  std::vector<std::uint8_t> bytes;
  if (!(readBefore && readBefore(identity))) {
    if (!platform::ReadWholeFile(path, bytes) || bytes.empty()) return false;
  }
  found.path = path;
  found.bytes = std::move(bytes);
  found.identity = identity;
  return true;
}

// The subdirectories of `directory`, links followed, sorted by name.
std::vector<std::string> SortedSubdirectories(const std::string& directory) {
  namespace fs = std::filesystem;
  std::vector<std::string> subdirectories;
  std::error_code error;
  for (fs::directory_iterator entry(directory, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code statusError;
    if (entry->is_directory(statusError)) subdirectories.push_back(entry->path().string());
  }
  std::sort(subdirectories.begin(), subdirectories.end());
  return subdirectories;
}

// Tries `root`, then its subfolders depth first in sorted order, until `try`
// succeeds in one. Each real directory is entered once, so directory links
// that lead back up cannot make the walk go round in circles.
bool WalkFontTree(const std::string& root, std::set<DirectoryId>& visited,
                  const std::function<bool(const std::string& directory)>& tryDirectory) {
  std::vector<std::string> pending{root};
  while (!pending.empty()) {
    const std::string directory = std::move(pending.back());
    pending.pop_back();
    struct stat status;
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
    if (!visited.insert({status.st_dev, status.st_ino}).second) continue;
    if (tryDirectory(directory)) return true;
    const std::vector<std::string> subdirectories = SortedSubdirectories(directory);
    pending.insert(pending.end(), subdirectories.rbegin(), subdirectories.rend());
  }
  return false;
}

// The directories a relative path is looked for in after the current one.
std::vector<std::string> FontDirectoriesOf(const FontSearchDirectories& directories) {
  std::vector<std::string> fontDirectories{directories.userFontDirectory};
  fontDirectories.insert(fontDirectories.end(), directories.systemFontDirectories.begin(),
                         directories.systemFontDirectories.end());
  fontDirectories.erase(std::remove(fontDirectories.begin(), fontDirectories.end(), std::string()),
                        fontDirectories.end());
  return fontDirectories;
}

// Tries `resolvedPath` where FindFontFile looks for it, in the same order,
// until `tryCandidate` succeeds with one candidate path.
bool SearchCandidates(const std::string& resolvedPath, const FontSearchDirectories& directories,
                      const std::function<bool(const std::string& candidate)>& tryCandidate) {
  // The current directory; an absolute path is tried alone.
  if (tryCandidate(resolvedPath)) return true;
  if (IsAbsolute(resolvedPath)) return false;
  if (!directories.fontPathDirectory.empty() && tryCandidate(JoinPath(directories.fontPathDirectory, resolvedPath))) {
    return true;
  }
  std::set<DirectoryId> visited;
  for (const std::string& directory : FontDirectoriesOf(directories)) {
    const bool tried =
        IsBareFileName(resolvedPath)
            ? WalkFontTree(directory, visited,
                           [&](const std::string& folder) { return tryCandidate(JoinPath(folder, resolvedPath)); })
            : tryCandidate(JoinPath(directory, resolvedPath));
    if (tried) return true;
  }
  return false;
}

// The entry of the candidate's folder whose name equals the candidate's
// apart from ASCII letter case; empty when there is none.
std::string EntryDifferingInCase(const std::string& candidate) {
  namespace fs = std::filesystem;
  const fs::path path(candidate);
  const std::string name = path.filename().string();
  if (name.empty()) return {};
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    const std::string entryName = entry->path().filename().string();
    std::error_code statusError;
    if (entryName != name && ::strcasecmp(entryName.c_str(), name.c_str()) == 0 &&
        entry->is_regular_file(statusError)) {
      return path.has_parent_path() ? (path.parent_path() / entryName).string() : entryName;
    }
  }
  return {};
}

}  // namespace

bool operator<(const FileIdentity& a, const FileIdentity& b) {
  return a.device != b.device ? a.device < b.device : a.inode < b.inode;
}

FontSearchDirectories DefaultFontSearchDirectories() {
  FontSearchDirectories directories;
  directories.fontPathDirectory = VariableOrEmpty("ZEP_FONT_PATH");
  const std::string dataHome = VariableOrEmpty("XDG_DATA_HOME");
  const std::string home = VariableOrEmpty("HOME");
  // An empty variable counts as unset, so the search never falls back to a
  // font directory at the file system root.
  if (!dataHome.empty()) {
    directories.userFontDirectory = JoinPath(dataHome, "fonts");
  } else if (!home.empty()) {
    directories.userFontDirectory = JoinPath(home, ".local/share/fonts");
  }
  directories.systemFontDirectories = {"/usr/local/share/fonts", "/usr/share/fonts"};
  return directories;
}

std::string GetHomeDirectory() {
  const auto drive = platform::GetEnvironmentVariable("HOMEDRIVE");
  const auto path = platform::GetEnvironmentVariable("HOMEPATH");
  if (drive || path) return drive.value_or("") + path.value_or("");
  return VariableOrEmpty("HOME");
}

std::string ResolveFontPath(const std::string& fontPath) {
  if (fontPath.empty() || fontPath.front() != '~') return fontPath;
  return GetHomeDirectory() + fontPath.substr(1);
}

std::string FontPathForMessages(const std::string& fontPath) {
  if (fontPath.empty() || fontPath.front() != '~') return fontPath;
  return ConsoleTextForMessages(GetHomeDirectory()) + fontPath.substr(1);
}

bool FindFontFile(const std::string& resolvedPath, const FontSearchDirectories& directories, FoundFontFile& found,
                  const ReadBefore& readBefore) {
  return SearchCandidates(resolvedPath, directories, [&found, &readBefore](const std::string& candidate) {
    return ReadCandidate(candidate, found, readBefore);
  });
}

std::string FindFileDifferingInCase(const std::string& resolvedPath, const FontSearchDirectories& directories) {
  std::string meant;
  SearchCandidates(resolvedPath, directories, [&meant](const std::string& candidate) {
    meant = EntryDifferingInCase(candidate);
    return !meant.empty();
  });
  return meant;
}

std::string SearchedDirectoriesForMessages(const FontSearchDirectories& directories) {
  std::vector<std::string> searched;
  if (!directories.fontPathDirectory.empty()) searched.push_back(directories.fontPathDirectory);
  const std::vector<std::string> fontDirectories = FontDirectoriesOf(directories);
  searched.insert(searched.end(), fontDirectories.begin(), fontDirectories.end());
  std::string list;
  for (const std::string& directory : searched) {
    list += (list.empty() ? "'" : ", '") + ConsoleTextForMessages(directory) + "'";
  }
  return list;
}

}  // namespace zep
