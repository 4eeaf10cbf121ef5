/*
 * Turns a message id and its arguments into text in English or Japanese and prints it.
 * FormatTextOf picks the format text from one table, FormatMessage fills in the arguments, and
 * GetMessageText converts the result when the console takes Shift_JIS. The print functions go
 * through GetMessageText, cut the text at a NUL and add the line break. The language is shared by
 * the whole program: it is English until SelectMessageLanguage is called, so that call has to come
 * before the first message meant for the user's language. The console's encoding, by contrast, is
 * asked again for each text.
 */
#include "messages/message_catalogue.h"

#include <cstring>

#include "messages/shift_jis.h"
#include "platform/console.h"
#include "platform/locale.h"

namespace zep {
namespace {

// The raw string keeps its line breaks and spaces as they stand, so the indentation here is the
// indentation the user sees. It passes through FormatMessage like the other texts, where braces
// mark placeholders, so a brace added here would not be plain text; the square brackets are. The
// text stops without a line break because the print functions add one. A closing parenthesis
// followed directly by a double quote would end the string early.
constexpr const char* kEnglishHelpText = R"(glyfbake converter
Copyright (c) 2026 The zep-glyfbake Authors

Usage:

    First time only:
        $ zep-glyfbake init [config-filename]

        A new configuration file is created with the name specified
        in [config-filename].
        If the filename is not specified, 'glyfbake.config' will be created.
        Open the file and edit it according to the comments.

    After editing the configuration file:
        $ zep-glyfbake [config-filename]

        The configuration file will be read and converted.
        If the filename is not specified, 'glyfbake.config' is used as the
        target file.
        
    Others:
        -v or --version: Display the version information and exit.
        --help: Display this help file.)";
// Written in UTF-8 like the other Japanese texts, since GetMessageText converts from UTF-8. Its
// characters have to exist in Shift_JIS as well: one that does not would make the conversion of
// the whole text fail on such a console, and the user would get the English help instead. Commands
// and the default file name have to be changed in both help texts together, as nothing compares
// them.
constexpr const char* kJapaneseHelpText = R"(glyfbakeコンバータ
Copyright (c) 2026 The zep-glyfbake Authors

使用方法:

    初回のみ:
        zep-glyfbake init [config-filename]

        [config-filename]で指定した名前の設定ファイルが生成されます．
        ファイル名を省略した場合は'glyfbake.config'が生成されます．
        ファイルを開いてコメントに従い設定を記述してください．

    設定ファイル編集後:
        zep-glyfbake [config-filename]

        設定ファイルを読み込んで変換を行います．
        ファイル名を省略した場合は'glyfbake.config'を対象とします．
        
    その他:
        -v or --version: バージョン情報を表示して終了します．
        --help: このヘルプを表示します．)";

// Ties the two texts of a message to its id. The texts are pointers to string literals, which live
// as long as the program, so FormatTextOf can hand them out without copying and nothing has to
// free them.
struct CatalogueEntry {
  // Not needed to find the entry, which goes by position. It is there to be compared with the
  // position while compiling, which EveryIdAtItsIndex does.
  MessageId id;
  // Serves in two roles: the text for users who do not get Japanese, and the fallback in
  // GetMessageText when a text cannot be converted. It therefore has to make sense with the same
  // list of arguments as the Japanese one.
  const char* english;
  // Where the word order differs, placeholders carry the argument's number, counted from 0. With
  // the arguments 3, 512 and 256, RunSummaryPages reads "3 pages of 512x256" in English, while the
  // Japanese text takes arguments 1 and 2 first and argument 0 after them. Plain {} placeholders
  // take the arguments in turn, so they fit only a text that names them in the order they are
  // passed.
  const char* japanese;
};

