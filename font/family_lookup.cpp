#include "font/family_lookup.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "messages/message_catalogue.h"

namespace zep {
namespace {

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct FontSetDeleter {
  void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};
struct ObjectSetDeleter {
  void operator()(FcObjectSet* objects) const { FcObjectSetDestroy(objects); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;
using FontList = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSet = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

const FcChar8* AsFcText(const char* text) { return reinterpret_cast<const FcChar8*>(text); }
const char* AsText(const FcChar8* text) { return reinterpret_cast<const char*>(text); }

// The first family a pattern names; null when it names none.
const FcChar8* FirstFamily(FcPattern* pattern) {
  FcChar8* family = nullptr;
  return FcPatternGetString(pattern, FC_FAMILY, 0, &family) == FcResultMatch ? family : nullptr;
}

// Family names compare as fontconfig compares them: ASCII letter case and
// spaces do not count ("notosanscjksc" is "Noto Sans CJK SC").
std::string Folded(const std::string& name) {
  std::string folded;
  for (const char c : name) {
    if (c != ' ') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return folded;
}

// The strings a pattern holds under `object`, in order.
std::vector<std::string> StringsOf(FcPattern* pattern, const char* object) {
  std::vector<std::string> strings;
  FcChar8* text = nullptr;
  for (int i = 0; FcPatternGetString(pattern, object, i, &text) == FcResultMatch; ++i)
    strings.emplace_back(AsText(text));
  return strings;
}

// A font carries its family names in several languages ("IPAGothic",
// "IPAゴシック"); any of them counts.
bool HasFamily(FcPattern* font, const std::string& family) {
  for (const std::string& name : StringsOf(font, FC_FAMILY)) {
    if (Folded(name) == Folded(family)) return true;
  }
  return false;
}

struct StringDeleter {
  void operator()(FcChar8* text) const { FcStrFree(text); }
};

// The file fontconfig would read for FONTCONFIG_FILE, found as fontconfig
// finds it (FONTCONFIG_PATH, its own folder, "~/") without reading it;
// empty when the variable is unset or names no readable file.
std::string ConfigurationFileOf(const char* variable) {
  if (variable == nullptr || *variable == '\0') return "";
  const Config empty(FcConfigCreate());
  if (empty == nullptr) return "";
  const std::unique_ptr<FcChar8, StringDeleter> found(FcConfigGetFilename(empty.get(), AsFcText(variable)));
  return found != nullptr ? AsText(found.get()) : "";
}

// Fontconfig reads its configuration file to its end, whatever it is: a
// device or a FIFO would never end. Such a file, or one too large to be a
// configuration, is refused before fontconfig starts, with a warning when
// `warn` is set (the lookup warns; the suggestions after it stay silent).
bool ConfigurationFileIsSound(bool warn) {
  const char* variable = std::getenv("FONTCONFIG_FILE");
  const std::string path = ConfigurationFileOf(variable);
  if (path.empty()) return true;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return true;  // fontconfig reports what it cannot read
  const FormatArgumentList named = {FormatArgument::String(variable)};
  if (!S_ISREG(status.st_mode)) {
    if (warn) PrintWarning(MessageId::FontconfigFileNotRegular, named);
    return false;
  }
  if (static_cast<std::uint64_t>(status.st_size) > kLargestFontconfigFile) {
    if (warn) {
      PrintWarning(MessageId::FontconfigFileTooLarge,
                   {FormatArgument::String(variable), FormatArgument::Unsigned(kLargestFontconfigFile)});
    }
    return false;
  }
  return true;
}

// Whether the font has what the parsed name asks for of a number property
// (weight, slant, width); a property not asked for, or that the font gives
// as a range (a variable font), counts as had. An oblique face is the
// italic one asked for, as fontconfig takes it.
bool HasNumber(FcPattern* asked, FcPattern* font, const char* object) {
  int wanted = 0;
  int had = 0;
  if (FcPatternGetInteger(asked, object, 0, &wanted) != FcResultMatch) return true;
  if (FcPatternGetInteger(font, object, 0, &had) != FcResultMatch) return true;
  if (std::string(object) == FC_SLANT) return (wanted == FC_SLANT_ROMAN) == (had == FC_SLANT_ROMAN);
  return wanted == had;
}

// Whether one of the font's style names is the style asked for, if any.
bool HasStyle(FcPattern* asked, FcPattern* font) {
  const std::vector<std::string> wanted = StringsOf(asked, FC_STYLE);
  if (wanted.empty()) return true;
  for (const std::string& style : StringsOf(font, FC_STYLE)) {
    if (Folded(style) == Folded(wanted.front())) return true;
  }
  return false;
}

// What the name asks for beyond its family and the face found lacks.
bool StyleDiffers(FcPattern* asked, FcPattern* font) {
  return !HasNumber(asked, font, FC_WEIGHT) || !HasNumber(asked, font, FC_SLANT) || !HasNumber(asked, font, FC_WIDTH) ||
         !HasStyle(asked, font);
}

// The family part of a name, before fontconfig's properties.
std::string FamilyPart(const std::string& name) {
  const std::size_t colon = name.find(':');
  return colon == std::string::npos ? name : name.substr(0, colon);
}

bool LooksLikeAFile(const std::string& family) {
  if (family.find('/') != std::string::npos) return true;
  std::string lower;
  for (const char c : family) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* extension : {".ttf", ".otf", ".ttc", ".otc", ".pfa", ".pfb", ".bdf", ".pcf", ".woff", ".woff2",
                                ".dfont", ".fon", ".fnt", ".gz"}) {
    const std::size_t length = std::char_traits<char>::length(extension);
    if (lower.size() >= length && lower.compare(lower.size() - length, length, extension) == 0) return true;
  }
  return false;
}

// Edits (insertions, deletions, substitutions) from one text to the other.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Every family name of every installed font, once each.
std::set<std::string> InstalledFamilies(FcConfig* config) {
  std::set<std::string> families;
  const Pattern all(FcPatternCreate());
  const ObjectSet objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  if (all == nullptr || objects == nullptr) return families;
  const FontList fonts(FcFontList(config, all.get(), objects.get()));
  if (fonts == nullptr) return families;
  for (int i = 0; i < fonts->nfont; ++i) {
    for (const std::string& family : StringsOf(fonts->fonts[i], FC_FAMILY)) families.insert(family);
  }
  return families;
}

}  // namespace

std::optional<FamilyMatch> FindFontByFamily(const std::string& name) {
  if (!ConfigurationFileIsSound(true)) return std::nullopt;
  // A configuration of its own, released after the lookup, so that nothing
  // of fontconfig stays loaded for the rest of the run.
  const Config config(FcInitLoadConfigAndFonts());
  if (config == nullptr) return std::nullopt;
  const Pattern pattern(FcNameParse(AsFcText(name.c_str())));
  if (pattern == nullptr) return std::nullopt;
  // Copied, as are the properties asked for: substituting rewrites the
  // pattern and frees what it held.
  const FcChar8* first = FirstFamily(pattern.get());
  if (first == nullptr) return std::nullopt;
  const std::string family = AsText(first);
  const Pattern asked(FcPatternDuplicate(pattern.get()));
  if (asked == nullptr) return std::nullopt;
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const Pattern font(FcFontMatch(config.get(), pattern.get(), &result));
  if (font == nullptr || !HasFamily(font.get(), family)) return std::nullopt;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  if (FcPatternGetInteger(font.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  // The low 16 bits number the face; higher ones a variable font's instance.
  FamilyMatch match;
  match.path = AsText(file);
  match.faceIndex = index & 0xFFFF;
  match.styleDiffers = StyleDiffers(asked.get(), font.get());
  match.namedInstance = (index >> 16) != 0;
  if (match.namedInstance) match.instanceStyles = StringsOf(font.get(), FC_STYLE);
  return match;
}

std::vector<std::string> ClosestFamilies(const std::string& name) {
  constexpr std::size_t kLongestName = 64;
  constexpr std::size_t kMostShown = 3;
  const std::string family = FamilyPart(name);
  const std::string folded = Folded(family);
  if (folded.empty() || folded.size() > kLongestName || LooksLikeAFile(family)) return {};
  if (!ConfigurationFileIsSound(false)) return {};
  const Config config(FcInitLoadConfigAndFonts());
  if (config == nullptr) return {};
  // A third of the name may differ, and always two letters.
  const std::size_t farthest = std::max<std::size_t>(2, folded.size() / 3);
  std::vector<std::pair<std::size_t, std::string>> close;
  std::set<std::string> seen;
  for (const std::string& installed : InstalledFamilies(config.get())) {
    const std::string key = Folded(installed);
    if (key.size() > folded.size() + farthest || !seen.insert(key).second) continue;
    const std::size_t distance = EditDistance(folded, key);
    if (distance <= farthest) close.emplace_back(distance, installed);
  }
  std::sort(close.begin(), close.end());
  std::vector<std::string> closest;
  for (std::size_t i = 0; i < close.size() && i < kMostShown; ++i) closest.push_back(close[i].second);
  return closest;
}

}  // namespace zep
