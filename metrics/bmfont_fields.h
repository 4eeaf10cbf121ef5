#pragma once

// The names of a BMFont descriptor's fields, spelt once for every form (the
// text and XML attributes, the JSON members) and for the messages naming a
// value a form cannot hold.
namespace zep::bmfont_field {

// The lines (text), elements (XML) and arrays (JSON).
inline constexpr char kChar[] = "char";
inline constexpr char kKerning[] = "kerning";

// The info and common values.
inline constexpr char kSize[] = "size";
inline constexpr char kLineHeight[] = "lineHeight";
inline constexpr char kBase[] = "base";
inline constexpr char kScaleW[] = "scaleW";
inline constexpr char kScaleH[] = "scaleH";

// A character's values.
inline constexpr char kId[] = "id";
inline constexpr char kX[] = "x";
inline constexpr char kY[] = "y";
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";
inline constexpr char kXOffset[] = "xoffset";
inline constexpr char kYOffset[] = "yoffset";
inline constexpr char kXAdvance[] = "xadvance";
inline constexpr char kPage[] = "page";

// A kerning pair's values.
inline constexpr char kFirst[] = "first";
inline constexpr char kSecond[] = "second";
inline constexpr char kAmount[] = "amount";

}  // namespace zep::bmfont_field