// Indexed by MessageId; both languages use the same placeholders in the same order.
constexpr CatalogueEntry kCatalogue[] = {
    {MessageId::CollectingCharacterData, "Collecting character data...", "文字情報を収集中..."},
    {MessageId::ConfigFileCreated,
     "A configuration file will be created: {}\nPlease open the configuration file and edit it.",
     "新規作成: {}\n設定ファイルを開いて編集してください．"},
    {MessageId::InvalidCharacterCode, "Detected invalid character code: U+{f0>4X}",
     "不正な文字コードを検出しました: U+{f0>4X}"},
    {MessageId::CharacterOverPalletSize, "Detected a character over the pallet size: U+{X}: width {}: height {}",
     "パレットサイズに収まらない文字を検出しました: U+{X}: width {}: height {}"},
    {MessageId::UndefinedCharacter, "Detected undefined character: U+{f0>4X}({})",
     "未定義の文字を検出しました: U+{f0>4X}({})"},
    {MessageId::ConvertFailed, "Failed to convert.", "コンバートに失敗しました．"},
    {MessageId::CreateFailed, "Failed to create '{}'.", "'{}'の生成に失敗しました．"},
    {MessageId::FreeTypeInitFailed, "Failed to initialize FreeType.", "FreeTypeの初期化に失敗しました．"},
    {MessageId::ReadFailed, "Failed to read '{}'.", "'{}'の読み込みに失敗しました．"},
    {MessageId::SaveTextureFailed, "Failed to save texture: {}", "テクスチャの保存に失敗しました: {}"},
    {MessageId::GeneratingTextures, "Generating textures...", "テクスチャを生成中..."},
    {MessageId::UsageHint, "Type 'zep-glyfbake --help' for usage.",
     "使用方法を知りたい場合は 'zep-glyfbake --help' と入力してください．"},
    {MessageId::HelpText, kEnglishHelpText, kJapaneseHelpText},
    {MessageId::IgnoredArguments, "Ignored arguments after '{}'.", "'{}'以降の引数は無視されました．"},
    {MessageId::InvalidAlignmentSize, "The alignment size is incorrect: {}",
     "アライメントサイズが正しくありません: {}"},
    {MessageId::FontPathNotSpecified, "'FontPath' is not specified.", "'FontPath'が未指定です．"},
    {MessageId::InputTextNotSpecified, "Input text is not specified.", "入力テキストが未指定です．"},
    {MessageId::OutputtingMetrics, "Outputting metrics data...", "メトリクスデータを出力中..."},
    {MessageId::Succeeded, "Succeeded.", "成功．"},
    {MessageId::UnsupportedPixelMode, "Unsupported pixel mode: {}", "未対応のピクセルモード: {}"},
    {MessageId::InvalidSettingValue, "'{}' cannot be '{}': use one of {}.",
     "'{}'に'{}'は指定できません．{}のいずれかを指定してください．"},
    {MessageId::SettingOutOfRange, "'{}' must be a whole number from {} to {}: {}",
     "'{}'には{}から{}までの整数を指定してください: {}"},
    {MessageId::OutOfMemory, "Out of memory.", "メモリが不足しています．"},
    {MessageId::TextureProgress, "Generating textures: {} of {} pages ({} characters)",
     "テクスチャを生成中: {}/{}ページ（{}文字）"},
    {MessageId::DependencyPathUnwritable, "A dependency file cannot name '{}': the path holds a line break.",
     "'{}'は改行を含むため，依存ファイルに書けません．"},
    {MessageId::PreviewNotText, "'{}' is no text: an undecodable character or a NUL on line {} (byte {}).",
     "'{}'はテキストではありません: {}行目（{}バイト目）に読めない文字かNULがあります．"},
    {MessageId::PreviewTooLarge,
     "The preview of '{}' would be too large from line {} on: at most {} pixels a side and {} pixels in all.",
     "'{}'のプレビューは{}行目から大きすぎます: 一辺{}ピクセル，全体で{}ピクセルまでです．"},
    {MessageId::PreviewCharacterMissing, "The preview text holds a character the bake lacks: U+{f0>4X}({})",
     "プレビューの文字がベイクにありません: U+{f0>4X}({})"},
    {MessageId::GlyphLeftOut, "Failed to render U+{f0>4X}({}): the character is left out.",
     "U+{f0>4X}({})を描画できませんでした．この文字は出力しません．"},
    {MessageId::NoCharacterRendered,
     "No character of '{}' could be rendered at size {}: its glyph data may be damaged.",
     "'{}'の文字をサイズ{}で1つも描画できませんでした．グリフデータが破損している可能性があります．"},
    {MessageId::FontSizeOutOfRange, "'FontSize' cannot be {}: use a size from {} to {} pixels.",
     "'FontSize'に{}は指定できません．{}から{}までのピクセル数を指定してください．"},
    {MessageId::FontSizeNotInFont, "'FontSize' cannot be {}: the bitmap font '{}' comes in these sizes only: {}",
     "'FontSize'に{}は指定できません．ビットマップフォント'{}'で使えるサイズは{}のみです．"},
    {MessageId::UnknownKeyNearKnownOne, "Unknown key '{}' is ignored: did you mean '{}'?",
     "不明なキー'{}'は無視されます．'{}'の誤りではありませんか？"},
    {MessageId::NumberValueIgnored, "'{}' takes a number, not '{}': the default {} is used.",
     "'{}'には数値を指定してください．'{}'は数値ではないため，既定値{}を使用します．"},
    {MessageId::FlagValueIgnored, "'{}' takes Yes or No, not '{}': the default {} is used.",
     "'{}'にはYesかNoを指定してください．'{}'は使えないため，既定値{}を使用します．"},
    {MessageId::ValueWithComment,
     "'{}' cannot be '{}', so the default {} is used: a '#' after a value does not start a comment.",
     "'{}'に'{}'は指定できないため，既定値{}を使用します．値の後の'#'はコメントになりません．"},
    {MessageId::InvalidCharacterRange,
     "'CharacterRanges' holds '{}': write U+XXXX or U+XXXX-U+YYYY, the first no greater than the last, up to "
     "U+10FFFF, separated by commas.",
     "'CharacterRanges'の'{}'は使えません．U+XXXXかU+XXXX-U+YYYYの形で，U+10FFFFまでを小さい順に，"
     "コンマで区切って指定してください．"},
    {MessageId::UndefinedCharacterOnce,
     "Detected undefined character: U+{f0>4X}({}), first in '{}' at line {}, occurrences: {}",
     "未定義の文字を検出しました: U+{f0>4X}({})，最初は'{}'の{}行目，全部で{}回"},
    {MessageId::MissingCharactersFailed, "Characters no font has: {}; nothing is written (MissingCharacters = Fail).",
     "どのフォントにもない文字が{}個あるため，何も出力しません（MissingCharacters = Fail）．"},
    {MessageId::BMFontTooManyPages,
     "A binary BMFont file holds at most {} pages, and this bake needs {}: choose larger pages, or BMFontFormat "
     "Text or XML.",
     "バイナリ形式のBMFontファイルに入るページは{}枚までですが，この変換には{}枚必要です．"
     "ページを大きくするか，BMFontFormatにTextかXMLを指定してください．"},
    {MessageId::BMFontPageNameLengths,
     "A binary BMFont file needs page file names of one length, and '{}' is longer than '{}': choose larger pages, "
     "so that 100 or fewer are needed, or BMFontFormat Text or XML.",
     "バイナリ形式のBMFontファイルではページのファイル名がすべて同じ長さでなければなりませんが，"
     "'{}'は'{}'より長くなります．"
     "ページが100枚以下で収まる大きさにするか，BMFontFormatにTextかXMLを指定してください．"},
    {MessageId::BMFontValueOutOfRange,
     "A binary BMFont file cannot hold {} = {}: the field holds {} to {}. Use BMFontFormat Text or XML.",
     "バイナリ形式のBMFontファイルには{} = {}を格納できません（{}から{}まで）．"
     "BMFontFormatにTextかXMLを指定してください．"},
    {MessageId::BMFontPageNameUnfit,
     "A BMFont {} file cannot carry the page file name '{}': for BMFont files, NamePrefix must be UTF-8 without "
     "control characters, and without '\"' or '=' in the Text form.",
     "BMFontの{}形式のファイルにはページのファイル名'{}'を書き込めません．"
     "BMFontファイルを出力するときは，NamePrefixを制御文字を含まないUTF-8とし，"
     "Text形式では'\"'と'='も使わないでください．"},
    {MessageId::KerningIncomplete,
     "The font kerns too many pairs of these characters: pairs beginning with the characters of the highest codes are "
     "left out of the kerning.",
     "カーニングする文字の組が多すぎるため，コードの大きい文字から始まる組をカーニングから除きました．"},
    {MessageId::DependencyPathMisread,
     "A dependency file cannot name '{}': Make would misread the '{}' in it. Rename the file or the folder.",
     "'{}'は依存ファイルに書けません．Makeがこのパスの'{}'を読み違えるためです．"
     "ファイルかフォルダの名前を変えてください．"},
    {MessageId::TextValueWithComment,
     "'{}' is '{}' as written: a '#' after a value does not start a comment. Move the comment to a line of its "
     "own, or quote the value to keep the '#'.",
     "'{}'の値は書かれたとおり'{}'になります．値の後の'#'はコメントになりません．コメントは別の行に書いてください．"
     "'#'を値に含める場合は値を引用符で囲んでください．"},
    {MessageId::QuotedValueIgnored,
     "'{}' cannot be \"{}\" in quotes, so the default {} is used: write the value without the quotes.",
     "'{}'に引用符で囲んだ\"{}\"は指定できないため，既定値{}を使用します．値を引用符で囲まずに指定してください．"},
    {MessageId::HintingMended,
     "U+{f0>4X}({}) has no pixels with the font's hinting at this size: it is drawn with light hinting.",
     "U+{f0>4X}({})はこのサイズではフォントのヒンティングで画素が消えるため，ライトヒンティングで描画します．"},
    {MessageId::FaceIndexOutOfRange, "'{}' has {} face(s), numbered from 0: there is no face {}.",
     "'{}'のフェイスは{}個（0から番号付け）で，フェイス{}はありません．"},
    {MessageId::InvalidCharacterCodeAt, "Detected invalid character code: U+{f0>4X} in '{}', line {}",
     "不正な文字コードを検出しました: U+{f0>4X}（'{}'の{}行目）"},
    {MessageId::FontNotFoundInDirectories,
     "No such file was found in the current directory, nor in {} (subfolders included for a plain file name), nor "
     "among the family names of the installed fonts.",
     "カレントディレクトリ，{}（ファイル名だけのときはサブフォルダも），インストール済みフォントのファミリー名の"
     "どれにも見つかりませんでした．"},
    {MessageId::FontNotFoundAbsolute,
     "No file is at this absolute path, and no installed font has it as its family name.",
     "この絶対パスにファイルがなく，これをファミリー名とするインストール済みフォントもありません．"},
    {MessageId::FontNameCaseDiffers, "'{}' is there: a file name must match in letter case too.",
     "'{}'ならあります．ファイル名は大文字と小文字まで一致させてください．"},
    {MessageId::FontNotOpenable, "The file '{}' was found, but it is not a font FreeType can open.",
     "ファイル'{}'は見つかりましたが，FreeTypeで開けるフォントではありません．"},
    {MessageId::PathIsDirectory, "'{}' is a directory, not a file.", "'{}'はファイルではなくディレクトリです．"},
    {MessageId::OptionsListedByHelp, "'{}' is no option: 'zep-glyfbake --help' lists the options.",
     "'{}'というオプションはありません．オプションの一覧は'zep-glyfbake --help'で表示できます．"},
    {MessageId::DefaultConfigMissing, "No '{}' is in the current directory: 'zep-glyfbake init' writes one to edit.",
     "カレントディレクトリに'{}'がありません．'zep-glyfbake init'で作成して編集してください．"},
    {MessageId::SystemReason, "The system says: {}.", "システムからの理由: {}．"},
    {MessageId::OutputFailed, "Failed to write '{}': {}.", "'{}'の書き込みに失敗しました: {}．"},
    {MessageId::EarlierPublishingUndone,
     "An earlier run was stopped while it moved its outputs into place (its journal is in '{}'): what it had "
     "replaced is put back first.",
     "以前の実行が出力ファイルの配置の途中で止まっていました（記録: '{}'）．先にその実行が置き換えたファイルを元に戻し"
     "ます．"},
    {MessageId::DependencyFileClash,
     "'DependencyFile' names '{}', which this run also reads or writes: choose another path; nothing is written.",
     "'DependencyFile'に指定された'{}'は，この実行が読み込むか書き出すファイルです．別のパスを指定してください．"
     "何も出力していません．"},
    {MessageId::ObsoleteNotRemoved, "Failed to remove '{}', which an earlier bake wrote: {}; nothing is changed.",
     "以前の出力'{}'を削除できませんでした: {}．何も変更していません．"},
    {MessageId::KerningBudgetReached,
     "The font's kern feature applies {} lookups to each pair, too many to measure every pair of these characters: "
     "pairs beginning with the characters of the highest codes are left out of the kerning.",
     "フォントのkern機能は文字の組ごとに{}個のルックアップを適用するため，すべての組を測ることはできません．"
     "コードの大きい文字から始まる組をカーニングから除きました．"},
    {MessageId::PreviewTooMuchDrawing,
     "The preview of '{}' piles up too many glyphs: drawing them would cover its {} by {} pixel canvas more than "
     "{} times over. Characters without advance, such as combining marks, pile up in one place; shorten such runs.",
     "'{}'のプレビューは文字を重ねすぎています．描くと{}×{}ピクセルの画像を{}回より多く塗り重ねることになります．"
     "結合文字など送り幅のない文字は一か所に積み重なるので，その並びを短くしてください．"},
    {MessageId::DistanceFieldBinaryBMFont,
     "'BMFontFormat' cannot be 'Binary' with 'DistanceField = SDF': the binary form has no field that tells an engine "
     "the pages hold a distance field. Use Text, XML or JSON.",
     "'DistanceField = SDF'では'BMFontFormat'に'Binary'は指定できません．バイナリ形式にはページが距離場であることを"
     "エンジンに伝える項目がないためです．Text，XML，JSONのいずれかを指定してください．"},
    {MessageId::SettingNumberOrList, "'{}' must be one whole number or {} separated by commas, each from {} to {}: {}",
     "'{}'には整数を1個，またはコンマで区切って{}個指定してください（それぞれ{}から{}まで）: {}"},
    {MessageId::SettingNumberList, "'{}' must be {} whole numbers separated by commas, each from {} to {}: {}",
     "'{}'にはコンマで区切った{}個の整数を指定してください（それぞれ{}から{}まで）: {}"},
    {MessageId::SettingQuarterPixels, "'{}' must be a number of pixels from {} to {} in steps of 0.25: {}",
     "'{}'には{}から{}までのピクセル数を0.25刻みで指定してください: {}"},
    {MessageId::ShadowNeedsBakedLayout,
     "EffectLayout = Channels holds only the glyph and its outline, so a shadow cannot be baked into it: use "
     "EffectLayout = Baked, or leave out ShadowOffset.",
     "EffectLayout = Channelsには文字と縁取りしか入らないため，影は焼き込めません．"
     "EffectLayout = Bakedを指定するか，ShadowOffsetを外してください．"},
    {MessageId::EffectWithDistanceField,
     "'{}' cannot be used with 'DistanceField = SDF': engines draw outlines and shadows from the distance field at "
     "run time. Leave the key out, or bake without a distance field.",
     "'DistanceField = SDF'では'{}'は使用できません．縁取りや影は，エンジンが実行時に距離場から描くためです．"
     "このキーを外すか，距離場なしで出力してください．"},
    {MessageId::TextFileBytesSkipped,
     "Skipped {2} byte(s) of '{0}' that are not {4} text, the first on line {1} (0x{3:f0>2X}); the rest of the "
     "file was read.",
     "'{0}'で{4}として読めないバイトを{2}個読み飛ばしました（最初は{1}行目の0x{3:f0>2X}）．ファイルの残りは"
     "読み込みました．"},
    {MessageId::TextFileReadsAsShiftJis,
     "'{}' reads as Shift_JIS without an error: 'TextEncoding = Shift_JIS' reads it so.",
     "'{}'はShift_JISとしてなら誤りなく読めます．'TextEncoding = Shift_JIS'と設定するとShift_JISとして"
     "読み込みます．"},
    {MessageId::ConfigFileExists,
     "'{}' already exists and differs from the template, so it is left as it is. Remove it, or give another "
     "file name.",
     "'{}'はすでにあり，ひな形と内容が異なるため，そのままにしました．削除するか，別のファイル名を指定して"
     "ください．"},
    {MessageId::FontconfigFileNotRegular,
     "FONTCONFIG_FILE names '{}', which is not a regular file: fontconfig is not started, so no font is looked up "
     "by its family name.",
     "FONTCONFIG_FILEが指す'{}'は通常のファイルではないため，fontconfigを起動しません．ファミリー名による"
     "フォントの検索は行いません．"},
    {MessageId::FontconfigFileTooLarge,
     "FONTCONFIG_FILE names '{}', which is larger than {} bytes: fontconfig is not started, so no font is looked "
     "up by its family name.",
     "FONTCONFIG_FILEが指す'{}'は{}バイトより大きいため，fontconfigを起動しません．ファミリー名による"
     "フォントの検索は行いません．"},
    {MessageId::FontSizeBeyondFreeType,
     "'{}' cannot be baked at FontSize = {}: its metrics at that size are beyond what FreeType can compute and "
     "would come out as wrong numbers. Use a FontSize of at most {}.",
     "'{}'はFontSize = {}では出力できません．この大きさではメトリクスがFreeTypeの計算できる範囲を超え，"
     "誤った値になります．FontSizeを{}以下にしてください．"},
    {MessageId::BakeExceedsMemory,
     "Drawing the pages would need about {} MiB of memory, more than the {} MiB this process may use: pages of up "
     "to {} by {} pixels at 4 bytes a pixel, {} drawn at a time, with the largest glyph's buffers. Make it smaller "
     "with Threads (fewer pages at a time), MaxPageSize or PalletWidth and PalletHeight (smaller pages), or "
     "FontSize.",
     "ページの描画には約{0} MiBのメモリが必要で，このプロセスが使える{1} MiBを超えます（最大{2}×{3}ピクセル，"
     "1ピクセル4バイトのページを同時に{4}枚描き，最大のグリフ用のバッファも要ります）．Threads（同時に描く"
     "ページ数），MaxPageSizeまたはPalletWidthとPalletHeight（ページの大きさ），FontSizeを小さくしてください．"},
    {MessageId::OutputFolderMissing,
     "The folder '{}' does not exist: 'OutputPath' must name a folder that exists, as the tool does not make one.",
     "フォルダ'{}'がありません．このツールはフォルダを作成しないため，'OutputPath'には既にあるフォルダを"
     "指定してください．"},
    {MessageId::PageImageTooLarge,
     "A page of {} by {} pixels is too large to draw: a page's image (4 bytes a pixel) must stay below 4 GiB. "
     "Make PalletWidth or PalletHeight smaller.",
     "{}×{}ピクセルのページは大きすぎて描けません．ページの画像（1ピクセル4バイト）は4 GiB未満でなければなりません．"
     "PalletWidthかPalletHeightを小さくしてください．"},
    {MessageId::ConfigLineNoEquals,
     "The line has no '=': a setting is written as 'Key = value', a section as '[Name]'.",
     "この行には'='がありません．設定は'キー = 値'，セクションは'[名前]'の形で書いてください．"},
    {MessageId::ConfigLineUnclosedQuote,
     "A '\"' starts a quoted value that the line does not close: end the value with a second '\"' on the same line.",
     "'\"'で始まる値がこの行の中で閉じられていません．同じ行の値の終わりにもう一つ'\"'を書いてください．"},
    {MessageId::ConfigLineUnclosedBracket, "A '[' starts a section name that the line does not close with ']'.",
     "'['で始まるセクション名がこの行の中で']'で閉じられていません．"},
    {MessageId::ConfigLineValueNeedsQuotes,
     "The value of '{}' is cut short by a '=' in it or a '[' at its start: put the whole value in double quotes, "
     "as in {}",
     "'{}'の値が，途中の'='か先頭の'['で切れてしまいます．値全体を二重引用符で囲んでください．例: {}"},
    {MessageId::ConfigLineBadNumber,
     "'{}' starts like a number but cannot be read as one (it has no digits, or is beyond what a number holds: "
     "whole numbers go from -2147483648 to 2147483647). Put it in double quotes to keep it as text.",
     "'{}'は数値のように始まりますが，数値として読めません（数字がないか，扱える範囲を超えています．"
     "整数は-2147483648から2147483647まで）．文字列として扱うには二重引用符で囲んでください．"},
    {MessageId::ConfigLineNotKeyValue,
     "The line is neither 'Key = value' nor a section '[Name]': write a key, then '=', then one value.",
     "この行は'キー = 値'の形でもセクション'[名前]'でもありません．キー，'='，値を一つずつこの順に書いてください．"},
    {MessageId::AllowedValues, "'{}' takes one of: {}.", "'{}'に指定できる値: {}．"},
    {MessageId::TextFilesSeparator, "'TextFiles' separates its files with ':', not ',': write TextFiles = {}",
     "'TextFiles'ではファイルを','ではなく':'で区切ります．次のように書いてください: TextFiles = {}"},
    {MessageId::FontStyleNotFound, "The face found for '{}' is '{}', not the style asked for: that face is baked.",
     "'{}'で見つかったフェイスは指定されたスタイルではなく'{}'です．このフェイスで出力します．"},
    {MessageId::FontFamiliesClose, "Installed families with a close name: {}.",
     "名前の近いインストール済みファミリー: {}．"},
    {MessageId::JournalRefused,
     "The lock file '{}' holds the journal of an unfinished run that this run does not act on: it belongs to another "
     "user, or it names files that are not this bake's outputs or its temporary files beside them. Nothing is "
     "changed, and the lock file is left as it is. Check who made it; if no run of yours was stopped while it moved "
     "its outputs into place, remove it and run again.",
     "ロックファイル'{}'には途中で止まった実行の記録がありますが，ほかのユーザーのものか，この出力やその一時ファイル"
     "以外のファイルを指しているため，その記録には従いません．何も変更せず，ロックファイルもそのままにしています．"
     "誰が作ったものか確認し，出力の配置中に止まった実行に心当たりがなければ，ロックファイルを削除してからもう一度"
     "実行してください．"},
    {MessageId::EarlierFilesNotFound,
     "Could not look for the files of an earlier bake that this one replaces, in '{}': {}; nothing is changed.",
     "'{}'で，この出力が置き換える以前の出力を探せませんでした: {}．何も変更していません．"},
    {MessageId::ColourFontWithStyle,
     "'{}' holds colour glyphs, which cannot be baked as distance fields, one bit a pixel, or in EffectLayout = "
     "Channels: a field or a channel holds no colour. Bake the colour font on its own without those keys, or leave "
     "it out.",
     "'{}'にはカラーグリフが含まれています．距離場や各チャンネルには色を入れられないため，カラーグリフは距離場，"
     "1ビット，EffectLayout = Channelsでは出力できません．カラーフォントはこれらのキーなしで別に出力するか，"
     "指定から外してください．"},
    {MessageId::ColourLayersOutsideFont,
     "The colour layers (COLR) of glyph {1} of '{0}' name a glyph or a colour the font does not have: the font is "
     "damaged.",
     "'{0}'のグリフ{1}"
     "のカラーレイヤー（COLR）が，フォントにないグリフまたは色を指しています．フォントが壊れています．"},
    {MessageId::ColourGlyphsWithoutColour,
     "Colour glyphs drawn from their outlines, without colour (gradients or SVG, which are not drawn in colour): {}",
     "グラデーションまたはSVGのカラーグリフ{}個は色付きで描けないため，色なしで輪郭から描きました．"},
    {MessageId::BMFontOnePageSize,
     "A BMFont file states one page size for all its pages, so '{}' does not make the last page smaller: every page "
     "is {} x {}.",
     "BMFontファイルには全ページ共通の大きさしか書けないため，'{}'があっても最後のページを小さくしません．"
     "すべてのページを{}×{}にします．"},
    {MessageId::PremultipliedAlphaNotCoverage,
     "'AlphaMode = Premultiplied' cannot be used with '{}': there the pages' alpha is not the coverage of their "
     "colour, so multiplying by it would spoil them. Leave AlphaMode out, or bake without that key.",
     "'{}'では'AlphaMode = Premultiplied'は使用できません．この場合のページのアルファは色の被覆率ではなく，"
     "掛け合わせるとページが壊れるためです．AlphaModeを外すか，そのキーなしで出力してください．"},
    {MessageId::MipmapPageSize,
     "'MipmapLevels = {}' needs PalletWidth and PalletHeight to be multiples of {}, and the pages are {} x {}: "
     "choose a page size of such multiples, or fewer levels.",
     "'MipmapLevels = {}'ではPalletWidthとPalletHeightが{}の倍数でなければなりませんが，ページは{}×{}です．"
     "その倍数のページサイズにするか，レベル数を減らしてください．"},
    {MessageId::DistanceFieldTypeBinaryBMFont,
     "'BMFontFormat' cannot be 'Binary' with 'DistanceField = {}': the binary form has no field that tells an engine "
     "the pages hold a distance field. Use Text, XML or JSON.",
     "'DistanceField = {}'では'BMFontFormat'に'Binary'は指定できません．バイナリ形式にはページが距離場であることを"
     "エンジンに伝える項目がないためです．Text，XML，JSONのいずれかを指定してください．"},
    {MessageId::EffectWithDistanceFieldType,
     "'{}' cannot be used with 'DistanceField = {}': engines draw outlines and shadows from the distance field at "
     "run time. Leave the key out, or bake without a distance field.",
     "'DistanceField = {1}'では'{0}'は使用できません．縁取りや影は，エンジンが実行時に距離場から描くためです．"
     "このキーを外すか，距離場なしで出力してください．"},
    {MessageId::RunSummary, "{0} characters on {1}, written to {2} in {3.2} s.",
     "{0}文字，{1}を{2}に書き出しました（{3.2}秒）．"},
    {MessageId::RunSummaryPages, "{0} pages of {1}x{2}", "{1}x{2}のページ{0}枚"},
    {MessageId::RunSummaryOnePage, "{0} page of {1}x{2}", "{1}x{2}のページ{0}枚"},
    {MessageId::RunSummaryMorePages, " and {0} of {1}x{2}", "と{1}x{2}のページ{0}枚"},
    {MessageId::AtlasJsonOnePage,
     "AtlasJSON = Yes writes the layout of one atlas, but the bake fills {} pages. Let it fit one page: "
     "PageSize = FitSquare (with a MaxPageSize that holds it), or a larger PalletWidth and PalletHeight.",
     "AtlasJSON = Yesは1枚のアトラスの配置を書き出しますが，この出力は{}ページになります．"
     "PageSize = FitSquare（全体が収まるMaxPageSizeと共に）か，より大きなPalletWidthとPalletHeightを指定して"
     "1ページに収めてください．"},
    {MessageId::AtlasJsonSeparateColourPages,
     "ColorGlyphPages = Separate puts the colour glyphs on pages of their own, so this bake cannot fit one page: "
     "leave ColorGlyphPages out (Shared) for one atlas.",
     "ColorGlyphPages = Separateはカラーグリフを専用のページに置くため，この出力は1ページに収まりません．"
     "1枚のアトラスにするにはColorGlyphPagesを外して（Shared）ください．"},
    {MessageId::OutlineFieldOfBitmapFont,
     "'{0}' has bitmap glyphs only, no outlines, and 'DistanceField = {1}' is computed from the outlines: its glyphs "
     "would be baked empty. Use DistanceField = SDF, which is drawn from the bitmaps, or a font with outlines.",
     "'{0}'にはビットマップのグリフしかなく，アウトラインがありません．'DistanceField = {1}'はアウトラインから"
     "計算するため，グリフが空になります．ビットマップから描くDistanceField = SDFを使うか，アウトラインのある"
     "フォントを指定してください．"},
    {MessageId::MipmapPagesHoldNoCell,
     "'MipmapLevels = {0}' puts every cell on a grid of {1} pixels, a grid square away from the page edges, so pages "
     "of {2} x {3} hold no glyph: give the pages sides of {4} pixels at least, or use fewer levels.",
     "'MipmapLevels = {0}'では各セルを{1}ピクセルの格子に置き，ページの端から1マス離すため，{2}×{3}のページには"
     "グリフが入りません．ページの辺を{4}ピクセル以上にするか，レベル数を減らしてください．"},
};
// Taken from the table itself, so a new entry needs no count kept by hand. It is signed like the
// casts of MessageId it is compared with, which lets IsKnown test for values below 0 too.
constexpr std::int32_t kMessageCount = sizeof kCatalogue / sizeof kCatalogue[0];

