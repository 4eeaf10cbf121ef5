#pragma once

#include <string_view>

namespace zep {

// The built-in character sets: UTF-8 rows separated by line feeds, with a line
// feed before the first row and after the last. The line feeds are dropped
// when the characters are added, like every code below U+0020.

// U+0020..U+007E without the backslash: 94 characters (the fourth row
// repeats the slash where the backslash would stand).
extern const std::string_view AsciiCharacters;
// 82 hiragana: the plain, voiced and semi-voiced syllables, the small vowels
// and small ya, yu, yo, and wi, we, vu.
extern const std::string_view HiraganaCharacters;
// The 82 katakana matching HiraganaCharacters.
extern const std::string_view KatakanaCharacters;
// 14 punctuation marks and brackets used with either kana set.
extern const std::string_view JapaneseSymbols;

}  // namespace zep
