#include "font/font_loading.h"

#include <memory>
#include <utility>
#include <vector>

#include "font/font_locator.h"
#include "messages/message_catalogue.h"
#include "platform/console.h"

namespace zep {

bool LoadFontFace(const std::string& resolvedPath, std::int32_t pixelSize, FontFace& face, std::string* fontFilePath) {
  FoundFontFile found;
  FaceOpening opening = FaceOpening::Unreadable;
  if (FindFontFile(resolvedPath, DefaultFontSearchDirectories(), found)) {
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
    case FaceOpening::BadSize:
      PrintError(MessageId::ReadFailed, {FormatArgument::String(resolvedPath)});
      break;
  }
  return false;
}

void PrintFaceReport(const std::string& configuredPath, const FontFace& face) {
  platform::WriteStandardOutput(configuredPath + ":\n" + face.Report());
}

}  // namespace zep