// Looking a message up by its id needs every entry at the index of its id.
constexpr bool EveryIdAtItsIndex() {
  // Walks the table and stops at the first entry out of place. If the entries of ids 3 and 4 were
  // swapped, kCatalogue[3].id would be 4, the comparison at i = 3 would fail and the result would
  // be false. An entry left out in the middle shows up the same way, because the one after it sits
  // a place too early.
  for (std::int32_t i = 0; i < kMessageCount; ++i) {
    if (static_cast<std::int32_t>(kCatalogue[i].id) != i) return false;
  }
  return true;
}
// Evaluated while compiling, so a misplaced entry stops the build instead of printing the wrong
// message. It checks entries, not ids: an id declared after the last entry's has nothing to be
// compared with here and is caught at run time by IsKnown. A new id and its entry therefore belong
// at the same position in the enumeration and in the table.
static_assert(EveryIdAtItsIndex());
// Stands in for the text of an id outside the table. It holds no placeholder, so it reads the same
// whatever arguments came with the id, and it is plain ASCII, so it has the same bytes in UTF-8
// and Shift_JIS.
constexpr const char* kInvalidMessage = "** INVALID MESSAGE **";

// Written by SelectMessageLanguage and read by the text functions that follow the user's language.
// It is a plain variable without a lock, so the language has to be chosen before other threads
// start to ask for messages; a write during a read in another thread would be a data race.
platform::Language g_language = platform::Language::English;

