/*
 * Checks the text of the message catalogue in both languages, how the environment selects the
 * language, and the bytes the print functions write. A single table pairs each listed id and its
 * arguments with the expected English and Japanese text, and two tests walk it under different
 * locales. ScopedLocale sets the environment for the scope it lives in, so its place in a test
 * decides which language the calls after it see. Tests that create no ScopedLocale but compare
 * wording expect English, so they depend on the language the test process has by default.
 * Expectations are whole strings or exact fragments, so a change to a message's wording,
 * punctuation or spacing has to be made here too.
 */
#include "messages/message_catalogue.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/environment.h"
#include "tests/support/message_language.h"
#include "tests/support/temp_directory.h"

namespace zep {
namespace {

using A = FormatArgument;
using Env = std::map<std::string, std::string>;

using zep::testing::ScopedLocale;

// One row of the table: a message id, the arguments to format it with, and the full text expected
// in each language. Rows are filled by position, and the two texts have the same type, so swapping
// them still compiles and shows up only as failures in both language tests.
struct CatalogueCase {
  MessageId id;
  FormatArgumentList arguments;
  std::string english;
  // Compared byte for byte with what GetMessageText returns under ja_JP.UTF-8, so full-width
  // punctuation such as ， and ． counts as well as the words.
  std::string japanese;
};

// The loops walk this table, not the range of ids, so a new message is checked only once it has a
// row here. An id may have several rows when one does not show all of its formatting:
// TextFileBytesSkipped appears with 0xE9 and again with 0x5, which must come out padded as 0x05.
// Code points are padded to four hex digits but not cut to them: 0x41 gives U+0041 and 0x1F600
// gives U+1F600. String arguments go in unescaped, so the line break in DependencyPathUnwritable's
// path appears in the text as it is.
const CatalogueCase kCatalogueCases[] = {
    {MessageId::CollectingCharacterData, {}, "Collecting character data...", "文字情報を収集中..."},
    {MessageId::ConfigFileCreated,
     {A::String("a.config")},
     "A configuration file will be created: a.config\nPlease open the configuration file and edit it.",
     "新規作成: a.config\n設定ファイルを開いて編集してください．"},
    {MessageId::InvalidCharacterCode,
     {A::Unsigned(0x41)},
     "Detected invalid character code: U+0041",
     "不正な文字コードを検出しました: U+0041"},
    {MessageId::CharacterOverPalletSize,
     {A::Unsigned(0x1F600), A::Unsigned(40), A::Unsigned(41)},
     "Detected a character over the pallet size: U+1F600: width 40: height 41",
     "パレットサイズに収まらない文字を検出しました: U+1F600: width 40: height 41"},
    {MessageId::UndefinedCharacter,
     {A::Unsigned(0x3042), A::String("あ")},
     "Detected undefined character: U+3042(あ)",
     "未定義の文字を検出しました: U+3042(あ)"},
    {MessageId::ConvertFailed, {}, "Failed to convert.", "コンバートに失敗しました．"},
    {MessageId::CreateFailed, {A::String("x")}, "Failed to create 'x'.", "'x'の生成に失敗しました．"},
    {MessageId::FreeTypeInitFailed, {}, "Failed to initialize FreeType.", "FreeTypeの初期化に失敗しました．"},
    {MessageId::ReadFailed, {A::String("a.txt")}, "Failed to read 'a.txt'.", "'a.txt'の読み込みに失敗しました．"},
    {MessageId::SaveTextureFailed,
     {A::String("out/font_00.png")},
     "Failed to save texture: out/font_00.png",
     "テクスチャの保存に失敗しました: out/font_00.png"},
    {MessageId::GeneratingTextures, {}, "Generating textures...", "テクスチャを生成中..."},
    {MessageId::UsageHint,
     {},
     "Type 'zep-glyfbake --help' for usage.",
     "使用方法を知りたい場合は 'zep-glyfbake --help' と入力してください．"},
    {MessageId::IgnoredArguments, {A::String("x")}, "Ignored arguments after 'x'.", "'x'以降の引数は無視されました．"},
    {MessageId::InvalidAlignmentSize,
     {A::Unsigned(4294967295u)},
     "The alignment size is incorrect: 4294967295",
     "アライメントサイズが正しくありません: 4294967295"},
    {MessageId::FontPathNotSpecified, {}, "'FontPath' is not specified.", "'FontPath'が未指定です．"},
    {MessageId::InputTextNotSpecified, {}, "Input text is not specified.", "入力テキストが未指定です．"},
    {MessageId::OutputtingMetrics, {}, "Outputting metrics data...", "メトリクスデータを出力中..."},
    {MessageId::Succeeded, {}, "Succeeded.", "成功．"},
    {MessageId::UnsupportedPixelMode,
     {A::String("grayscale")},
     "Unsupported pixel mode: grayscale",
     "未対応のピクセルモード: grayscale"},
    {MessageId::InvalidSettingValue,
     {A::String("BMFontFormat"), A::String("text"), A::String("None, Text, XML, Binary")},
     "'BMFontFormat' cannot be 'text': use one of None, Text, XML, Binary.",
     "'BMFontFormat'に'text'は指定できません．None, Text, XML, Binaryのいずれかを指定してください．"},
    {MessageId::SettingOutOfRange,
     {A::String("Threads"), A::Signed(0), A::Signed(256), A::String("300")},
     "'Threads' must be a whole number from 0 to 256: 300",
     "'Threads'には0から256までの整数を指定してください: 300"},
    {MessageId::OutOfMemory, {}, "Out of memory.", "メモリが不足しています．"},
    {MessageId::TextureProgress,
     {A::Unsigned(12), A::Unsigned(177), A::Unsigned(9844)},
     "Generating textures: 12 of 177 pages (9844 characters)",
     "テクスチャを生成中: 12/177ページ（9844文字）"},
    {MessageId::DependencyPathUnwritable,
     {A::String("text\nfile.txt")},
     "A dependency file cannot name 'text\nfile.txt': the path holds a line break.",
     "'text\nfile.txt'は改行を含むため，依存ファイルに書けません．"},
    {MessageId::PreviewNotText,
     {A::String("p.txt"), A::Unsigned(3), A::Unsigned(17)},
     "'p.txt' is no text: an undecodable character or a NUL on line 3 (byte 17).",
     "'p.txt'はテキストではありません: 3行目（17バイト目）に読めない文字かNULがあります．"},
    {MessageId::PreviewTooLarge,
     {A::String("p.txt"), A::Unsigned(2339), A::Unsigned(16384), A::Unsigned(33554432)},
     "The preview of 'p.txt' would be too large from line 2339 on: at most 16384 pixels a side and 33554432 pixels "
     "in all.",
     "'p.txt'のプレビューは2339行目から大きすぎます: 一辺16384ピクセル，全体で33554432ピクセルまでです．"},
    {MessageId::PreviewCharacterMissing,
     {A::Unsigned(0x6F22), A::String("漢")},
     "The preview text holds a character the bake lacks: U+6F22(漢)",
     "プレビューの文字がベイクにありません: U+6F22(漢)"},
    {MessageId::GlyphLeftOut,
     {A::Unsigned(0x41), A::String("A")},
     "Failed to render U+0041(A): the character is left out.",
     "U+0041(A)を描画できませんでした．この文字は出力しません．"},
    {MessageId::NoCharacterRendered,
     {A::String("font.ttf"), A::Signed(16)},
     "No character of 'font.ttf' could be rendered at size 16: its glyph data may be damaged.",
     "'font.ttf'の文字をサイズ16で1つも描画できませんでした．グリフデータが破損している可能性があります．"},
    {MessageId::FontSizeOutOfRange,
     {A::Signed(-5), A::Signed(1), A::Signed(65535)},
     "'FontSize' cannot be -5: use a size from 1 to 65535 pixels.",
     "'FontSize'に-5は指定できません．1から65535までのピクセル数を指定してください．"},
    {MessageId::FontSizeNotInFont,
     {A::Signed(12), A::String("fixed.bdf"), A::String("8, 16")},
     "'FontSize' cannot be 12: the bitmap font 'fixed.bdf' comes in these sizes only: 8, 16",
     "'FontSize'に12は指定できません．ビットマップフォント'fixed.bdf'で使えるサイズは8, 16のみです．"},
    {MessageId::UnknownKeyNearKnownOne,
     {A::String("FontSzie"), A::String("FontSize")},
     "Unknown key 'FontSzie' is ignored: did you mean 'FontSize'?",
     "不明なキー'FontSzie'は無視されます．'FontSize'の誤りではありませんか？"},
    {MessageId::NumberValueIgnored,
     {A::String("FontSize"), A::String("large"), A::String("32")},
     "'FontSize' takes a number, not 'large': the default 32 is used.",
     "'FontSize'には数値を指定してください．'large'は数値ではないため，既定値32を使用します．"},
    {MessageId::FlagValueIgnored,
     {A::String("AppendHiragana"), A::String("on"), A::String("No")},
     "'AppendHiragana' takes Yes or No, not 'on': the default No is used.",
     "'AppendHiragana'にはYesかNoを指定してください．'on'は使えないため，既定値Noを使用します．"},
    {MessageId::ValueWithComment,
     {A::String("FontSize"), A::String("24   # pixels"), A::String("32")},
     "'FontSize' cannot be '24   # pixels', so the default 32 is used: a '#' after a value does not start a comment.",
     "'FontSize'に'24   # pixels'は指定できないため，既定値32を使用します．値の後の'#'はコメントになりません．"},
    {MessageId::InvalidCharacterRange,
     {A::String("U+9FFF-U+4E00")},
     "'CharacterRanges' holds 'U+9FFF-U+4E00': write U+XXXX or U+XXXX-U+YYYY, the first no greater than the last, "
     "up to U+10FFFF, separated by commas.",
     "'CharacterRanges'の'U+9FFF-U+4E00'は使えません．U+XXXXかU+XXXX-U+YYYYの形で，U+10FFFFまでを小さい順に，"
     "コンマで区切って指定してください．"},
    {MessageId::UndefinedCharacterOnce,
     {A::Unsigned(0x6F22), A::String("漢"), A::String("chars.txt"), A::Unsigned(3), A::Unsigned(12)},
     "Detected undefined character: U+6F22(漢), first in 'chars.txt' at line 3, occurrences: 12",
     "未定義の文字を検出しました: U+6F22(漢)，最初は'chars.txt'の3行目，全部で12回"},
    {MessageId::MissingCharactersFailed,
     {A::Unsigned(2)},
     "Characters no font has: 2; nothing is written (MissingCharacters = Fail).",
     "どのフォントにもない文字が2個あるため，何も出力しません（MissingCharacters = Fail）．"},
    {MessageId::BMFontTooManyPages,
     {A::Signed(256), A::Signed(300)},
     "A binary BMFont file holds at most 256 pages, and this bake needs 300: choose larger pages, or BMFontFormat "
     "Text or XML.",
     "バイナリ形式のBMFontファイルに入るページは256枚までですが，この変換には300枚必要です．"
     "ページを大きくするか，BMFontFormatにTextかXMLを指定してください．"},
    {MessageId::BMFontPageNameLengths,
     {A::String("font_100.png"), A::String("font_00.png")},
     "A binary BMFont file needs page file names of one length, and 'font_100.png' is longer than 'font_00.png': "
     "choose larger pages, so that 100 or fewer are needed, or BMFontFormat Text or XML.",
     "バイナリ形式のBMFontファイルではページのファイル名がすべて同じ長さでなければなりませんが，"
     "'font_100.png'は'font_00.png'より長くなります．ページが100枚以下で収まる大きさにするか，"
     "BMFontFormatにTextかXMLを指定してください．"},
    {MessageId::BMFontValueOutOfRange,
     {A::String("scaleW"), A::Signed(70000), A::Signed(0), A::Signed(65535)},
     "A binary BMFont file cannot hold scaleW = 70000: the field holds 0 to 65535. Use BMFontFormat Text or XML.",
     "バイナリ形式のBMFontファイルにはscaleW = 70000を格納できません（0から65535まで）．"
     "BMFontFormatにTextかXMLを指定してください．"},
    {MessageId::BMFontPageNameUnfit,
     {A::String("Text"), A::String("a\"b_00.png")},
     "A BMFont Text file cannot carry the page file name 'a\"b_00.png': for BMFont files, NamePrefix must be UTF-8 "
     "without control characters, and without '\"' or '=' in the Text form.",
     "BMFontのText形式のファイルにはページのファイル名'a\"b_00.png'を書き込めません．"
     "BMFontファイルを出力するときは，NamePrefixを制御文字を含まないUTF-8とし，"
     "Text形式では'\"'と'='も使わないでください．"},
    {MessageId::KerningIncomplete,
     {},
     "The font kerns too many pairs of these characters: pairs beginning with the characters of the highest codes "
     "are left out of the kerning.",
     "カーニングする文字の組が多すぎるため，コードの大きい文字から始まる組をカーニングから除きました．"},
    {MessageId::DependencyPathMisread,
     {A::String("x;id>PWNED"), A::String(";")},
     "A dependency file cannot name 'x;id>PWNED': Make would misread the ';' in it. Rename the file or the folder.",
     "'x;id>PWNED'は依存ファイルに書けません．Makeがこのパスの';'を読み違えるためです．"
     "ファイルかフォルダの名前を変えてください．"},
    {MessageId::TextValueWithComment,
     {A::String("NamePrefix"), A::String("ui # the UI font")},
     "'NamePrefix' is 'ui # the UI font' as written: a '#' after a value does not start a comment. Move the comment "
     "to a line of its own, or quote the value to keep the '#'.",
     "'NamePrefix'の値は書かれたとおり'ui # the UI font'になります．値の後の'#'はコメントになりません．"
     "コメントは別の行に書いてください．'#'を値に含める場合は値を引用符で囲んでください．"},
    {MessageId::QuotedValueIgnored,
     {A::String("AppendHiragana"), A::String("Yes"), A::String("No")},
     "'AppendHiragana' cannot be \"Yes\" in quotes, so the default No is used: write the value without the quotes.",
     "'AppendHiragana'に引用符で囲んだ\"Yes\"は指定できないため，既定値Noを使用します．"
     "値を引用符で囲まずに指定してください．"},
    {MessageId::KerningBudgetReached,
     {A::Unsigned(3000)},
     "The font's kern feature applies 3000 lookups to each pair, too many to measure every pair of these "
     "characters: pairs beginning with the characters of the highest codes are left out of the kerning.",
     "フォントのkern機能は文字の組ごとに3000個のルックアップを適用するため，すべての組を測ることはできません．"
     "コードの大きい文字から始まる組をカーニングから除きました．"},
    {MessageId::PreviewTooMuchDrawing,
     {A::String("marks.txt"), A::Unsigned(40), A::Unsigned(52), A::Unsigned(64)},
     "The preview of 'marks.txt' piles up too many glyphs: drawing them would cover its 40 by 52 pixel canvas more "
     "than 64 times over. Characters without advance, such as combining marks, pile up in one place; shorten such "
     "runs.",
     "'marks.txt'のプレビューは文字を重ねすぎています．描くと40×52ピクセルの画像を64回より多く塗り重ねることに"
     "なります．"
     "結合文字など送り幅のない文字は一か所に積み重なるので，その並びを短くしてください．"},
    {MessageId::TextFileBytesSkipped,
     {A::String("script.txt"), A::Unsigned(11), A::Unsigned(3), A::Unsigned(0xE9), A::String("UTF-8")},
     "Skipped 3 byte(s) of 'script.txt' that are not UTF-8 text, the first on line 11 (0xE9); the rest of the file "
     "was read.",
     "'script.txt'でUTF-8として読めないバイトを3個読み飛ばしました（最初は11行目の0xE9）．ファイルの残りは"
     "読み込みました．"},
    {MessageId::TextFileBytesSkipped,
     {A::String("a.txt"), A::Unsigned(1), A::Unsigned(1), A::Unsigned(0x5), A::String("Shift_JIS")},
     "Skipped 1 byte(s) of 'a.txt' that are not Shift_JIS text, the first on line 1 (0x05); the rest of the file "
     "was read.",
     "'a.txt'でShift_JISとして読めないバイトを1個読み飛ばしました（最初は1行目の0x05）．ファイルの残りは"
     "読み込みました．"},
    {MessageId::TextFileReadsAsShiftJis,
     {A::String("script.txt")},
     "'script.txt' reads as Shift_JIS without an error: 'TextEncoding = Shift_JIS' reads it so.",
     "'script.txt'はShift_JISとしてなら誤りなく読めます．'TextEncoding = Shift_JIS'と設定するとShift_JISとして"
     "読み込みます．"},
    {MessageId::ConfigFileExists,
     {A::String("my.config")},
     "'my.config' already exists and differs from the template, so it is left as it is. Remove it, or give another "
     "file name.",
     "'my.config'はすでにあり，ひな形と内容が異なるため，そのままにしました．削除するか，別のファイル名を指定して"
     "ください．"},
    {MessageId::FontconfigFileNotRegular,
     {A::String("/dev/zero")},
     "FONTCONFIG_FILE names '/dev/zero', which is not a regular file: fontconfig is not started, so no font is "
     "looked up by its family name.",
     "FONTCONFIG_FILEが指す'/dev/zero'は通常のファイルではないため，fontconfigを起動しません．ファミリー名による"
     "フォントの検索は行いません．"},
    {MessageId::FontconfigFileTooLarge,
     {A::String("big.conf"), A::Unsigned(1048576)},
     "FONTCONFIG_FILE names 'big.conf', which is larger than 1048576 bytes: fontconfig is not started, so no font "
     "is looked up by its family name.",
     "FONTCONFIG_FILEが指す'big.conf'は1048576バイトより大きいため，fontconfigを起動しません．ファミリー名による"
     "フォントの検索は行いません．"},
    {MessageId::FontSizeBeyondFreeType,
     {A::String("tiny.ttf"), A::Signed(65535), A::Signed(8191)},
     "'tiny.ttf' cannot be baked at FontSize = 65535: its metrics at that size are beyond what FreeType can compute "
     "and would come out as wrong numbers. Use a FontSize of at most 8191.",
     "'tiny.ttf'はFontSize = 65535では出力できません．この大きさではメトリクスがFreeTypeの計算できる範囲を超え，"
     "誤った値になります．FontSizeを8191以下にしてください．"},
    {MessageId::BakeExceedsMemory,
     {A::Unsigned(16400), A::Unsigned(8192), A::Unsigned(16384), A::Unsigned(16384), A::Unsigned(16)},
     "Drawing the pages would need about 16400 MiB of memory, more than the 8192 MiB this process may use: pages of "
     "up to 16384 by 16384 pixels at 4 bytes a pixel, 16 drawn at a time, with the largest glyph's buffers. Make it "
     "smaller with Threads (fewer pages at a time), MaxPageSize or PalletWidth and PalletHeight (smaller pages), or "
     "FontSize.",
     "ページの描画には約16400 MiBのメモリが必要で，このプロセスが使える8192 MiBを超えます（最大16384×16384ピクセル，"
     "1ピクセル4バイトのページを同時に16枚描き，最大のグリフ用のバッファも要ります）．Threads（同時に描く"
     "ページ数），MaxPageSizeまたはPalletWidthとPalletHeight（ページの大きさ），FontSizeを小さくしてください．"},
};

TEST(MessageCatalogue, EveryMessageInEnglish) {
  // Has to be a named variable: a temporary would be destroyed at the end of this statement,
  // before the loop asks for any text.
  ScopedLocale english(Env{{"LANG", "en_US.UTF-8"}});
  for (const CatalogueCase& c : kCatalogueCases) {
    // EXPECT lets the loop go on after a mismatch, so one run reports each wrong row. The numeric
    // id is streamed because the compared texts alone do not name the MessageId.
    EXPECT_EQ(GetMessageText(c.id, c.arguments), c.english) << static_cast<int>(c.id);
  }
}

TEST(MessageCatalogue, EveryMessageInJapanese) {
  ScopedLocale japanese(Env{{"LANG", "ja_JP.UTF-8"}});
  // Stops the test here if the locale did not take effect; otherwise the loop would report nearly
  // the whole table as wrong for a single cause.
  ASSERT_EQ(GetMessageLanguage(), platform::Language::Japanese);
  for (const CatalogueCase& c : kCatalogueCases) {
    EXPECT_EQ(GetMessageText(c.id, c.arguments), c.japanese) << static_cast<int>(c.id);
  }
}

// An id outside the catalogue gives a fixed text instead of failing, and the argument passed along
// leaves no trace in it.
TEST(MessageCatalogue, UnknownIdsGiveTheInvalidMessage) {
  // The three values are the first id past the end, one far past it, and one below zero, so both
  // bounds are tested. A braced list in a range-for needs a single element type, so MessageCount()
  // has to return int to stand beside -1.
  for (std::int32_t id : {MessageCount(), MessageCount() + 200, -1}) {
    EXPECT_EQ(GetMessageText(static_cast<MessageId>(id), {A::String("x")}), "** INVALID MESSAGE **");
  }
}

TEST(MessageCatalogue, MissingArgumentRendersOutOfRange) {
  // The text has a place for one argument and the call passes none. The marker takes the place of
  // the missing value alone; the quotes and the full stop around it remain.
  EXPECT_EQ(GetMessageText(MessageId::ReadFailed), "Failed to read '<!OOR!>'.");
}

// The help text is long, so only its beginning, one inner passage and its end are pinned in each
// language. The English half runs before the ScopedLocale further down exists.
TEST(MessageCatalogue, HelpTextShapeInBothLanguages) {
  const std::string english = GetMessageText(MessageId::HelpText);
  // Searching backwards from position 0 can match only at position 0, so this tests for a prefix
  // without scanning the whole text. The check ends after "(c) ", leaving whatever follows on that
  // line free to change.
  EXPECT_EQ(english.rfind("glyfbake converter\nCopyright (c) ", 0), 0u);
  // The line between the two passages is not empty but holds eight spaces. An editor that strips
  // trailing blanks from the help text would break this match.
  EXPECT_NE(english.find("\n        target file.\n        \n    Others:\n"), std::string::npos);
  // 31 is the length of the expected ending, so it must change along with that string. The match
  // also shows that the help text ends without a line break.
  EXPECT_EQ(zep::testing::Tail(english, 31), "--help: Display this help file.");

  // Takes effect from here to the end of the test, which is why the English text was fetched
  // first. The language is chosen through LC_ALL here, while the other tests use LANG and
  // LC_MESSAGES.
  ScopedLocale japanese(Env{{"LC_ALL", "ja_JP.UTF-8"}});
  const std::string text = GetMessageText(MessageId::HelpText);
  EXPECT_EQ(text.rfind("glyfbakeコンバータ\nCopyright (c) ", 0), 0u);
  EXPECT_NE(text.find("\n        zep-glyfbake init [config-filename]\n"), std::string::npos);
  EXPECT_NE(text.find("を対象とします．\n        \n    その他:\n"), std::string::npos);
  const std::string ending = "--help: このヘルプを表示します．";
  // size() counts bytes, not characters, and the Japanese ending takes several bytes per character
  // in UTF-8. Taking the length from the string avoids a hand-counted number like the one used for
  // English.
  EXPECT_EQ(zep::testing::Tail(text, ending.size()), ending);
}

// Japanese is chosen only when two conditions hold: the language is Japanese, and the code page is
// one the program accepts for it. Each is looked up separately, so they can come from different
// variables.
TEST(MessageLanguageSelection, JapaneseNeedsTheLanguageAndAJapaneseCapableCodePage) {
  struct Case {
    std::map<std::string, std::string> environment;
    platform::Language expected;
  };
  // The first four rows keep the language and vary the code page: UTF-8 and SJIS are accepted,
  // while eucJP or no code page gives English. The LC_MESSAGES rows separate the two lookups.
  // LC_MESSAGES overrides LANG for the language, but its own suffix does not supply the code page:
  // LANG=C with LC_MESSAGES=ja_JP.UTF-8 stays English, whereas LANG=C.UTF-8 with LC_MESSAGES=ja_JP
  // is Japanese. With no variables set, the result is English.
  const Case cases[] = {
      {{{"LANG", "ja_JP.UTF-8"}}, platform::Language::Japanese},
      {{{"LANG", "ja_JP.SJIS"}}, platform::Language::Japanese},
      {{{"LANG", "ja_JP.eucJP"}}, platform::Language::English},
      {{{"LANG", "ja_JP"}}, platform::Language::English},
      {{{"LANG", "en_US.UTF-8"}}, platform::Language::English},
      {{{"LANG", "ja_JP.UTF-8"}, {"LC_MESSAGES", "C"}}, platform::Language::English},
      {{{"LANG", "C"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, platform::Language::English},  // code page from LANG: none
      {{{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "ja_JP"}}, platform::Language::Japanese},
      {{}, platform::Language::English},
  };
  for (const Case& c : cases) {
    // Created anew for each row and destroyed at the end of the iteration, so the variables of one
    // row do not carry over into the next.
    ScopedLocale language(c.environment);
    EXPECT_EQ(GetMessageLanguage(), c.expected);
  }
}

// Information goes to standard output without a prefix; errors and warnings both go to standard
// error, with "Error: " or "Warning: " in front. The line break comes from the print functions,
// since the catalogue text for Succeeded has none.
TEST(MessagePrinting, ThreeFormsWithExactBytes) {
  // Must exist before the first print call, as it collects the output that the expectations below
  // read back.
  platform::ScopedConsoleCapture console;
  PrintInfo(MessageId::Succeeded);
  PrintError(MessageId::ReadFailed, {A::String("a.txt")});
  PrintWarning(MessageId::UndefinedCharacter, {A::Unsigned(0x41), A::String("A")});
  EXPECT_EQ(console.Output(), "Succeeded.\n");
  EXPECT_EQ(console.Error(),
            "Error: Failed to read 'a.txt'.\n"
            "Warning: Detected undefined character: U+0041(A)\n");
  // The combined text keeps the order of the calls across both streams, which the two separate
  // captures cannot show.
  EXPECT_EQ(console.Combined(),
            "Succeeded.\nError: Failed to read 'a.txt'.\nWarning: Detected undefined character: U+0041(A)\n");
}

// A NUL byte inside an argument ends the whole message, not just that argument: everything the
// catalogue text has after it is dropped too. The closing line break is still written.
TEST(MessagePrinting, TextEndsAtANulByteOfAnArgument) {
  platform::ScopedConsoleCapture console;
  // The explicit length 7 covers a, the NUL and the five characters of b.txt. Built from the
  // literal alone, the string would stop at the NUL and hold only "a", and the test would no
  // longer exercise the cut.
  const FormatArgumentList cut = {A::String(std::string("a\0b.txt", 7))};
  PrintInfo(MessageId::ConfigFileCreated, cut);
  PrintError(MessageId::ReadFailed, cut);
  // The uncut message has a second line asking the user to edit the file; it follows the argument,
  // so it disappears with the rest.
  EXPECT_EQ(console.Output(), "A configuration file will be created: a\n");
  // The "Error: " prefix comes before the argument and survives, while the closing quote and full
  // stop after it are lost.
  EXPECT_EQ(console.Error(), "Error: Failed to read 'a\n");
}

}  // namespace
}  // namespace zep
