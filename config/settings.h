#pragma once

#include <cstdint>
#include <string>

namespace zep {

enum class PixelMode : std::int32_t {
  Monochrome = 0,
  GrayScale = 1,
};

// Which BMFont descriptor is written beside the pages, if any.
enum class BMFontFormat : std::int32_t { None, Text, XML, Binary };

// The colour of every page pixel; only alpha carries the glyphs. White keeps
// the glyphs' edges from darkening where an engine filters straight alpha.
enum class PageBackground : std::int32_t { Black, White };

// Defaults of the keys that make up other settings.
inline constexpr const char* kDefaultOutputPath = "./";
inline constexpr const char* kDefaultNamePrefix = "font";

// Everything a conversion is told by the user. The initial values are the
// defaults of a configuration that sets nothing but FontPath; they are the
// only place the defaults are written. Paths are byte strings (UTF-8 by
// convention).
struct ConvertSettings {
  std::string fontPath;             // as configured; "~" is expanded later
  std::string textFiles;            // character files separated by ':'
  std::int32_t fontSize = 32;       // pixels
  std::int32_t palletWidth = 256;   // page width, pixels
  std::int32_t palletHeight = 256;  // page height, pixels
  PixelMode pixelMode = PixelMode::GrayScale;
  std::string outputBasePath =
      std::string(kDefaultOutputPath) + kDefaultNamePrefix;  // OutputPath joined with NamePrefix
  bool appendAsciiCharacter = true;
  bool appendHiragana = false;
  bool appendKatakana = false;
  bool outputJSONMetrics = true;
  bool outputBinaryMetrics = true;
  std::int32_t alignmentSize = 2;
  BMFontFormat bmfontFormat = BMFontFormat::None;
  PageBackground pageBackground = PageBackground::Black;
};

// The stem of every output file: `namePrefix` inside `outputPath`. An absolute
// prefix replaces the directory; otherwise one "/" goes between the two unless
// the directory is empty or already ends in "/". A backslash is no separator.
std::string JoinOutputBasePath(const std::string& outputPath, const std::string& namePrefix);

// The configuration file of "init" and of a conversion given no file name.
inline constexpr const char* kDefaultConfigFileName = "glyfbake.config";

// Reads the configuration file at `path` into `settings` and checks it. False
// after printing the first problem.
bool LoadSettings(const std::string& path, ConvertSettings& settings);

}  // namespace zep