bool IsKnown(MessageId id) {
  // Both ends are tested because an enumeration can be cast from an integer. With n entries the
  // known ids are 0 to n - 1; -1 and n are refused before either is used as an index.
  return static_cast<std::int32_t>(id) >= 0 && static_cast<std::int32_t>(id) < kMessageCount;
}

// The language is a parameter, not read from g_language, so that English can be asked for while
// Japanese is selected. The result is not null, and it points to a literal the caller must not
// free. The text still has its placeholders; FormatMessage fills them.
const char* FormatTextOf(MessageId id, platform::Language language) {
  if (!IsKnown(id)) return kInvalidMessage;
  const CatalogueEntry& entry = kCatalogue[static_cast<std::int32_t>(id)];
  return language == platform::Language::Japanese ? entry.japanese : entry.english;
}

// Messages are printed as C strings: a text ends at its first NUL byte.
std::string UpToNul(std::string text) {
  // c_str() ends with a NUL of its own, so strlen finds an end within the string and resize can
  // only shorten it. The five bytes "ab", NUL, "cd" become "ab"; text without a NUL keeps its full
  // length. The format texts are C strings and cannot bring a NUL in, but an argument may.
  text.resize(std::strlen(text.c_str()));
  return text;
}

void PrintWithPrefix(const char* prefix, MessageId id, const FormatArgumentList& arguments) {
  // The order matters. The message is cut at its NUL first and the line break is added after, so a
  // NUL in an argument cannot swallow the line break and run two messages into one line. Prefix
  // and line break skip the Shift_JIS conversion, which works for ASCII characters with the same
  // bytes in both encodings; a prefix with other characters would have to be converted along with
  // the message.
  platform::WriteStandardError(prefix + UpToNul(GetMessageText(id, arguments)) + "\n");
}

}  // namespace

