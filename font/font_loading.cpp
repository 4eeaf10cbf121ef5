#include "font/font_loading.h"

#include <memory>
#include <string>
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

}  // namespace

bool LoadFontFace(const std::string& fontPath, std::int32_t pixelSize, FontFace& face, std::string* fontFilePath) {
  FoundFontFile found;
  FaceOpening opening = FaceOpening::Unreadable;
  if (FindFontFile(ResolveFontPath(fontPath), DefaultFontSearchDirectories(), found)) {
    opening = face.Open(std::make_shared<const std::vector<std::uint8_t>>(std::move(found.bytes)), pixelSize);
  }
  switch (opening) {
    case FaceOpening::Opened:
      if (fontFilePath != nullptr) *fontFilePath = found.path;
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

void PrintFaceReport(const std::string& configuredPath, const FontFace& face) {
  platform::WriteStandardOutput(configuredPath + ":\n" + face.Report());
}

void PrintFallbackReport(const std::string& fontFilePath, const FontFace& face) {
  platform::WriteStandardOutput(" fallback: " + fontFilePath + " (" + face.FamilyNameForConsole() + ")\n");
}

}  // namespace zep
