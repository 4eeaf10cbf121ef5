#include "font/font_loading.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "font/family_lookup.h"
#include "font/font_locator.h"
#include "messages/message_catalogue.h"
#include "messages/system_reason.h"
#include "platform/console.h"
#include "platform/file_reading.h"

namespace zep {
namespace {

// "8, 16": sizes as the FontSizeNotInFont message lists them.
std::string ListOfSizes(const std::vector<std::int32_t>& sizes) {
  std::string list;
  for (const std::int32_t size : sizes) list += (list.empty() ? "" : ", ") + std::to_string(size);
  return list;
}

// A face without outlines comes in its own sizes only; any other face takes a
// range of sizes. A size in that range that FreeType still refuses says
// something is wrong with the font itself.
void ReportUnusableSize(const std::string& shownPath, std::int32_t pixelSize, const FontFace& face) {
  const std::vector<std::int32_t> fixedSizes = face.FixedSizes();
  if (!fixedSizes.empty()) {
    PrintError(MessageId::FontSizeNotInFont, {FormatArgument::Signed(pixelSize), FormatArgument::String(shownPath),
                                              FormatArgument::String(ListOfSizes(fixedSizes))});
  } else if (pixelSize < kMinPixelSize || pixelSize > kMaxPixelSize) {
    PrintError(MessageId::FontSizeOutOfRange, {FormatArgument::Signed(pixelSize), FormatArgument::Signed(kMinPixelSize),
                                               FormatArgument::Signed(kMaxPixelSize)});
  } else {
    PrintError(MessageId::ReadFailed, {FormatArgument::String(shownPath)});
  }
}

bool IsDirectory(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool IsRegularFile(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A name like "Noto Sans JP" that no installed family has: the families
// whose names are closest, when some are close.
void SuggestFamilies(const std::string& name) {
  std::string list;
  for (const std::string& family : ClosestFamilies(name)) list += (list.empty() ? "'" : ", '") + family + "'";
  if (!list.empty()) PrintErrorDetail(MessageId::FontFamiliesClose, {FormatArgument::String(list)});
}

// Folded as fontconfig compares style names: letter case and blanks aside.
std::string FoldedStyle(const std::string& style) {
  std::string folded;
  for (const char c : style) {
    if (c != ' ') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

// A family name with a style ("Noto Sans CJK JP:light") that fontconfig
// answered with another face of the family, or with a named instance of a
// variable font (whose default instance is what the face opens): the
// warning names the face used.
void WarnIfAnotherStyle(const FontRequest& request, const FamilyMatch& match, const FontFace& face) {
  bool differs = match.styleDiffers;
  if (match.namedInstance) {
    const std::string used = FoldedStyle(face.StyleName());
    differs = differs || std::none_of(match.instanceStyles.begin(), match.instanceStyles.end(),
                                      [&used](const std::string& style) { return FoldedStyle(style) == used; });
  }
  if (!differs) return;
  PrintWarning(MessageId::FontStyleNotFound,
               {FormatArgument::String(FontPathForMessages(request.path)),
                FormatArgument::String(face.FamilyNameForConsole() + " " + face.StyleNameForConsole())});
}

// The line after ReadFailed for a font that no search found: a folder in
// its place, a file the search passed over (empty, or not readable), the
// file meant when only letter case differs, or where it was looked for.
void ExplainNotFound(const std::string& fontPath, const std::string& resolvedPath,
                     const FontSearchDirectories& directories) {
  const FormatArgumentList shownPath = {FormatArgument::String(FontPathForMessages(fontPath))};
  if (IsDirectory(resolvedPath)) {
    PrintErrorDetail(MessageId::PathIsDirectory, shownPath);
    return;
  }
  if (IsRegularFile(resolvedPath)) {
    const int problem = platform::ReadProblem(resolvedPath);
    if (problem == 0) {
      PrintErrorDetail(MessageId::FontNotOpenable, shownPath);
    } else {
      PrintSystemReason(problem);
    }
    return;
  }
  const std::string meant = FindFileDifferingInCase(resolvedPath, directories);
  if (!meant.empty()) {
    PrintErrorDetail(MessageId::FontNameCaseDiffers, {FormatArgument::String(meant)});
  } else if (!resolvedPath.empty() && resolvedPath.front() == '/') {
    PrintErrorDetail(MessageId::FontNotFoundAbsolute);
  } else {
    PrintErrorDetail(MessageId::FontNotFoundInDirectories,
                     {FormatArgument::String(SearchedDirectoriesForMessages(directories))});
    SuggestFamilies(fontPath);
  }
}

// Says whether the face of this file identity and face index was loaded
// before, so that its file need not be read again.
using LoadedBefore = std::function<bool(const FileIdentity& file, std::int32_t faceIndex)>;

// The file `request` names, by today's searches first; a name that names
// no file is then taken as a family name. False when neither finds one. A
// file whose face `loadedBefore` names is found but not read.
// `family`, when given, is set to what fontconfig found when the face
// index came from it (no FaceIndex given).
bool FindRequestedFile(const FontRequest& request, FoundFontFile& found, LoadedFontFile& file, std::int32_t& faceIndex,
                       const LoadedBefore& loadedBefore = {}, std::optional<FamilyMatch>* family = nullptr) {
  faceIndex = request.faceIndex.value_or(0);
  const ReadBefore readBefore = [&](const FileIdentity& identity) {
    return loadedBefore && loadedBefore(identity, faceIndex);
  };
  if (FindFontFile(ResolveFontPath(request.path), DefaultFontSearchDirectories(), found, readBefore)) {
    file = {found.path, false};
    return true;
  }
  const std::optional<FamilyMatch> match = FindFontByFamily(request.path);
  if (!match) return false;
  faceIndex = request.faceIndex.value_or(match->faceIndex);
  if (!FindFontFile(match->path, {}, found, readBefore)) return false;
  file = {found.path, true};
  if (family != nullptr && !request.faceIndex) *family = match;
  return true;
}

// FreeType leaves out, without a word, a colour layer that names a glyph or
// colour the font does not have; such a font is damaged, and refused.
bool ColourLayersInsideFont(const FontRequest& request, const FontFace& face) {
  const std::optional<std::uint32_t> outside = face.ColourLayerOutsideFont();
  if (!outside) return true;
  PrintError(MessageId::ColourLayersOutsideFont,
             {FormatArgument::String(FontPathForMessages(request.path)), FormatArgument::Unsigned(*outside)});
  return false;
}

// Opens face `faceIndex` of the file found for `request` in `face`, printing
// the error when it cannot be opened or sized.
bool OpenRequestedFace(const FontRequest& request, std::int32_t pixelSize, FoundFontFile& found,
                       const LoadedFontFile& loaded, std::int32_t faceIndex, FontFace& face) {
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(found.bytes));
  switch (face.Open(bytes, pixelSize, faceIndex)) {
    case FaceOpening::Opened:
      return ColourLayersInsideFont(request, face);
    case FaceOpening::NoFreeType:
      PrintError(MessageId::FreeTypeInitFailed);
      break;
    case FaceOpening::Unreadable:
      PrintError(MessageId::ReadFailed, {FormatArgument::String(FontPathForMessages(request.path))});
      PrintErrorDetail(MessageId::FontNotOpenable, {FormatArgument::String(loaded.path)});
      break;
    case FaceOpening::NoSuchFace:
      PrintError(MessageId::FaceIndexOutOfRange,
                 {FormatArgument::String(loaded.path), FormatArgument::Signed(CountFaces(*bytes)),
                  FormatArgument::Signed(faceIndex)});
      break;
    case FaceOpening::BadSize:
      ReportUnusableSize(FontPathForMessages(request.path), pixelSize, face);
      break;
    case FaceOpening::BeyondFreeType:
      PrintError(MessageId::FontSizeBeyondFreeType,
                 {FormatArgument::String(FontPathForMessages(request.path)), FormatArgument::Signed(pixelSize),
                  FormatArgument::Signed(face.LargestComputableSize())});
      break;
  }
  return false;
}

// The error for a request no search found a file for.
void ReportNotFound(const FontRequest& request) {
  PrintError(MessageId::ReadFailed, {FormatArgument::String(FontPathForMessages(request.path))});
  ExplainNotFound(request.path, ResolveFontPath(request.path), DefaultFontSearchDirectories());
}

}  // namespace

FontRequest ParseFallbackEntry(const std::string& entry) {
  const std::size_t hash = entry.rfind('#');
  const bool digitsAfter = hash != std::string::npos && hash + 1 < entry.size() && entry.size() - hash <= 6 &&
                           entry.find_first_not_of("0123456789", hash + 1) == std::string::npos;
  if (!digitsAfter) return {entry, std::nullopt};
  const long index = std::stol(entry.substr(hash + 1));
  FoundFontFile asWritten;
  if (index > 0xFFFF || FindFontFile(ResolveFontPath(entry), DefaultFontSearchDirectories(), asWritten)) {
    return {entry, std::nullopt};
  }
  return {entry.substr(0, hash), static_cast<std::int32_t>(index)};
}

bool operator<(const FontIdentity& a, const FontIdentity& b) {
  if (a.file < b.file) return true;
  if (b.file < a.file) return false;
  return a.faceIndex < b.faceIndex;
}

bool LoadFontFace(const FontRequest& request, std::int32_t pixelSize, FontFace& face, LoadedFontFile* file) {
  FoundFontFile found;
  LoadedFontFile loaded;
  std::int32_t faceIndex = 0;
  std::optional<FamilyMatch> family;
  if (!FindRequestedFile(request, found, loaded, faceIndex, {}, &family)) {
    ReportNotFound(request);
    return false;
  }
  if (!OpenRequestedFace(request, pixelSize, found, loaded, faceIndex, face)) return false;
  if (family) WarnIfAnotherStyle(request, *family, face);
  if (file != nullptr) *file = loaded;
  return true;
}

bool LoadFontFace(const std::string& fontPath, std::int32_t pixelSize, FontFace& face, std::string* fontFilePath) {
  LoadedFontFile file;
  if (!LoadFontFace(FontRequest{fontPath, std::nullopt}, pixelSize, face, &file)) return false;
  if (fontFilePath != nullptr) *fontFilePath = file.path;
  return true;
}

bool FontSet::Load(const FontRequest& request, std::int32_t pixelSize, std::size_t& font, LoadedFontFile& file) {
  const RequestKey key{request.path, request.faceIndex.value_or(-1)};
  const auto requested = byRequest_.find(key);
  if (requested != byRequest_.end()) {
    std::tie(font, file) = requested->second;
    return true;
  }
  const LoadedBefore loadedBefore = [this](const FileIdentity& identity, std::int32_t faceIndex) {
    return byIdentity_.count(FontIdentity{identity, faceIndex}) != 0;
  };
  FoundFontFile found;
  std::int32_t faceIndex = 0;
  std::optional<FamilyMatch> family;
  if (!FindRequestedFile(request, found, file, faceIndex, loadedBefore, &family)) {
    ReportNotFound(request);
    return false;
  }
  const FontIdentity identity{found.identity, faceIndex};
  const auto loaded = byIdentity_.find(identity);
  if (loaded != byIdentity_.end()) {
    font = loaded->second;
  } else {
    FontFace face;
    if (!OpenRequestedFace(request, pixelSize, found, file, faceIndex, face)) return false;
    font = faces_.size();
    faces_.push_back(std::move(face));
    byIdentity_.emplace(identity, font);
  }
  if (family) WarnIfAnotherStyle(request, *family, faces_[font]);
  byRequest_.emplace(key, std::make_pair(font, file));
  return true;
}

void PrintFaceReport(const std::string& configuredPath, const FontFace& face, const LoadedFontFile& file) {
  const std::string resolved = file.namedFamily ? " file: " + file.path + "\n" : "";
  platform::WriteStandardOutput(configuredPath + ":\n" + resolved + face.Report());
}

void PrintFallbackReport(const std::string& fontFilePath, const FontFace& face) {
  const std::string faceSuffix = face.FaceIndex() > 0 ? "#" + std::to_string(face.FaceIndex()) : "";
  platform::WriteStandardOutput(" fallback: " + fontFilePath + faceSuffix + " (" + face.FamilyNameForConsole() + ")\n");
}

}  // namespace zep
