#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zep {

// The font file and face a family name stands for.
struct FamilyMatch {
  std::string path;
  std::int32_t faceIndex = 0;
};

// Looks `name` up as fontconfig does (a family, optionally followed by
// properties: "Noto Sans CJK SC:bold"), in the fonts of fontconfig's own
// configuration (FONTCONFIG_FILE and the like). Fontconfig always offers
// its best substitute; it is taken only when one of its family names is
// the family asked for (letter case and blanks aside). Nothing when the name
// has no family, no font of that family is installed, or fontconfig cannot
// start.
std::optional<FamilyMatch> FindFontByFamily(const std::string& name);

}  // namespace zep
