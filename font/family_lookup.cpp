#include "font/family_lookup.h"

#include <fontconfig/fontconfig.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

#include "messages/message_catalogue.h"

namespace zep {
namespace {

struct ConfigDeleter {
  void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Config = std::unique_ptr<FcConfig, ConfigDeleter>;
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

const FcChar8* AsFcText(const char* text) { return reinterpret_cast<const FcChar8*>(text); }
const char* AsText(const FcChar8* text) { return reinterpret_cast<const char*>(text); }

// Family names compare as fontconfig compares them: ASCII letter case and
// spaces do not count ("notosanscjksc" is "Noto Sans CJK SC").
std::string Folded(const FcChar8* name) {
  std::string folded;
  for (const char* c = AsText(name); *c != '\0'; ++c) {
    if (*c != ' ') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  }
  return folded;
}

// The first family a pattern names, folded; nothing when it names none. A
// copy, because the alias rules rewrite the pattern's family list and free
// the strings it held ("Sans", "sans-serif").
std::optional<std::string> FoldedFirstFamily(FcPattern* pattern) {
  FcChar8* family = nullptr;
  if (FcPatternGetString(pattern, FC_FAMILY, 0, &family) != FcResultMatch) return std::nullopt;
  return Folded(family);
}

// A font carries its family names in several languages ("IPAGothic",
// "IPAゴシック"); any of them counts.
bool HasFamily(FcPattern* font, const std::string& foldedFamily) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (Folded(name) == foldedFamily) return true;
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
// configuration, is refused with a warning before fontconfig starts.
bool ConfigurationFileIsSound() {
  const char* variable = std::getenv("FONTCONFIG_FILE");
  const std::string path = ConfigurationFileOf(variable);
  if (path.empty()) return true;
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return true;  // fontconfig reports what it cannot read
  const FormatArgumentList named = {FormatArgument::String(variable)};
  if (!S_ISREG(status.st_mode)) {
    PrintWarning(MessageId::FontconfigFileNotRegular, named);
    return false;
  }
  if (static_cast<std::uint64_t>(status.st_size) > kLargestFontconfigFile) {
    PrintWarning(MessageId::FontconfigFileTooLarge,
                 {FormatArgument::String(variable), FormatArgument::Unsigned(kLargestFontconfigFile)});
    return false;
  }
  return true;
}

}  // namespace

std::optional<FamilyMatch> FindFontByFamily(const std::string& name) {
  if (!ConfigurationFileIsSound()) return std::nullopt;
  // A configuration of its own, released after the lookup, so that nothing
  // of fontconfig stays loaded for the rest of the run.
  const Config config(FcInitLoadConfigAndFonts());
  if (config == nullptr) return std::nullopt;
  const Pattern pattern(FcNameParse(AsFcText(name.c_str())));
  if (pattern == nullptr) return std::nullopt;
  const std::optional<std::string> family = FoldedFirstFamily(pattern.get());
  if (!family) return std::nullopt;
  FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  const Pattern font(FcFontMatch(config.get(), pattern.get(), &result));
  if (font == nullptr || !HasFamily(font.get(), *family)) return std::nullopt;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch) return std::nullopt;
  if (FcPatternGetInteger(font.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
  // The low 16 bits number the face; higher ones a variable font's instance.
  return FamilyMatch{AsText(file), index & 0xFFFF};
}

}  // namespace zep
