#include "font/font_loading.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "font/family_lookup.h"
#include "font/font_locator.h"
#include "messages/message_catalogue.h"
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
    const std::string problem = platform::ReadProblem(resolvedPath);
    if (problem.empty()) {
      PrintErrorDetail(MessageId::FontNotOpenable, shownPath);
    } else {
      PrintErrorDetail(MessageId::SystemReason, {FormatArgument::String(problem)});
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
  }
}

// The file `request` names, by today's searches first; a name that names
// no file is then taken as a family name. False when neither finds one.
bool FindRequestedFile(const FontRequest& request, FoundFontFile& found, LoadedFontFile& file,
                       std::int32_t& faceIndex) {
  faceIndex = request.faceIndex.value_or(0);
  if (FindFontFile(ResolveFontPath(request.path), DefaultFontSearchDirectories(), found)) {
    file = {found.path, false};
    return true;
  }
  const std::optional<FamilyMatch> match = FindFontByFamily(request.path);
  if (!match || !FindFontFile(match->path, {}, found)) return false;
  file = {found.path, true};
  faceIndex = request.faceIndex.value_or(match->faceIndex);
  return true;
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

bool LoadFontFace(const FontRequest& request, std::int32_t pixelSize, FontFace& face, LoadedFontFile* file) {
  FoundFontFile found;
  LoadedFontFile loaded;
  std::int32_t faceIndex = 0;
  if (!FindRequestedFile(request, found, loaded, faceIndex)) {
    PrintError(MessageId::ReadFailed, {FormatArgument::String(FontPathForMessages(request.path))});
    ExplainNotFound(request.path, ResolveFontPath(request.path), DefaultFontSearchDirectories());
    return false;
  }
  auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(found.bytes));
  switch (face.Open(bytes, pixelSize, faceIndex)) {
    case FaceOpening::Opened:
      if (file != nullptr) *file = loaded;
      return true;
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
  }
  return false;
}

bool LoadFontFace(const std::string& fontPath, std::int32_t pixelSize, FontFace& face, std::string* fontFilePath) {
  LoadedFontFile file;
  if (!LoadFontFace(FontRequest{fontPath, std::nullopt}, pixelSize, face, &file)) return false;
  if (fontFilePath != nullptr) *fontFilePath = file.path;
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