// Ids from 0 up to one less than this have a text, which lets a caller walk through all messages.
std::int32_t MessageCount() { return kMessageCount; }

// Asks for the user's language and the console's encoding and stores the outcome in g_language.
// Calling it again asks both anew and replaces the earlier choice; texts already made are not
// touched.
void SelectMessageLanguage() {
  // Japanese only where the console can show it.
  const platform::ConsoleEncoding encoding = platform::CurrentConsoleEncoding();
  // These are the two encodings the texts can be delivered in: UTF-8, in which they are stored,
  // and Shift_JIS, the one conversion GetMessageText does. Another console would receive bytes it
  // may read as different characters, so Japanese is ruled out there. Adding an encoding here
  // needs a matching conversion in GetMessageText.
  const bool showsJapanese =
      encoding == platform::ConsoleEncoding::Utf8 || encoding == platform::ConsoleEncoding::ShiftJis;
  // A Japanese user on a console with another encoding gets English, and so does a user of another
  // language on a Shift_JIS console. In the second case GetMessageText still converts, since it
  // looks at the encoding and not at the language.
  g_language = platform::UserLanguage() == platform::Language::Japanese && showsJapanese ? platform::Language::Japanese
                                                                                         : platform::Language::English;
}

platform::Language GetMessageLanguage() { return g_language; }

