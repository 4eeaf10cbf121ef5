#include "config/settings.h"

#include <algorithm>
#include <iterator>

#include "config/config_parser.h"
#include "config/unicode_reader.h"
#include "messages/message_catalogue.h"

namespace zep {
namespace {

constexpr std::int32_t kAllowedAlignmentSizes[] = {0, 2, 4, 8, 16, 32, 64};

bool ReadConfiguration(const std::string& path, ConfigParser& parser) {
  UnicodeReader reader;
  if (reader.ReadFile(path) && parser.Parse(reader)) return true;
  PrintError(MessageId::ReadFailed, {FormatArgument::String(path)});
  PrintInfo(MessageId::UsageHint);
  return false;
}

// Exact spelling only: "grayscale" is not a pixel mode.
bool ReadPixelMode(const ConfigParser& parser, PixelMode& mode) {
  const std::string text = parser.GetString("PixelMode", "GrayScale");
  if (text == "Monochrome") {
    mode = PixelMode::Monochrome;
  } else if (text == "GrayScale") {
    mode = PixelMode::GrayScale;
  } else {
    PrintError(MessageId::UnsupportedPixelMode, {FormatArgument::String(text)});
    return false;
  }
  return true;
}

void ReadNumbersAndFlags(const ConfigParser& parser, ConvertSettings& settings) {
  settings.fontPath = parser.GetString("FontPath");
  settings.textFiles = parser.GetString("TextFiles");
  settings.fontSize = parser.GetInt("FontSize", 32);
  settings.palletWidth = parser.GetInt("PalletWidth", 256);
  settings.palletHeight = parser.GetInt("PalletHeight", 256);
  settings.appendAsciiCharacter = parser.GetBool("AppendAsciiCharacter", true);
  settings.appendHiragana = parser.GetBool("AppendHiragana", false);
  settings.appendKatakana = parser.GetBool("AppendKatakana", false);
  settings.outputJSONMetrics = parser.GetBool("OutputJSONMetrics", true);
  settings.outputBinaryMetrics = parser.GetBool("OutputBinaryMetrics", true);
  settings.alignmentSize = parser.GetInt("AlignmentSize", 2);
}

bool CheckInputText(const ConvertSettings& settings) {
  if (!settings.textFiles.empty() || settings.appendAsciiCharacter || settings.appendHiragana ||
      settings.appendKatakana) {
    return true;
  }
  PrintError(MessageId::InputTextNotSpecified);
  return false;
}

bool CheckAlignmentSize(const ConvertSettings& settings) {
  const auto* end = std::end(kAllowedAlignmentSizes);
  if (std::find(std::begin(kAllowedAlignmentSizes), end, settings.alignmentSize) != end) return true;
  // Shown as the unsigned view of the 32 bits: -1 reads 4294967295.
  PrintError(MessageId::InvalidAlignmentSize,
             {FormatArgument::Unsigned(static_cast<std::uint32_t>(settings.alignmentSize))});
  return false;
}

}  // namespace

std::string JoinOutputBasePath(const std::string& outputPath, const std::string& namePrefix) {
  if (!namePrefix.empty() && namePrefix.front() == '/') return namePrefix;
  if (outputPath.empty() || outputPath.back() == '/') return outputPath + namePrefix;
  return outputPath + "/" + namePrefix;
}

bool LoadSettings(int argc, const char* const* argv, ConvertSettings& settings) {
  const std::string path = argc >= 2 ? argv[1] : kDefaultConfigFileName;
  ConfigParser parser;
  if (!ReadConfiguration(path, parser)) return false;
  if (!parser.HasKey("FontPath")) {
    PrintError(MessageId::FontPathNotSpecified);
    return false;
  }
  settings.outputBasePath =
      JoinOutputBasePath(parser.GetString("OutputPath", "./"), parser.GetString("NamePrefix", "font"));
  if (!ReadPixelMode(parser, settings.pixelMode)) return false;
  ReadNumbersAndFlags(parser, settings);
  return CheckInputText(settings) && CheckAlignmentSize(settings);
}

}  // namespace zep
