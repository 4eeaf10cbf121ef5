#pragma once

#include <array>
#include <cstdint>

#include "config/settings.h"
#include "glyphs/character_info.h"

// The names of a BMFont descriptor's fields and the values every descriptor
// gives some of them, spelt once for every form (the text and XML attributes,
// the JSON members, the binary form's fixed bytes) and for the messages
// naming a value a form cannot hold.
namespace zep::bmfont_field {

// The lines (text), elements (XML) and members or arrays (JSON).
inline constexpr char kInfo[] = "info";
inline constexpr char kCommon[] = "common";
inline constexpr char kPages[] = "pages";
inline constexpr char kPage[] = "page";
inline constexpr char kChars[] = "chars";
inline constexpr char kChar[] = "char";
inline constexpr char kKernings[] = "kernings";
inline constexpr char kKerning[] = "kerning";
inline constexpr char kDistanceField[] = "distanceField";

// The info values.
inline constexpr char kFace[] = "face";
inline constexpr char kSize[] = "size";
inline constexpr char kBold[] = "bold";
inline constexpr char kItalic[] = "italic";
inline constexpr char kCharset[] = "charset";
inline constexpr char kUnicode[] = "unicode";
inline constexpr char kStretchH[] = "stretchH";
inline constexpr char kSmooth[] = "smooth";
inline constexpr char kAntiAliasing[] = "aa";
inline constexpr char kPadding[] = "padding";
inline constexpr char kSpacing[] = "spacing";
inline constexpr char kOutline[] = "outline";

// The common values ("pages" is also the page count there).
inline constexpr char kLineHeight[] = "lineHeight";
inline constexpr char kBase[] = "base";
inline constexpr char kScaleW[] = "scaleW";
inline constexpr char kScaleH[] = "scaleH";
inline constexpr char kPacked[] = "packed";
inline constexpr char kAlphaChannel[] = "alphaChnl";
inline constexpr char kRedChannel[] = "redChnl";
inline constexpr char kGreenChannel[] = "greenChnl";
inline constexpr char kBlueChannel[] = "blueChnl";

// A page's values, and the count of the chars and kernings lines; `color`
// marks a page of colour glyphs in the text and XML forms.
inline constexpr char kFile[] = "file";
inline constexpr char kColor[] = "color";
inline constexpr char kCount[] = "count";

// A character's values: `letter` in the text and XML forms, `index` and
// `char` (the character itself) in the JSON form.
inline constexpr char kId[] = "id";
inline constexpr char kX[] = "x";
inline constexpr char kY[] = "y";
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";
inline constexpr char kXOffset[] = "xoffset";
inline constexpr char kYOffset[] = "yoffset";
inline constexpr char kXAdvance[] = "xadvance";
inline constexpr char kChannel[] = "chnl";
inline constexpr char kLetter[] = "letter";
inline constexpr char kIndex[] = "index";

// A kerning pair's values.
inline constexpr char kFirst[] = "first";
inline constexpr char kSecond[] = "second";
inline constexpr char kAmount[] = "amount";

// A distance field's values.
inline constexpr char kFieldType[] = "fieldType";
inline constexpr char kDistanceRange[] = "distanceRange";

// Values every descriptor gives: Unicode ids, no supersampling, anti-aliased,
// not packed, and every channel of a character's pixels its own.
inline constexpr std::int64_t kUnicodeValue = 1;
inline constexpr std::int64_t kStretchHValue = 100;
inline constexpr std::int64_t kAntiAliasingValue = 1;
inline constexpr std::int64_t kPackedValue = 0;
inline constexpr std::int64_t kAllChannelsValue = 15;

// The four sides as BMFont's padding lists them: up, right, down, left.
inline std::array<std::int64_t, 4> BMFontSidesOf(const SideSizes& sides) {
  return {sides.top, sides.right, sides.bottom, sides.left};
}

// A character's yoffset: from the top of the line (`base` above the
// baseline) down to the top of its bitmap.
inline std::int64_t YOffsetOf(std::uint32_t base, const CharacterInfo& character) {
  return static_cast<std::int64_t>(base) - character.bearingY;
}

}  // namespace zep::bmfont_field
