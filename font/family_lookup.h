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
// A FONTCONFIG_FILE that is no regular file or larger than this is not
// handed to fontconfig (with a warning), and nothing is found.
std::optional<FamilyMatch> FindFontByFamily(const std::string& name);

// The largest FONTCONFIG_FILE handed to fontconfig, in bytes: Debian's own
// fonts.conf is under 3 KiB.
constexpr std::uint64_t kLargestFontconfigFile = std::uint64_t{1} << 20;

}  // namespace zep
