#include "config/settings.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_parser.h"
#include "config/effect_keys.h"
#include "config/key_readers.h"
#include "config/key_warnings.h"
#include "messages/console_text.h"
#include "messages/message_catalogue.h"
#include "messages/system_reason.h"
#include "platform/file_reading.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

constexpr std::int32_t kAllowedAlignmentSizes[] = {0, 2, 4, 8, 16, 32, 64};

// Every key the tool reads is a row of exactly one of the tables below, and
// the warnings about misspelt keys and unusable values learn the keys from
// them (KnownSettingKeys). A key that is read as it is takes one row in the table of
// its kind: a path or other text (DependencyFile, FallbackFonts and the like)
// in kTextKeys, a number in kNumberKeys, a yes or no in kFlagKeys. A key with
// a reader of its own (ReadChoice for a word such as BMFontFormat or
// PngCompression, ReadWholeNumber for a range such as Threads, or a check
// like PixelMode's) takes a row in kKeysWithOwnReader beside its reading code
// in LoadSettings.

// The keys read as they are, each into its own field; the field's initial
// value is the key's default.
// A list key (TextFiles, FallbackFonts) is read as text and split into its
// entries here, once: its row names the list in place of the field.
struct TextKey {
  const char* key;
  std::string ConvertSettings::*field;
  std::vector<std::string> ConvertSettings::*list = nullptr;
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
    {"TextFiles", nullptr, &ConvertSettings::textFiles},
    {"DependencyFile", &ConvertSettings::dependencyFile},
    {"PreviewText", &ConvertSettings::previewText},
    {"FallbackFonts", nullptr, &ConvertSettings::fallbackFonts},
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

// Read by code of their own in LoadSettings, which reports what it cannot use.
constexpr const char* kKeysWithOwnReader[] = {
    "OutputPath",        "NamePrefix",          "PixelMode",      "Threads",   "PngCompression", "CharacterRanges",
    "MissingCharacters", "BMFontFormat",        "PageBackground", "FaceIndex", "Hinting",        "TextEncoding",
    "DistanceField",     "DistanceFieldSpread", "ColorGlyphPages"};
// The keys that size and fill the pages and extend the metrics, read by
// ReadPageKeys; the cell and effect keys are read by ReadEffectKeys.
constexpr const char* kPageKeys[] = {"PageSize",        "MaxPageSize", "Packing",      "TrimLastPage",
                                     "ExtendedMetrics", "AlphaMode",   "MipmapLevels", "AtlasJSON"};
// Written by the init template, read by nothing yet; known, so that a
// misspelling of it is pointed out like any other. A key moves from here to
// the table of its reading once a setting reads it.
constexpr const char* kTemplateOnlyKeys[] = {"ConfigFormatVersion"};

// Exact spelling only: "grayscale" is not a pixel mode. Its own check, not
// ReadChoice, because an unknown mode has a message of its own.
constexpr ChoiceName<PixelMode> kPixelModes[] = {{"Monochrome", PixelMode::Monochrome},
                                                 {"GrayScale", PixelMode::GrayScale}};

constexpr ChoiceName<PngCompression> kPngCompressions[] = {{"Default", PngCompression::Default},
                                                           {"Fast", PngCompression::Fast}};
constexpr std::int32_t kMaxThreads = 256;
constexpr ChoiceName<MissingCharacters> kMissingCharacters[] = {
    {"Each", MissingCharacters::Each}, {"Once", MissingCharacters::Once}, {"Fail", MissingCharacters::Fail}};
constexpr ChoiceName<BMFontFormat> kBMFontFormats[] = {{"None", BMFontFormat::None},
                                                       {"Text", BMFontFormat::Text},
                                                       {"XML", BMFontFormat::XML},
                                                       {"Binary", BMFontFormat::Binary},
                                                       {"JSON", BMFontFormat::JSON}};
constexpr ChoiceName<DistanceField> kDistanceFields[] = {{"None", DistanceField::None},
                                                         {"SDF", DistanceField::SDF},
                                                         {"MSDF", DistanceField::MSDF},
                                                         {"MTSDF", DistanceField::MTSDF}};
constexpr ChoiceName<Hinting> kHintings[] = {
    {"Normal", Hinting::Normal}, {"Light", Hinting::Light}, {"None", Hinting::None}, {"Auto", Hinting::Auto}};
constexpr ChoiceName<TextFileEncoding> kTextEncodings[] = {{"Auto", TextFileEncoding::Auto},
                                                           {"Shift_JIS", TextFileEncoding::ShiftJis}};
// FreeType numbers the faces of a collection in 16 bits.
constexpr std::int32_t kMaxFaceIndex = 0xFFFF;
constexpr ChoiceName<PageBackground> kPageBackgrounds[] = {{"Black", PageBackground::Black},
                                                           {"White", PageBackground::White}};
constexpr ChoiceName<ColorGlyphPages> kColorGlyphPages[] = {{"Shared", ColorGlyphPages::Shared},
                                                            {"Separate", ColorGlyphPages::Separate}};
constexpr ChoiceName<PageSize> kPageSizes[] = {
    {"Fixed", PageSize::Fixed}, {"FitSquare", PageSize::FitSquare}, {"FitPowerOfTwo", PageSize::FitPowerOfTwo}};
constexpr ChoiceName<Packing> kPackings[] = {
    {"Rows", Packing::Rows}, {"Skyline", Packing::Skyline}, {"MaxRects", Packing::MaxRects}};
constexpr ChoiceName<AlphaMode> kAlphaModes[] = {{"Straight", AlphaMode::Straight},
                                                 {"Premultiplied", AlphaMode::Premultiplied}};
// A cell of 2^8 = 256 pixels a side and its gap already take a 512-pixel page.
constexpr std::int32_t kMostMipmapLevels = 8;
// The newer yes-or-no keys take exactly these words; anything else is an error.
constexpr ChoiceName<bool> kYesNo[] = {{"No", false}, {"Yes", true}};
// A Fit page is drawn whole in memory, 4 bytes a pixel: 16384 x 16384 is 1 GiB.
constexpr std::int32_t kLowestMaxPageSize = 16;
constexpr std::int32_t kHighestMaxPageSize = 16384;

const char* NameOf(PixelMode mode) {
  for (const ChoiceName<PixelMode>& entry : kPixelModes) {
    if (entry.value == mode) return entry.name;
  }
  return "";
}

bool IsMissing(const std::string& path) {
  std::error_code error;
  return std::filesystem::symlink_status(path, error).type() == std::filesystem::file_type::not_found;
}

// The line after ReadFailed for a configuration that could not be read: an
// option mistyped as a file name, the default file not written yet, a folder,
// or the system's reason.
void ExplainUnreadableConfiguration(const std::string& path) {
  const FormatArgumentList shownPath = {FormatArgument::String(ConsoleTextForMessages(path))};
  if (!path.empty() && path.front() == '-') {
    PrintErrorDetail(MessageId::OptionsListedByHelp, shownPath);
  } else if (path == kDefaultConfigFileName && IsMissing(path)) {
    PrintErrorDetail(MessageId::DefaultConfigMissing, shownPath);
  } else {
    PrintSystemReason(platform::ReadProblem(path));
  }
}

// The path comes from the command line, in the console's encoding. A file
// that reads but does not parse has said why already (the parser's line).
bool ReadConfiguration(const std::string& path, ConfigParser& parser) {
  UnicodeReader reader;
  const bool read = reader.ReadFile(path);
  if (read && parser.Parse(reader)) return true;
  PrintError(MessageId::ReadFailed, {FormatArgument::String(ConsoleTextForMessages(path))});
  if (!read) ExplainUnreadableConfiguration(path);
  PrintInfo(MessageId::UsageHint);
  return false;
}

bool ReadPixelMode(const ConfigParser& parser, PixelMode& mode) {
  const std::string text = parser.GetString("PixelMode", NameOf(ConvertSettings{}.pixelMode));
  for (const ChoiceName<PixelMode>& entry : kPixelModes) {
    if (text == entry.name) {
      mode = entry.value;
      return true;
    }
  }
  PrintError(MessageId::UnsupportedPixelMode, {FormatArgument::String(text)});
  PrintErrorDetail(MessageId::AllowedValues,
                   {FormatArgument::String("PixelMode"), FormatArgument::String(ListOfNames(kPixelModes))});
  return false;
}

void ReadPlainKeys(const ConfigParser& parser, ConvertSettings& settings) {
  const ConvertSettings defaults;
  for (const TextKey& entry : kTextKeys) {
    if (entry.list != nullptr) {
      settings.*entry.list = SplitListValue(parser.GetString(entry.key, ""));
    } else {
      settings.*entry.field = parser.GetString(entry.key, defaults.*entry.field);
    }
  }
  for (const NumberKey& entry : kNumberKeys) settings.*entry.field = parser.GetInt(entry.key, defaults.*entry.field);
  for (const FlagKey& entry : kFlagKeys) settings.*entry.field = parser.GetBool(entry.key, defaults.*entry.field);
}

bool CheckInputText(const ConvertSettings& settings) {
  if (!settings.textFiles.empty() || settings.appendAsciiCharacter || settings.appendHiragana ||
      settings.appendKatakana || !settings.characterRanges.empty()) {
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
  std::string sizes;
  for (const std::int32_t size : kAllowedAlignmentSizes) sizes += (sizes.empty() ? "" : ", ") + std::to_string(size);
  PrintErrorDetail(MessageId::AllowedValues, {FormatArgument::String("AlignmentSize"), FormatArgument::String(sizes)});
  return false;
}

// Set only when the key is there: without it a family name picks its face.
bool ReadFaceIndex(const ConfigParser& parser, std::optional<std::int32_t>& faceIndex) {
  if (!parser.HasKey("FaceIndex")) return true;
  std::int32_t value = 0;
  if (!ReadWholeNumber(parser, "FaceIndex", 0, kMaxFaceIndex, value)) return false;
  faceIndex = value;
  return true;
}

bool ReadCharacterRanges(const ConfigParser& parser, std::vector<CodeRange>& ranges) {
  std::string badItem;
  if (ParseCharacterRanges(parser.GetString("CharacterRanges"), ranges, badItem)) return true;
  PrintError(MessageId::InvalidCharacterRange, {FormatArgument::String(badItem)});
  return false;
}

// How the pages are sized and filled, and what the metrics add.
bool ReadPageKeys(const ConfigParser& parser, ConvertSettings& settings) {
  return ReadChoice(parser, "PageSize", kPageSizes, settings.pageSize) &&
         ReadWholeNumber(parser, "MaxPageSize", kLowestMaxPageSize, kHighestMaxPageSize, settings.maxPageSize) &&
         ReadChoice(parser, "Packing", kPackings, settings.packing) &&
         ReadChoice(parser, "TrimLastPage", kYesNo, settings.trimLastPage) &&
         ReadChoice(parser, "ExtendedMetrics", kYesNo, settings.extendedMetrics) &&
         ReadChoice(parser, "AlphaMode", kAlphaModes, settings.alphaMode) &&
         ReadWholeNumber(parser, "MipmapLevels", 0, kMostMipmapLevels, settings.mipmapLevels) &&
         ReadChoice(parser, "AtlasJSON", kYesNo, settings.atlasJson);
}

// Fixed pages must be whole units of the mipmap grid, or the smaller levels
// would not map their texels onto whole cells.
bool CheckMipmapPages(const ConvertSettings& settings) {
  const std::int32_t unit = 1 << settings.mipmapLevels;
  if (settings.pageSize != PageSize::Fixed || (settings.palletWidth % unit == 0 && settings.palletHeight % unit == 0)) {
    return true;
  }
  PrintError(MessageId::MipmapPageSize,
             {FormatArgument::Signed(settings.mipmapLevels), FormatArgument::Signed(unit),
              FormatArgument::Signed(settings.palletWidth), FormatArgument::Signed(settings.palletHeight)});
  return false;
}

// A cell lies a grid square from every page edge, so a page holds one only
// when its sides are three squares at least.
bool CheckMipmapPagesHoldACell(const ConvertSettings& settings) {
  const std::int32_t unit = 1 << settings.mipmapLevels;
  const bool fixed = settings.pageSize == PageSize::Fixed;
  const std::int32_t width = fixed ? settings.palletWidth : settings.maxPageSize;
  const std::int32_t height = fixed ? settings.palletHeight : settings.maxPageSize;
  if (settings.mipmapLevels == 0 || (width >= 3 * unit && height >= 3 * unit)) return true;
  PrintError(MessageId::MipmapPagesHoldNoCell,
             {FormatArgument::Signed(settings.mipmapLevels), FormatArgument::Signed(unit),
              FormatArgument::Signed(width), FormatArgument::Signed(height), FormatArgument::Signed(3 * unit)});
  return false;
}

// Premultiplying multiplies colour by alpha, which only means something
// where alpha is the colour's coverage: not in a distance field, nor in
// pages that hold the glyph in red and its outline in alpha.
const char* NameOfDistanceField(DistanceField field) {
  for (const ChoiceName<DistanceField>& choice : kDistanceFields) {
    if (choice.value == field) return choice.name;
  }
  return "None";
}

bool CheckAlphaMode(const ConvertSettings& settings) {
  if (settings.alphaMode != AlphaMode::Premultiplied) return true;
  const std::string other = settings.distanceField != DistanceField::None
                                ? std::string("DistanceField = ") + NameOfDistanceField(settings.distanceField)
                            : settings.effectLayout == EffectLayout::Channels ? "EffectLayout = Channels"
                                                                              : "";
  if (other.empty()) return true;
  PrintError(MessageId::PremultipliedAlphaNotCoverage, {FormatArgument::String(other)});
  return false;
}

// A distance field is read by engines from the text, XML and JSON forms; the
// binary form has no field that could say the pages hold one.
bool ReadDistanceField(const ConfigParser& parser, ConvertSettings& settings) {
  if (!ReadChoice(parser, "DistanceField", kDistanceFields, settings.distanceField) ||
      !ReadWholeNumber(parser, "DistanceFieldSpread", kMinDistanceFieldSpread, kMaxDistanceFieldSpread,
                       settings.distanceFieldSpread)) {
    return false;
  }
  if (settings.distanceField == DistanceField::None || settings.bmfontFormat != BMFontFormat::Binary) return true;
  if (settings.distanceField == DistanceField::SDF) {
    PrintError(MessageId::DistanceFieldBinaryBMFont);
  } else {
    PrintError(MessageId::DistanceFieldTypeBinaryBMFont,
               {FormatArgument::String(NameOfDistanceField(settings.distanceField))});
  }
  return false;
}

// Keys beyond the original ones: an unusable value is an error, and a
// configuration without them reads as before.
bool ReadNewKeys(const ConfigParser& parser, ConvertSettings& settings) {
  return ReadFaceIndex(parser, settings.faceIndex) && ReadChoice(parser, "Hinting", kHintings, settings.hinting) &&
         ReadChoice(parser, "TextEncoding", kTextEncodings, settings.textEncoding) &&
         ReadChoice(parser, "BMFontFormat", kBMFontFormats, settings.bmfontFormat) &&
         ReadChoice(parser, "PageBackground", kPageBackgrounds, settings.pageBackground) &&
         ReadChoice(parser, "ColorGlyphPages", kColorGlyphPages, settings.colorGlyphPages) &&
         ReadWholeNumber(parser, "Threads", 0, kMaxThreads, settings.threads) &&
         ReadChoice(parser, "PngCompression", kPngCompressions, settings.pngCompression) &&
         ReadChoice(parser, "MissingCharacters", kMissingCharacters, settings.missingCharacters) &&
         ReadCharacterRanges(parser, settings.characterRanges) && ReadDistanceField(parser, settings);
}

}  // namespace

const char* BMFontFormatName(BMFontFormat format) {
  for (const ChoiceName<BMFontFormat>& choice : kBMFontFormats) {
    if (choice.value == format) return choice.name;
  }
  return "";
}

std::vector<std::string> SplitListValue(const std::string& value) {
  std::vector<std::string> entries;
  std::istringstream stream(value);
  for (std::string entry; std::getline(stream, entry, ':');) entries.push_back(entry);
  return entries;
}

std::vector<KnownKey> KnownSettingKeys() {
  const ConvertSettings defaults;
  std::vector<KnownKey> keys;
  for (const TextKey& entry : kTextKeys) keys.push_back({entry.key, KeyValueKind::Text, ""});
  for (const NumberKey& entry : kNumberKeys) {
    keys.push_back({entry.key, KeyValueKind::Number, std::to_string(defaults.*entry.field)});
  }
  for (const FlagKey& entry : kFlagKeys) {
    keys.push_back({entry.key, KeyValueKind::Flag, defaults.*entry.field ? "Yes" : "No"});
  }
  for (const char* key : kKeysWithOwnReader) {
    // The output path and prefix are read as text by their own reader.
    const bool text = std::string_view(key) == "OutputPath" || std::string_view(key) == "NamePrefix";
    keys.push_back({key, text ? KeyValueKind::Text : KeyValueKind::Any, ""});
  }
  for (const char* key : kPageKeys) keys.push_back({key, KeyValueKind::Any, ""});
  for (const char* key : EffectKeyNames()) keys.push_back({key, KeyValueKind::Any, ""});
  for (const char* key : kTemplateOnlyKeys) keys.push_back({key, KeyValueKind::Any, ""});
  return keys;
}

std::string JoinOutputBasePath(const std::string& outputPath, const std::string& namePrefix) {
  if (!namePrefix.empty() && namePrefix.front() == '/') return namePrefix;
  if (outputPath.empty() || outputPath.back() == '/') return outputPath + namePrefix;
  return outputPath + "/" + namePrefix;
}

bool LoadSettings(const std::string& path, ConvertSettings& settings) {
  // The readers set only the keys that are there; nothing of an earlier record survives.
  settings = ConvertSettings{};
  settings.configurationPath = path;
  ConfigParser parser;
  if (!ReadConfiguration(path, parser)) return false;
  WarnAboutKeys(parser, KnownSettingKeys());
  if (!parser.HasKey("FontPath")) {
    PrintError(MessageId::FontPathNotSpecified);
    return false;
  }
  settings.outputBasePath = JoinOutputBasePath(parser.GetString("OutputPath", kDefaultOutputPath),
                                               parser.GetString("NamePrefix", kDefaultNamePrefix));
  if (!ReadPixelMode(parser, settings.pixelMode)) return false;
  ReadPlainKeys(parser, settings);
  // The newer keys first: character ranges count as input text.
  return ReadNewKeys(parser, settings) && ReadPageKeys(parser, settings) && ReadEffectKeys(parser, settings) &&
         CheckAlphaMode(settings) && CheckMipmapPages(settings) && CheckMipmapPagesHoldACell(settings) &&
         CheckInputText(settings) && CheckAlignmentSize(settings);
}

const char* DistanceFieldName(DistanceField field) { return NameOfDistanceField(field); }

}  // namespace zep
