#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zep {

// Where a relative font path is looked for after the current directory, in
// this order. Empty entries are not searched.
struct FontSearchDirectories {
  std::string fontPathDirectory;                   // ZEP_FONT_PATH, one directory taken whole
  std::string userFontDirectory;                   // the per-user font directory
  std::vector<std::string> systemFontDirectories;  // the system font directories
};

// The directories for this user: ZEP_FONT_PATH; $XDG_DATA_HOME/fonts, or
// $HOME/.local/share/fonts without it; /usr/local/share/fonts, /usr/share/fonts.
FontSearchDirectories DefaultFontSearchDirectories();

// HOMEDRIVE followed by HOMEPATH when either is set, else HOME; empty when
// none is set.
std::string GetHomeDirectory();

// `fontPath` with a leading "~" replaced by the home directory; nothing is
// inserted or removed at the seam.
std::string ResolveFontPath(const std::string& fontPath);
// The same path as messages show it: the home directory, which comes from
// the environment, as ConsoleTextForMessages reads it.
std::string FontPathForMessages(const std::string& fontPath);

// A file by what it is, whatever name or link led to it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};
bool operator<(const FileIdentity& a, const FileIdentity& b);

// The font file a search read: the candidate's path as it was opened, its
// identity, and its bytes.
struct FoundFontFile {
  std::string path;
  std::vector<std::uint8_t> bytes;
  FileIdentity identity;
};

// Says whether the file of this identity has been read before.
using ReadBefore = std::function<bool(const FileIdentity&)>;

// Finds the first candidate for `resolvedPath` that is a regular, non-empty
// file below 2 GiB and reads fully, and puts its path, identity and bytes in
// `found`. An absolute path is tried alone; a relative one in the current
// directory, then in each of `directories`; a bare file name also in the
// subfolders of the user and system directories. A regular, non-empty
// candidate that `readBefore` names is taken as it is, unread: `found.bytes`
// stays empty. False, `found` untouched, when nothing qualifies. Prints
// nothing.
bool FindFontFile(const std::string& resolvedPath, const FontSearchDirectories& directories, FoundFontFile& found,
                  const ReadBefore& readBefore = {});

// A file the same search would have found if letter case did not count
// ("dejavusans.ttf" for DejaVuSans.ttf): its path, or empty when there is
// none. For the message of a font that was not found.
std::string FindFileDifferingInCase(const std::string& resolvedPath, const FontSearchDirectories& directories);

// The directories FindFontFile searches after the current one for a
// relative path, in order, as messages show them: "'/a', '/b'".
std::string SearchedDirectoriesForMessages(const FontSearchDirectories& directories);

}  // namespace zep
