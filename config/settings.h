#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/character_ranges.h"
#include "config/key_warnings.h"

namespace zep {

enum class PixelMode : std::int32_t {
  Monochrome = 0,
  GrayScale = 1,
};

enum class PngCompression : std::int32_t {
  Default = 0,  // libpng's default: the smallest files of the two
  Fast = 1,     // libpng's fast setting: the same pixels, quicker
};

// What is said about characters the text files need and no font has.
enum class MissingCharacters : std::int32_t {
  Each = 0,  // a warning at every occurrence
  Once = 1,  // one warning per character: where it first occurs and how often
  Fail = 2,  // as Once, then the conversion fails before any page is written
};
// Which BMFont descriptor is written beside the pages, if any.
enum class BMFontFormat : std::int32_t { None, Text, XML, Binary, JSON };

// What a glyph's cell holds: coverage, or a signed distance field.
// SDF: one channel, the signed distance; MSDF: three channels whose median
// is the outline, corners kept; MTSDF: MSDF and the signed distance in alpha.
enum class DistanceField : std::int32_t { None, SDF, MSDF, MTSDF };

// The configuration's word for a distance field type ("SDF", "MSDF", "MTSDF").
const char* DistanceFieldName(DistanceField field);

// The distances a field spans on each side of the outline, pixels.
inline constexpr std::int32_t kMinDistanceFieldSpread = 2;
inline constexpr std::int32_t kMaxDistanceFieldSpread = 32;

// How glyph outlines are fitted to the pixel grid, at every glyph load.
enum class Hinting : std::int32_t {
  Normal,  // the font's own hinting where it has it: FreeType's default load
  Light,   // vertical fitting only
  None,    // the outline as drawn
  Auto,    // FreeType's auto-hinter instead of the font's hints
};

// How a text file without a byte-order mark is decoded.
enum class TextFileEncoding : std::int32_t {
  Auto,      // UTF-8
  ShiftJis,  // Shift_JIS (code page 932)
};

// The colour of every page pixel; only alpha carries the glyphs. White keeps
// the glyphs' edges from darkening where an engine filters straight alpha.
enum class PageBackground : std::int32_t { Black, White };
// Where colour glyphs go: on the pages with the text, or on pages of their own after the text pages.
enum class ColorGlyphPages : std::int32_t { Shared, Separate };

// How the pages are sized: all PalletWidth x PalletHeight, or the smallest
// square (in steps of 4 pixels) or power-of-two page that holds the bake, up
// to MaxPageSize.
enum class PageSize : std::int32_t { Fixed, FitSquare, FitPowerOfTwo };
// How cells are placed: in rows of growing height, by the skyline packer, or
// by the maximal-rectangles packer.
enum class Packing : std::int32_t { Rows, Skyline, MaxRects };
// What the page colours hold: straight colour beside alpha, or colour
// multiplied by alpha, as engines that blend premultiplied expect.
enum class AlphaMode : std::int32_t { Straight, Premultiplied };

// How a glyph with an outline or a shadow is laid into the page channels:
// composed colours over composed coverage, or the glyph's coverage in red and
// the outline's in alpha for engines that colour each at run time.
enum class EffectLayout : std::int32_t { Baked, Channels };

// An opaque colour, 0..255 a channel.
struct RgbValue {
  std::int32_t red = 0;
  std::int32_t green = 0;
  std::int32_t blue = 0;
};

// Pixels on each side of something: the padding asked for, and the border a
// glyph style adds (GlyphBorder is this record). The one record of four
// sides; its members are set by name, never by position, since the
// configuration and BMFont list the sides clockwise from the top
// (BMFontSidesOf gives BMFont's order).
struct SideSizes {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// Defaults of the keys that make up other settings.
inline constexpr const char* kDefaultOutputPath = "./";
inline constexpr const char* kDefaultNamePrefix = "font";

// Everything a conversion is told by the user. The initial values are the
// defaults of a configuration that sets nothing but FontPath; they are the
// only place the defaults are written. Paths are byte strings (UTF-8 by
// convention).
struct ConvertSettings {
  std::string configurationPath;       // the file the settings were read from, as named
  std::string fontPath;                // as configured; "~" is expanded later
  std::vector<std::string> textFiles;  // TextFiles' entries, as listed: character files, '!' first for quiet ones
  std::int32_t fontSize = 32;          // pixels
  std::int32_t palletWidth = 256;      // page width, pixels
  std::int32_t palletHeight = 256;     // page height, pixels
  PixelMode pixelMode = PixelMode::GrayScale;
  std::string outputBasePath =
      std::string(kDefaultOutputPath) + kDefaultNamePrefix;  // OutputPath joined with NamePrefix
  bool appendAsciiCharacter = true;
  bool appendHiragana = false;
  bool appendKatakana = false;
  bool outputJSONMetrics = true;
  bool outputBinaryMetrics = true;
  std::int32_t alignmentSize = 2;
  std::int32_t threads = 0;  // page drawing threads; 0: one per core the process may use
  PngCompression pngCompression = PngCompression::Default;
  std::vector<std::string> fallbackFonts;  // FallbackFonts' entries, as listed: fonts for what FontPath lacks
  std::vector<CodeRange> characterRanges;  // code points added as the built-in sets are
  MissingCharacters missingCharacters = MissingCharacters::Each;
  std::string previewText;     // text file the preview image shows; empty: no preview
  std::string dependencyFile;  // Make rule naming the files read; empty: none asked for by the configuration
  BMFontFormat bmfontFormat = BMFontFormat::None;
  PageBackground pageBackground = PageBackground::Black;
  ColorGlyphPages colorGlyphPages = ColorGlyphPages::Shared;
  PageSize pageSize = PageSize::Fixed;
  std::int32_t maxPageSize = 4096;  // the Fit modes' largest page side, pixels
  Packing packing = Packing::Rows;
  AlphaMode alphaMode = AlphaMode::Straight;
  std::int32_t mipmapLevels = 0;          // mipmap levels that never mix two cells, or a cell and a page edge
  bool trimLastPage = false;              // Fixed pages: the last one cut to the rows it uses
  bool extendedMetrics = false;           // line values and kerning in the JSON and binary metrics
  bool atlasJson = false;                 // <NamePrefix>_atlas.json, the atlas layout of one page
  std::optional<std::int32_t> faceIndex;  // FaceIndex; none: face 0, or the face a family name resolves to
  Hinting hinting = Hinting::Normal;
  TextFileEncoding textEncoding = TextFileEncoding::Auto;
  // The glyph's cell and what is drawn around the glyph.
  SideSizes padding;                 // empty pixels around the drawn glyph inside its bitmap
  std::int32_t spacingX = 1;         // pixels between cells side by side, and from a cell to the page's right edge
  std::int32_t spacingY = 1;         // pixels between cells one above the other, and to the bottom edge
  bool spacingFromTopLeft = false;   // Spacing given: its gap kept from the page's top and left edges too
  std::int32_t outlineQuarters = 0;  // outline width, quarter pixels; 0: none
  RgbValue outlineColor;
  bool shadow = false;       // ShadowOffset was given
  std::int32_t shadowX = 0;  // pixels right of the glyph
  std::int32_t shadowY = 0;  // pixels below the glyph
  RgbValue shadowColor;
  std::int32_t shadowBlur = 0;  // pixels
  EffectLayout effectLayout = EffectLayout::Baked;
  RgbValue previewBackground = {24, 24, 32};  // the preview's canvas
  DistanceField distanceField = DistanceField::None;
  std::int32_t distanceFieldSpread = 4;  // pixels from the outline to 0 and to 255
};

// The stem of every output file: `namePrefix` inside `outputPath`. An absolute
// prefix replaces the directory; otherwise one "/" goes between the two unless
// the directory is empty or already ends in "/". A backslash is no separator.
std::string JoinOutputBasePath(const std::string& outputPath, const std::string& namePrefix);

// The entries of a list value (TextFiles, FallbackFonts), split at every ':'
// as a stream reads delimited items: "" gives none, "a::b" gives "a", "", "b",
// and a ':' at the end adds no empty entry.
std::vector<std::string> SplitListValue(const std::string& value);

// `format` as the BMFontFormat key spells it ("Text", "XML", ...).
const char* BMFontFormatName(BMFontFormat format);

// Every key the settings read (and the ones the init template writes), in
// the order of the tables that define them.
std::vector<KnownKey> KnownSettingKeys();

// The configuration file of "init" and of a conversion given no file name.
inline constexpr const char* kDefaultConfigFileName = "glyfbake.config";

// Reads the configuration file at `path` into `settings` and checks it. False
// after printing the first problem. Warns about keys that look misspelt and
// values that cannot be used (see WarnAboutKeys) before anything else.
bool LoadSettings(const std::string& path, ConvertSettings& settings);

}  // namespace zep
