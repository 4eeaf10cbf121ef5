/*
 * Holds the built-in character sets as UTF-8 literals; including the header gives these const
 * definitions external linkage.
 */
#include "glyphs/character_sets.h"

namespace zep {

// Five rows of 16 and one of 15 make 95 entries, 94 distinct, since the slash comes twice.
const std::string_view AsciiCharacters =
    "\n"
    " !\"#$%&'()*+,-./\n"
    "0123456789:;<=>?\n"
    "@ABCDEFGHIJKLMNO\n"
    "PQRSTUVWXYZ[/]^_\n"
    "`abcdefghijklmno\n"
    "pqrstuvwxyz{|}~\n";

// 46 plain, 25 voiced or semi-voiced, 8 small and 3 last make 82.
const std::string_view HiraganaCharacters =
    "\n"
    "あいうえお\n"
    "かきくけこ\n"
    "さしすせそ\n"
    "たちつてと\n"
    "なにぬねの\n"
    "はひふへほ\n"
    "まみむめも\n"
    "やゆよ\n"
    "らりるれろ\n"
    "わをん\n"
    "がぎぐげご\n"
    "ざじずぜぞ\n"
    "だぢづでど\n"
    "ばびぶべぼ\n"
    "ぱぴぷぺぽ\n"
    "ぁぃぅぇぉ\n"
    "ゃゅょ\n"
    "ゐゑゔ\n";

// Row for row the hiragana, each code 0x60 higher: U+3042 becomes U+30A2.
const std::string_view KatakanaCharacters =
    "\n"
    "アイウエオ\n"
    "カキクケコ\n"
    "サシスセソ\n"
    "タチツテト\n"
    "ナニヌネノ\n"
    "ハヒフヘホ\n"
    "マミムメモ\n"
    "ヤユヨ\n"
    "ラリルレロ\n"
    "ワヲン\n"
    "ガギグゲゴ\n"
    "ザジズゼゾ\n"
    "ダヂヅデド\n"
    "バビブベボ\n"
    "パピプペポ\n"
    "ァィゥェォ\n"
    "ャュョ\n"
    "ヰヱヴ\n";

// The ideographic space (U+3000) stands between the closing parenthesis and
// the long vowel mark.
const std::string_view JapaneseSymbols =
    "\n"
    "。、！？・…「」（）\u3000ー，．\n";

}  // namespace zep
