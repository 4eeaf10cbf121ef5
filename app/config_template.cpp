/*
 * Holds the whole starter configuration as two constant texts, one English and one Japanese, and
 * hands out the one for the user's language. The texts are compiled in, so no template has to be
 * found or read at run time. Both set the same keys, in the same order, to the same values; only
 * the `#` lines differ. A key or default changed in one text therefore has to be changed in the
 * other, or what a user starts from would depend on the language of the system.
 */
#include "app/config_template.h"

namespace zep {
namespace {

// Every key with its default; FontPath holds a placeholder for the user to replace.
constexpr const char* kEnglishTemplate = R"(# zep-glyfbake configuration file

# FontPath:
#  Specifies the path to the source font file.
#  If a relative path is specified, font files are searched in the following order
#  1. the current directory
#  2. the path set in the 'ZEP_FONT_PATH' environment variable
#  3. the system font directory (Windows or macOS only)
#  Must be specified.
FontPath = __PLEASE_SET_TTY_FONT_PATH__

# OutputPath:
#  Specifies the destination directory for converted files.
#  If not specified, defaults to "./" (current directory)
OutputPath = ./

# NamePrefix:
#  Specifies the prefix name of the file to be created.
#  If not specified, defaults to "font".
NamePrefix = font

# TextFiles:
#  Specifies the path to a text file containing the characters to use.
#  To specify multiple files, separate them with ':' like 'text1.txt:text2.txt'.
#  The file must be in one of the Unicode formats.
#  If the file has a BOM, it will be detected automatically, otherwise it will be read as UTF-8.
#  If a filename starts with '!', no warning will be given even if the characters in the file are not in the font.
#  This parameter must be specified if all of the Append** options described below are No.
TextFiles = 

# OutputJSONMetrics:
# OutputBinaryMetrics:
#  Specifies whether to output character metrics information in JSON or binary format.
#  The output path is OutputPath + NamePrefix + "_metrics.json" or "_metrics.bin".
#  If not specified, defaults to "Yes".
OutputJSONMetrics = Yes
OutputBinaryMetrics = Yes

# AppendAsciiCharacter:
#  Adds a printable character from the ASCII code.
#  If not specified, defaults to "Yes".
AppendAsciiCharacter = Yes

# AppendHiragana
#  Add Japanese hiragana and some symbols.
#  If not specified, defaults to "No".
AppendHiragana = No

# AppendKatakana
#  Add Japanese katakana and some symbols.
#  If not specified, defaults to "No".
AppendKatakana = No

# FontSize:
#  Specifies the font size.
#  The number of pixels of the generated text will be approximately the size specified here,
#  but may be slightly larger. (This is due to the specification of outline fonts.)
#  If not specified, defaults to 32.
FontSize = 32

# PalletWidth:
#  Specifies the width of the generated texture.
#  If not speficied, defaults to 256.
PalletWidth = 256

# PalletHeight:
#  Specifies the height of the generated texture.
#  If not speficied, defaults to 256.
PalletHeight = 256

# AlignmentSize:
#  Specify the alignment of the width and height of the coordinates on the texture,
#  e.g. when odd-sized textures affect the rendering quality.
#  Available values are 0, 2, 4, 8, 16, 32, or 64.
#  If not specified, defaults to 2.
AlignmentSize = 2

# PixelMode:
#  Specifies the pixel format of the generated texture.
#  The possible characters and their contents are as follows.
#    - Monochrome: 2-bit monochrome
#    - GrayScale: 8-bit grayscale
#  If not specified, defaults to "GrayScale".
PixelMode = GrayScale

# ConfigVersion:
#  Format version of this configuration file.
#  Do not change it as it is for future backward compatibility.
ConfigFormatVersion = 10000
)";

// The raw string runs to the first `)` directly followed by `"`, so quotes, backslashes and
// parentheses can stand in the text as they are, but those two characters side by side would end
// it early. The text starts right after the opening `(`, which keeps a blank line from heading the
// file, and its last line break comes just before the closing `)`. The literal has no u8 prefix,
// so its bytes are UTF-8 only when the compiler both reads this source and encodes plain literals
// as UTF-8.
constexpr const char* kJapaneseTemplate = R"(# zep-glyfbake 設定ファイル

# FontPath:
#  変換元のフォントファイルのパスを指定します．
#  相対パスを指定した場合，フォントファイルを次の順で検索します．
#  1. カレントディレクトリ
#  2. 環境変数 'ZEP_FONT_PATH' に設定されたパス
#  3. システムのフォントディレクトリ（Windows，macOSのみ）
#  このパラメータは省略できません．
FontPath = __PLEASE_SET_TTY_FONT_PATH__

# OutputPath:
#  変換したファイルの保存先ディレクトリを指定します．
#  省略時は"./"（カレントディレクトリ）
OutputPath = ./

# NamePrefix:
#  生成するファイルの先頭に付ける名前を指定します．
#  省略時は"font"
NamePrefix = font

# TextFiles:
#  使用する文字が記述されたテキストファイルのパスを指定します．
#  複数指定する場合は'text1.txt:text2.txt'のように':'で区切ります．
#  このファイルはいずれかのUnicode形式で保存されていなければなりません．
#  BOMがあればそれを利用して自動認識し，なければUTF-8として読み取ります．
#  ファイル名の先頭に'!'を付与した場合，そのファイルに含まれる文字が
#  フォントに含まれていなくても警告を表示しません．
#  後述するAppend**のオプションの全てがNoの場合，このパラメータは
#  省略できません．
TextFiles = 

# OutputJSONMetrics:
# OutputBinaryMetrics:
#  文字のメトリクス情報をJSON形式またはバイナリ形式で出力するかを指定します．
#  出力パスはOutputPath + NamePrefix + "_metrics.json" or "_metrics.bin"
#  省略時は"Yes"．
OutputJSONMetrics = Yes
OutputBinaryMetrics = Yes

# AppendAsciiCharacter:
#  ASCIIコードのうち印字可能な文字を追加します．
#  省略時は"Yes"．
AppendAsciiCharacter = Yes

# AppendHiragana
#  日本語の平仮名といくつかの記号を追加します．
#  省略時は"No"．
AppendHiragana = No

# AppendKatakana
#  日本語の片仮名といくつかの記号を追加します．
#  省略時は"No"．
AppendKatakana = No

# FontSize:
#  フォントサイズを指定します．
#  生成される文字のピクセル数はここで指定したサイズにおおよそ収まりますが，
#  アウトラインフォントの仕様により若干オーバーする可能性もあります．
#  省略時は32．
FontSize = 32

# PalletWidth:
#  生成されるテクスチャの幅を指定します．
#  省略時は256．
PalletWidth = 256

# PalletHeight:
#  生成されるテクスチャの高さを指定します．
#  省略時は256．
PalletHeight = 256

# AlignmentSize:
#  テクスチャ上の座標の幅と高さのアライメントを指定します．
#  奇数サイズのテクスチャが描画品質に影響する場合などに指定してください．
#  指定可能な値は0, 2, 4, 8, 16, 32, 64のいずれかです．
#  省略時は2．
AlignmentSize = 2

# PixelMode:
#  生成されるテクスチャのピクセルフォーマットを指定します．
#  指定可能な文字とその内容は次の通りです．
#    - Monochrome: 2bitのモノクロ
#    - GrayScale:  8bitのグレースケール
#  省略時は"GrayScale"．
PixelMode = GrayScale

# ConfigVersion:
#  この設定データのフォーマットバージョンです．
#  将来の後方互換のためのものなので，変更は行わないでください．
ConfigFormatVersion = 10000
)";

}  // namespace

// The pointer is to a constant with static storage: it is never null, stays valid for the whole
// run, and the caller must not free it or write through it. Calls share no changing state, so
// their order and thread do not matter.
const char* ConfigTemplateText(platform::Language language) {
  // English is the fallback: every language but Japanese gets it, so a value added to Language
  // would still compile here and give the English text until it had a branch of its own.
  return language == platform::Language::Japanese ? kJapaneseTemplate : kEnglishTemplate;
}

}  // namespace zep
