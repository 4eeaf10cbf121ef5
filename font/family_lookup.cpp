#include "font/family_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <memory>
#include <string>
#include <type_traits>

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

}  // namespace

std::optional<FamilyMatch> FindFontByFamily(const std::string& name) {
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
