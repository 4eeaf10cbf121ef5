#include "config/settings.h"

#include <algorithm>
#include <iterator>

#include "config/config_parser.h"
#include "config/key_readers.h"
#include "messages/message_catalogue.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

constexpr std::int32_t kAllowedAlignmentSizes[] = {0, 2, 4, 8, 16, 32, 64};

// The keys read as they are, each into its own field; the field's initial
// value is the key's default.
struct TextKey {
  const char* key;
  std::string ConvertSettings::*field;
};
struct NumberKey {
  const char* key;
  std::int32_t ConvertSettings::*field;
};
struct FlagKey {
  const char* key;
  bool ConvertSettings::*field;
};
constexpr TextKey kTextKeys[] = {
    {"FontPath", &ConvertSettings::fontPath},
    {"TextFiles", &ConvertSettings::textFiles},
};
constexpr NumberKey kNumberKeys[] = {
    {"FontSize", &ConvertSettings::fontSize},
    {"PalletWidth", &ConvertSettings::palletWidth},
    {"PalletHeight", &ConvertSettings::palletHeight},
    {"AlignmentSize", &ConvertSettings::alignmentSize},
};
constexpr FlagKey kFlagKeys[] = {
    {"AppendAsciiCharacter", &ConvertSettings::appendAsciiCharacter},
    {"AppendHiragana", &ConvertSettings::appendHiragana},
    {"AppendKatakana", &ConvertSettings::appendKatakana},
    {"OutputJSONMetrics", &ConvertSettings::outputJSONMetrics},
    {"OutputBinaryMetrics", &ConvertSettings::outputBinaryMetrics},
};

struct PixelModeName {
  const char* name;
  PixelMode mode;
};
// Exact spelling only: "grayscale" is not a pixel mode.
constexpr PixelModeName kPixelModes[] = {{"Monochrome", PixelMode::Monochrome}, {"GrayScale", PixelMode::GrayScale}};

constexpr ChoiceName<BMFontFormat> kBMFontFormats[] = {{"None", BMFontFormat::None},
                                                       {"Text", BMFontFormat::Text},
                                                       {"XML", BMFontFormat::XML},
                                                       {"Binary", BMFontFormat::Binary}};
constexpr ChoiceName<PageBackground> kPageBackgrounds[] = {{"Black", PageBackground::Black},
                                                           {"White", PageBackground::White}};

const char* NameOf(PixelMode mode) {
  for (const PixelModeName& entry : kPixelModes) {
    if (entry.mode == mode) return entry.name;
  }
  return "";
}

bool ReadConfiguration(const std::string& path, ConfigParser& parser) {
  UnicodeReader reader;
  if (reader.ReadFile(path) && parser.Parse(reader)) return true;
  PrintError(MessageId::ReadFailed, {FormatArgument::String(path)});
  PrintInfo(MessageId::UsageHint);
  return false;
}

bool ReadPixelMode(const ConfigParser& parser, PixelMode& mode) {
  const std::string text = parser.GetString("PixelMode", NameOf(ConvertSettings{}.pixelMode));
  for (const PixelModeName& entry : kPixelModes) {
    if (text == entry.name) {
      mode = entry.mode;
      return true;
    }
  }
  PrintError(MessageId::UnsupportedPixelMode, {FormatArgument::String(text)});
  return false;
}

void ReadPlainKeys(const ConfigParser& parser, ConvertSettings& settings) {
  const ConvertSettings defaults;
  for (const TextKey& entry : kTextKeys) settings.*entry.field = parser.GetString(entry.key, defaults.*entry.field);
  for (const NumberKey& entry : kNumberKeys) settings.*entry.field = parser.GetInt(entry.key, defaults.*entry.field);
  for (const FlagKey& entry : kFlagKeys) settings.*entry.field = parser.GetBool(entry.key, defaults.*entry.field);
}

// An absent key takes its default, whatever `settings` held before.
bool ReadBMFontAndBackground(const ConfigParser& parser, ConvertSettings& settings) {
  const ConvertSettings defaults;
  settings.bmfontFormat = defaults.bmfontFormat;
  settings.pageBackground = defaults.pageBackground;
  return ReadChoice(parser, "BMFontFormat", kBMFontFormats, settings.bmfontFormat) &&
         ReadChoice(parser, "PageBackground", kPageBackgrounds, settings.pageBackground);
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

bool LoadSettings(const std::string& path, ConvertSettings& settings) {
  ConfigParser parser;
  if (!ReadConfiguration(path, parser)) return false;
  if (!parser.HasKey("FontPath")) {
    PrintError(MessageId::FontPathNotSpecified);
    return false;
  }
  settings.outputBasePath = JoinOutputBasePath(parser.GetString("OutputPath", kDefaultOutputPath),
                                               parser.GetString("NamePrefix", kDefaultNamePrefix));
  if (!ReadPixelMode(parser, settings.pixelMode)) return false;
  if (!ReadBMFontAndBackground(parser, settings)) return false;
  ReadPlainKeys(parser, settings);
  return CheckInputText(settings) && CheckAlignmentSize(settings);
}

}  // namespace zep
