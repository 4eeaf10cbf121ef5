#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "glyphs/character_info.h"
#include "glyphs/glyph_style.h"
#include "platform/output_set.h"

namespace zep {

// A BMFont descriptor comes in the forms of the BMFontFormat key
// (config/settings.h): line-based text, XML, the version 3 binary block
// layout, and JSON as web loaders read it (bmfont_json.h). None is no form:
// nothing checks or writes it.

// The face and page values of a BMFont descriptor besides the characters.
struct BMFontInfo {
  std::string faceName;       // family name, UTF-8 as the face gives it (anything; see FormatBMFont)
  std::int32_t fontSize = 0;  // pixels
  bool bold = false;
  bool italic = false;
  bool smooth = true;            // grey-scale glyphs; false for monochrome ones
  std::uint32_t lineHeight = 0;  // pixels from one baseline to the next
  std::uint32_t base = 0;        // pixels from the top of a line to its baseline
  std::uint32_t pageWidth = 0;   // pixels, every page alike
  std::uint32_t pageHeight = 0;
  std::vector<std::string> pageFiles;  // file name alone of each page, in page order
  // The padding (the style's, see PaddingOf) and, for a distance field, the
  // distanceField element.
  GlyphStyle style;
  // The gap between cells and what the channels hold. BMFont channel values:
  // 0 the glyph, 1 its outline, 2 the glyph and outline, 3 zero, 4 one.
  std::uint32_t spacing[2] = {1, 1};  // horizontal, vertical
  std::uint32_t outline = 0;          // outline thickness, pixels
  std::uint32_t alphaChannel = 0;
  std::uint32_t redChannel = 4;
  std::uint32_t greenChannel = 4;
  std::uint32_t blueChannel = 4;
  // The pages that hold colour glyphs, each of which says so; empty when
  // the bake has none.
  std::vector<std::uint32_t> colourPages;
  // Each char's chnl, the channels its glyph lies in (the mode's facts).
  std::uint32_t textGlyphChannels = 15;
  std::uint32_t colourGlyphChannels = 15;
};

// A char's chnl: the channels its glyph lies in (bits blue, green, red, alpha).
std::uint32_t CharChannels(const CharacterInfo& character, const BMFontInfo& info);

// The padding the info line, element or block gives: the style's padding as
// up, right, down, left.
std::string PaddingOf(const GlyphStyle& style);

// What engines read as a distance field's range: the distance in pixels
// between the field's 0 and 255, twice the spread. 0 for other styles.
std::int32_t DistanceRangeOf(const GlyphStyle& style);

// What a form cannot hold. Every numeric limit belongs to the binary form; a
// page file name can also hold a character the text or XML form cannot carry.
enum class BMFontLimit {
  None,
  PageCount,          // value: page count; more than 256 (a character's page is one byte)
  PageNameLength,     // value: the length of `page`'s name; lowest = highest = the length of page 0's
  PageNameCharacter,  // value: the code point in `page`'s name that the form cannot carry
  PageNameEncoding,   // value: the first byte of an invalid UTF-8 sequence in `page`'s name
  FontSize,
  LineHeight,
  Base,
  PageWidth,
  PageHeight,
  CharacterX,  // for the character limits, `code` is the character
  CharacterY,
  CharacterWidth,
  CharacterHeight,
  CharacterXOffset,
  CharacterYOffset,
  CharacterXAdvance,
  CharacterPage,
  KerningAmount,  // `code` and `secondCode` are the pair
  BlockSize,      // value: the byte size of a block body, which is stored in 32 bits
};

// The first thing a form cannot hold, with the numbers a message needs.
struct BMFontProblem {
  BMFontLimit limit = BMFontLimit::None;  // None: the form holds the whole bake
  std::int64_t value = 0;                 // the value that does not fit
  std::int64_t lowest = 0;                // the values the field holds, when it is a number
  std::int64_t highest = 0;
  std::uint32_t page = 0;        // the page whose file name does not fit
  std::uint32_t code = 0;        // the character concerned, or a kerning pair's first
  std::uint32_t secondCode = 0;  // a kerning pair's second
};

// The field a limited value is written in, as the text form spells it (the
// other forms spell it alike): "lineHeight", "char id=65 xoffset",
// "kerning first=65 second=86 amount", "block size". Empty for the limits
// that are not one field's (None, the page count and the page names).
std::string BMFontFieldName(const BMFontProblem& problem);

// The descriptor of `basePath`: the base path followed by ".fnt".
std::string BMFontFileName(const std::string& basePath);
// The descriptor of `basePath` in `form`: ".json" for JSON, else ".fnt".
std::string BMFontFileName(const std::string& basePath, BMFontFormat form);

// Finds what `form` cannot hold of the bake: numbers past the binary fields,
// page names of unequal length (binary), page file names with characters the
// form cannot carry (control characters or invalid UTF-8 in any form; also
// '"' and '=' in the text form, where readers find values by those marks).
BMFontProblem CheckBMFont(BMFontFormat form, const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                          const BMFontInfo& info);

// Hands the descriptor to `write` in pieces of about one character. The
// characters come in code order and the kerning pairs in the order given
// (first, then second, ascending); no kernings are written when there are no
// pairs. Characters of the face name that a form cannot carry (control
// characters, invalid UTF-8, U+FFFE, U+FFFF; '"' and '=' in the text form)
// become U+FFFD. In the text and XML forms, a character above U+FFFF has a
// last attribute `letter` holding the character itself in UTF-8. False, with
// nothing handed to `write`, when CheckBMFont finds a problem; false as soon
// as a piece cannot be written.
bool WriteBMFont(BMFontFormat form, const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                 const BMFontInfo& info, const platform::WritePiece& write);

// The whole descriptor as WriteBMFont gives it; empty when CheckBMFont finds a problem.
std::string FormatBMFont(BMFontFormat form, const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                         const BMFontInfo& info);

// Writes the descriptor as the whole of `path`, replacing an earlier file only
// once it is completely written. False when CheckBMFont finds a problem (no
// file is touched) or it cannot be written; prints nothing.
bool WriteBMFontFile(platform::OutputSet& outputs, const std::string& path, BMFontFormat form,
                     const CharacterTable& characters, const std::vector<KerningPair>& kernings,
                     const BMFontInfo& info);

}  // namespace zep
