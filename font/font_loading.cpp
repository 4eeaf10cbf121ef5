#include "font/font_loading.h"

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "font/font_locator.h"
#include "messages/message_catalogue.h"
#include "platform/console.h"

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

// Opens the face of `found` as LoadFontFace does, printing its errors.
bool OpenFoundFace(const std::string& fontPath, std::int32_t pixelSize, FoundFontFile* found, FontFace& face) {
  FaceOpening opening = FaceOpening::Unreadable;
  if (found != nullptr) {
    opening = face.Open(std::make_shared<const std::vector<std::uint8_t>>(std::move(found->bytes)), pixelSize);
  }
  switch (opening) {
    case FaceOpening::Opened:
      return true;
    case FaceOpening::NoFreeType:
      PrintError(MessageId::FreeTypeInitFailed);
      break;
    case FaceOpening::Unreadable:
      PrintError(MessageId::ReadFailed, {FormatArgument::String(FontPathForMessages(fontPath))});
      break;
    case FaceOpening::BadSize:
      ReportUnusableSize(FontPathForMessages(fontPath), pixelSize, face);
      break;
  }
  return false;
}

}  // namespace

bool operator<(const FontIdentity& a, const FontIdentity& b) {
  if (a.file < b.file) return true;
  if (b.file < a.file) return false;
  return a.faceIndex < b.faceIndex;
}

bool LoadFontFace(const std::string& fontPath, std::int32_t pixelSize, FontFace& face, std::string* fontFilePath) {
  FoundFontFile found;
  const bool exists = FindFontFile(ResolveFontPath(fontPath), DefaultFontSearchDirectories(), found);
  if (!OpenFoundFace(fontPath, pixelSize, exists ? &found : nullptr, face)) return false;
  if (fontFilePath != nullptr) *fontFilePath = found.path;
  return true;
}

bool FontSet::Load(const std::string& fontPath, std::int32_t pixelSize, std::size_t& font, std::string& fontFilePath) {
  const auto named = byText_.find(fontPath);
  if (named != byText_.end()) {
    std::tie(font, fontFilePath) = named->second;
    return true;
  }
  const auto loaded = [this](const FileIdentity& file) { return byIdentity_.count(FontIdentity{file, 0}) != 0; };
  FoundFontFile found;
  const bool exists = FindFontFile(ResolveFontPath(fontPath), DefaultFontSearchDirectories(), found, loaded);
  const FontIdentity identity{found.identity, 0};
  if (exists && loaded(found.identity)) {
    font = byIdentity_.at(identity);
  } else {
    FontFace face;
    if (!OpenFoundFace(fontPath, pixelSize, exists ? &found : nullptr, face)) return false;
    font = faces_.size();
    faces_.push_back(std::move(face));
    byIdentity_.emplace(identity, font);
  }
  fontFilePath = found.path;
  byText_.emplace(fontPath, std::make_pair(font, fontFilePath));
  return true;
}

void PrintFaceReport(const std::string& configuredPath, const FontFace& face) {
  platform::WriteStandardOutput(configuredPath + ":\n" + face.Report());
}

void PrintFallbackReport(const std::string& fontFilePath, const FontFace& face) {
  platform::WriteStandardOutput(" fallback: " + fontFilePath + " (" + face.FamilyNameForConsole() + ")\n");
}

}  // namespace zep
