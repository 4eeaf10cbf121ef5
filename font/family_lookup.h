#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zep {

// The font file and face a family name stands for.
struct FamilyMatch {
  std::string path;
  std::int32_t faceIndex = 0;
  // The name asked for a weight, slant, width or style the face found does
  // not have (fontconfig offers the nearest face of the family).
  bool styleDiffers = false;
  // The face found is a named instance of a variable font, whose style
  // (`instanceStyles`, as fontconfig names it) the tool does not apply: it
  // opens the file's face, at its default instance.
  bool namedInstance = false;
  std::vector<std::string> instanceStyles;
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

// The installed families whose names are closest to the family `name` asks
// for (letter case and blanks aside, by edit distance), closest first and at
// most three; none is far from it. Empty for a name that looks like a file
// (a '/' or a font file's extension), has no family, or is very long.
std::vector<std::string> ClosestFamilies(const std::string& name);

}  // namespace zep