// Ignores the selected language and leaves out the console conversion, so the result depends on
// neither setting. GetMessageText uses it as its last resort, which is why it must not be built on
// GetMessageText: the two could then call each other without end.
std::string GetEnglishMessageText(MessageId id, const FormatArgumentList& arguments) {
  return FormatMessage(FormatTextOf(id, platform::Language::English), arguments);
}

// Follows the selected language but stays in the encoding of the catalogue, UTF-8. GetMessageText
// starts from it, and the conversion takes place there, once. Written directly to a Shift_JIS
// console, this text would show wrong characters where it holds Japanese.
std::string GetUnconvertedMessageText(MessageId id, const FormatArgumentList& arguments) {
  return FormatMessage(FormatTextOf(id, g_language), arguments);
}

// Formats first and converts the finished text, so arguments pass through the same conversion as
// the message and have to be UTF-8 as well. One argument that is not can make the conversion of
// the whole message fail; ConsoleTextForMessages prepares console text, such as a command-line
// argument, for this. On a console that does not take Shift_JIS the formatted text is returned as
// it is.
std::string GetMessageText(MessageId id, const FormatArgumentList& arguments) {
  std::string text = GetUnconvertedMessageText(id, arguments);
  // Asked on every call rather than cached: the code page belongs to the
  // environment the text is printed into.
  if (platform::CurrentConsoleEncoding() != platform::ConsoleEncoding::ShiftJis) return text;
  // Kept apart from text and returned only when the conversion reports success, so a result that
  // stopped part way does not get out.
  std::string converted;
  // The English text returned on failure holds the same arguments, unconverted, so the bytes that
  // were refused still go out as part of it; the catalogue's own words around them are what
  // becomes readable.
  if (ConvertUtf8ToShiftJis(text.data(), text.size(), converted)) return converted;
  // Text that is not UTF-8 cannot be converted; plain English is the most
  // readable thing left.
  return GetEnglishMessageText(id, arguments);
}

// Goes to standard output, while errors, warnings and their details go to standard error, so
// redirecting one stream separates progress from problems. There is no prefix, and the line break
// is added after the cut at a NUL for the same reason as in PrintWithPrefix.
void PrintInfo(MessageId id, const FormatArgumentList& arguments) {
  platform::WriteStandardOutput(UpToNul(GetMessageText(id, arguments)) + "\n");
}

// The prefix stays English in either language. Printing is all this does: it neither ends the
// program nor records a failure, so the caller has to stop or report failure on its own.
void PrintError(MessageId id, const FormatArgumentList& arguments) { PrintWithPrefix("Error: ", id, arguments); }

void PrintWarning(MessageId id, const FormatArgumentList& arguments) { PrintWithPrefix("Warning: ", id, arguments); }

// For a line that explains an error or warning printed just before. The two spaces take the place
// of a label and set it under that message, so the message has to be printed first; nothing here
// holds lines back or sorts them.
void PrintErrorDetail(MessageId id, const FormatArgumentList& arguments) { PrintWithPrefix("  ", id, arguments); }

}  // namespace zep
