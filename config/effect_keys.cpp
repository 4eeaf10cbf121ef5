#include "config/effect_keys.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/key_readers.h"
#include "messages/message_catalogue.h"

namespace zep {
namespace {

constexpr std::int32_t kMostPadding = 64;
constexpr std::int32_t kMostSpacing = 64;
constexpr std::int32_t kMostOutlineQuarters = 32 * 4;
constexpr std::int32_t kMostShadowOffset = 32;
constexpr std::int32_t kMostShadowBlur = 16;
constexpr std::int32_t kMostChannelValue = 255;

constexpr ChoiceName<EffectLayout> kEffectLayouts[] = {{"Baked", EffectLayout::Baked},
                                                       {"Channels", EffectLayout::Channels}};

std::string_view TrimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The comma-separated whole numbers of `text`, blanks allowed around each;
// false when an item is empty or not a number from `lowest` to `highest`.
bool ParseNumberList(std::string_view text, std::int32_t lowest, std::int32_t highest,
                     std::vector<std::int32_t>& numbers) {
  numbers.clear();
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::string_view item = TrimBlanks(text.substr(0, comma));
    std::int32_t number = 0;
    const auto [stop, error] = std::from_chars(item.data(), item.data() + item.size(), number);
    if (item.empty() || error != std::errc() || stop != item.data() + item.size() || number < lowest ||
        number > highest) {
      return false;
    }
    numbers.push_back(number);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

using A = FormatArgument;

// One number, or `count` of them; false after SettingNumberOrList.
bool ReadOneOrList(const ConfigParser& parser, const char* key, std::size_t count, std::int32_t highest,
                   std::vector<std::int32_t>& numbers) {
  const std::string text = parser.GetString(key);
  if (ParseNumberList(text, 0, highest, numbers) && (numbers.size() == 1 || numbers.size() == count)) return true;
  PrintError(MessageId::SettingNumberOrList,
             {A::String(key), A::Unsigned(count), A::Signed(0), A::Signed(highest), A::String(text)});
  return false;
}

// The SettingNumberList error for `text` as written; false.
bool RefuseList(const char* key, std::size_t count, std::int32_t lowest, std::int32_t highest,
                const std::string& text) {
  PrintError(MessageId::SettingNumberList,
             {A::String(key), A::Unsigned(count), A::Signed(lowest), A::Signed(highest), A::String(text)});
  return false;
}

// Exactly `count` numbers; false after SettingNumberList.
bool ReadList(const ConfigParser& parser, const char* key, std::size_t count, std::int32_t lowest, std::int32_t highest,
              std::vector<std::int32_t>& numbers) {
  const std::string text = parser.GetString(key);
  if (ParseNumberList(text, lowest, highest, numbers) && numbers.size() == count) return true;
  return RefuseList(key, count, lowest, highest, text);
}

bool ReadPadding(const ConfigParser& parser, SideSizes& padding) {
  std::vector<std::int32_t> numbers;
  if (!parser.HasKey("Padding")) return true;
  if (!ReadOneOrList(parser, "Padding", 4, kMostPadding, numbers)) return false;
  if (numbers.size() == 1) numbers.assign(4, numbers.front());
  // Written clockwise from the top.
  padding.top = numbers[0];
  padding.right = numbers[1];
  padding.bottom = numbers[2];
  padding.left = numbers[3];
  return true;
}

bool ReadSpacing(const ConfigParser& parser, ConvertSettings& settings) {
  std::vector<std::int32_t> numbers;
  if (!parser.HasKey("Spacing")) return true;
  if (!ReadOneOrList(parser, "Spacing", 2, kMostSpacing, numbers)) return false;
  settings.spacingX = numbers.front();
  settings.spacingY = numbers.back();
  // A page edge is an edge like any other: engines that filter and clamp
  // would otherwise draw a glyph touching the top or left edge cut off.
  settings.spacingFromTopLeft = true;
  return true;
}

// A colour written as "#RRGGBB" is a comment to the parser, which would leave
// the default colour without a word: it is refused as any other bad colour.
bool ReadColor(const ConfigParser& parser, const char* key, RgbValue& color) {
  std::vector<std::int32_t> numbers;
  if (!parser.HasKey(key)) {
    const std::string written = parser.TextWithoutValue(key);
    return written.empty() || RefuseList(key, 3, 0, kMostChannelValue, written);
  }
  if (!ReadList(parser, key, 3, 0, kMostChannelValue, numbers)) return false;
  color = {numbers[0], numbers[1], numbers[2]};
  return true;
}

bool ReadShadowOffset(const ConfigParser& parser, ConvertSettings& settings) {
  std::vector<std::int32_t> numbers;
  if (!parser.HasKey("ShadowOffset")) return true;
  if (!ReadList(parser, "ShadowOffset", 2, -kMostShadowOffset, kMostShadowOffset, numbers)) return false;
  settings.shadow = true;
  settings.shadowX = numbers[0];
  settings.shadowY = numbers[1];
  return true;
}

// Digits with an optional fraction that makes whole quarters ("1", "1.5",
// "0.25", "2.750"); the quarters in `quarters`.
bool ParseQuarters(std::string_view text, std::int32_t& quarters) {
  text = TrimBlanks(text);
  const std::size_t point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  // A fraction past six digits is no quarter; so is a lone point.
  if (whole.empty() || fraction.size() > 6 || (point != std::string_view::npos && fraction.empty())) return false;
  for (const std::string_view digits : {whole, fraction}) {
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  }
  std::int64_t wholePart = 0;
  std::int64_t fractionPart = 0;
  std::int64_t scale = 1;
  if (whole.size() > 6 || std::from_chars(whole.data(), whole.data() + whole.size(), wholePart).ec != std::errc()) {
    return false;
  }
  for (const char digit : fraction) {
    fractionPart = fractionPart * 10 + (digit - '0');
    scale *= 10;
  }
  if (fractionPart * 4 % scale != 0) return false;
  quarters = static_cast<std::int32_t>(wholePart * 4 + fractionPart * 4 / scale);
  return true;
}

bool ReadOutlineWidth(const ConfigParser& parser, std::int32_t& quarters) {
  if (!parser.HasKey("OutlineWidth")) return true;
  const std::string text = parser.GetString("OutlineWidth");
  if (ParseQuarters(text, quarters) && quarters <= kMostOutlineQuarters) return true;
  PrintError(MessageId::SettingQuarterPixels,
             {A::String("OutlineWidth"), A::Signed(0), A::Signed(kMostOutlineQuarters / 4), A::String(text)});
  return false;
}

// The Channels layout holds the glyph and its outline; a shadow has its own
// colour, which only composed colours can carry.
bool CheckShadowLayout(const ConvertSettings& settings) {
  if (!settings.shadow || settings.effectLayout != EffectLayout::Channels) return true;
  PrintError(MessageId::ShadowNeedsBakedLayout);
  return false;
}

// Engines draw outlines and shadows from a distance field at run time, so
// they are never baked into one; padding only adds to the field's border.
bool CheckDistanceField(const ConvertSettings& settings) {
  if (settings.distanceField == DistanceField::None) return true;
  const char* key = settings.outlineQuarters > 0                      ? "OutlineWidth"
                    : settings.shadow                                 ? "ShadowOffset"
                    : settings.effectLayout == EffectLayout::Channels ? "EffectLayout"
                                                                      : nullptr;
  if (key == nullptr) return true;
  if (settings.distanceField == DistanceField::SDF) {
    PrintError(MessageId::EffectWithDistanceField, {A::String(key)});
  } else {
    PrintError(MessageId::EffectWithDistanceFieldType,
               {A::String(key), A::String(DistanceFieldName(settings.distanceField))});
  }
  return false;
}

}  // namespace

std::vector<const char*> EffectKeyNames() {
  return {"Padding",     "Spacing",    "OutlineWidth", "OutlineColor",     "ShadowOffset",
          "ShadowColor", "ShadowBlur", "EffectLayout", "PreviewBackground"};
}

bool ReadEffectKeys(const ConfigParser& parser, ConvertSettings& settings) {
  return ReadPadding(parser, settings.padding) && ReadSpacing(parser, settings) &&
         ReadOutlineWidth(parser, settings.outlineQuarters) &&
         ReadColor(parser, "OutlineColor", settings.outlineColor) && ReadShadowOffset(parser, settings) &&
         ReadColor(parser, "ShadowColor", settings.shadowColor) &&
         ReadWholeNumber(parser, "ShadowBlur", 0, kMostShadowBlur, settings.shadowBlur) &&
         ReadChoice(parser, "EffectLayout", kEffectLayouts, settings.effectLayout) &&
         ReadColor(parser, "PreviewBackground", settings.previewBackground) && CheckShadowLayout(settings) &&
         CheckDistanceField(settings);
}

}  // namespace zep
