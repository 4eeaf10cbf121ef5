// Bad inputs run end to end through the real executable: each must end with
// exit status 1 and its message on standard error (or, where the tool accepts
// the input, with status 0 and complete output), never with a crash or a
// sanitizer report, and must leave every file of an earlier good run as it was.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"
#include "text/unicode_reader.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using zep::testing::CanRunUnprivileged;
using zep::testing::kDejaVuSans;
using zep::testing::ReadFileBytes;
using zep::testing::RunOptions;
using zep::testing::RunTool;
using zep::testing::TempDirectory;
using zep::testing::ToolRun;
using zep::testing::Utf16Le;
using zep::testing::WithDamagedGlyph;

const std::string kSeedFonts = std::string(ZEP_FUZZ_CORPUS_DIR) + "/font/";
const std::string kConvertFailed = "Error: Failed to convert.\n";

std::string ReadFailed(const std::string& path) { return "Error: Failed to read '" + path + "'.\n"; }
// ReadFailed and the line saying why.
std::string ReadFailedBecause(const std::string& path, const std::string& reason) {
  return ReadFailed(path) + "  " + reason + "\n";
}
std::string SystemSays(const std::string& path, const std::string& text) {
  return ReadFailedBecause(path, "The system says: " + text + ".");
}
std::string NotAFont(const std::string& path) {
  return ReadFailedBecause(path, "The file '" + path + "' was found, but it is not a font FreeType can open.");
}
// A relative font path no search found; the scenes set no HOME, so no user
// font directory is searched.
std::string FontNowhere(const std::string& path,
                        const std::string& directories = "'/usr/local/share/fonts', '/usr/share/fonts'") {
  return ReadFailedBecause(path, "No such file was found in the current directory, nor in " + directories +
                                     " (subfolders included for a plain file name), nor among the family names of "
                                     "the installed fonts.");
}
const std::string kNotRegular = "it is not a regular file (a directory, a FIFO or a device)";
// An output other than a page that cannot be written, and the system's reason.
std::string WriteFailed(const std::string& path, const std::string& reason) {
  return "Error: Failed to write '" + path + "': " + reason + ".\n" + kConvertFailed;
}
// The parser's line and the line after it that says what it found.
std::string ParserError(int line, const std::string& detail) {
  return "parser error: line " + std::to_string(line) + "\n  " + detail + "\n";
}
std::string BadNumberDetail(const std::string& number) {
  return "'" + number +
         "' starts like a number but cannot be read as one (it has no digits, or is beyond what a number holds: "
         "whole numbers go from -2147483648 to 2147483647). Put it in double quotes to keep it as text.";
}

// A page that cannot be written, and the line that says why.
std::string SaveFailed(const std::string& path, const std::string& reason) {
  return "Error: Failed to save texture: " + path + "\n  " + reason + "\n" + kConvertFailed;
}
// The line under a page's error that gives the system's reason.
std::string SystemReason(const std::string& reason) { return "The system says: " + reason + "."; }
std::string FolderMissing(const std::string& folder) {
  return "The folder '" + folder +
         "' does not exist: 'OutputPath' must name a folder that exists, as the tool does "
         "not make one.";
}

// A small conversion: DejaVu Sans at 16 pixels, the ASCII set, into out/.
// Later lines of `extra` override these keys (the last assignment wins).
std::string Config(const std::string& fontPath, const std::string& extra = "") {
  return "FontPath = " + fontPath + "\nOutputPath = out/\nFontSize = 16\n" + extra;
}

// Deterministic noise.
std::string NoiseBytes(std::size_t count, std::uint32_t seed) {
  std::string bytes(count, '\0');
  for (char& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<char>(seed >> 16);
  }
  return bytes;
}

// DejaVu Sans with the contents of its glyph table replaced by noise; the
// table directory and every other table stay valid.
std::string WithNoisyGlyphs(std::string font) {
  const zep::testing::TableSpan glyphs = zep::testing::FindTable(font, "glyf");
  font.replace(glyphs.offset, glyphs.length, NoiseBytes(glyphs.length, 7));
  return font;
}

// Every entry below a directory: contents for regular files, targets for
// links (never followed: one may point at /dev/full), a mark for the rest
// (a FIFO is never opened).
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  std::error_code error;
  for (fs::recursive_directory_iterator entry(root, error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = fs::relative(entry->path(), root).string();
    if (entry->is_symlink()) {
      files[name] = "link to " + fs::read_symlink(entry->path()).string();
    } else if (entry->is_regular_file()) {
      files[name] = ReadFileBytes(entry->path().string());
    } else {
      files[name] = "not a regular file";
    }
  }
  return files;
}

std::uint32_t ReadLittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// One run in a fresh directory that is its working directory, readable by
// any user. Each case fills in the configuration and the conditions.
struct Scene {
  TempDirectory directory;
  std::string config;  // written to run.config
  std::map<std::string, std::string> environment;
  RunOptions options;

  Scene() {
    fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
    MakeDirectory("out");
  }
  std::string Path(const std::string& name) const { return directory.File(name); }
  std::string Write(const std::string& name, const std::string& bytes) const { return directory.Write(name, bytes); }
  void MakeDirectory(const std::string& name) const { fs::create_directories(Path(name)); }
  void Link(const std::string& name, const std::string& target) const {
    fs::remove(Path(name));
    fs::create_symlink(target, Path(name));
  }
  ToolRun Run(const std::string& configName, const RunOptions& runOptions) const {
    return RunTool({configName}, environment, directory.Path(), runOptions);
  }
};

// After a success: every page the binary metrics count is there as a PNG, the
// JSON is complete, and no temporary file is left.
void ExpectCompleteOutput(const Scene& scene, const ToolRun& run) {
  EXPECT_EQ(zep::testing::Tail(run.output, 11), "Succeeded.\n");
  const std::string binary = ReadFileBytes(scene.Path("out/font_metrics.bin"));
  ASSERT_GE(binary.size(), 32u);
  const std::size_t records = 32u + 44u * ReadLittleEndian32(binary, 8);
  // A bake of colour glyphs ends in the colour trailer ("ZCOL").
  const bool colourTrailer = binary.size() > records + 4 && ReadLittleEndian32(binary, records) == 0x4C4F435A;
  if (!colourTrailer) {
    EXPECT_EQ(binary.size(), records);
  }
  const std::uint32_t pages = ReadLittleEndian32(binary, 20);
  EXPECT_GE(pages, 1u);
  for (std::uint32_t page = 0; page < pages; ++page) {
    const std::string name = testing::PageFileName("out/font", page);
    EXPECT_EQ(ReadFileBytes(scene.Path(name)).substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
  }
  const std::string json = ReadFileBytes(scene.Path("out/font_metrics.json"));
  ASSERT_FALSE(json.empty());
  EXPECT_EQ(json.back(), '}');
  // None in the scene, whose tmp/ is the temporary directory where one is set.
  for (const auto& [name, content] : Snapshot(scene.directory.Path())) {
    EXPECT_EQ(name.find(".zgb-"), std::string::npos) << name;
  }
}

// Every file in `directory` writable by any user; the directory stays as it is.
void AllowEveryoneToWrite(const std::string& directory) {
  for (const auto& entry : fs::directory_iterator(directory)) {
    fs::permissions(entry.path(), fs::perms::others_write | fs::perms::group_write, fs::perm_options::add);
  }
}

// The id of the user nobody (65534 where there is none by that name).
unsigned NobodysId() {
  const passwd* nobody = getpwnam("nobody");
  return nobody != nullptr ? nobody->pw_uid : 65534;
}

// Makes out/ a folder anyone may write, with the sticky bit, as /tmp is;
// owned by nobody when `nobodysFolder`.
void ShareWithSticky(Scene& s, bool nobodysFolder) {
  fs::permissions(s.Path("out"), fs::perms::all | fs::perms::sticky_bit);
  if (nobodysFolder) {
    ASSERT_EQ(chown(s.Path("out").c_str(), NobodysId(), NobodysId()), 0);
  }
}

std::string NotLookedFor(const std::string& place, const std::string& reason) {
  return "Error: Could not look for the files of an earlier bake that this one replaces, in '" + place +
         "': " + reason + "; nothing is changed.\n" + kConvertFailed;
}

struct BadInputCase {
  const char* name;
  std::function<void(Scene&)> prepare;             // before the earlier good run
  std::function<void(Scene&)> spoil;               // after it, right before the bad run; may be empty
  int exitStatus;                                  // 1, or 0 where the tool accepts the input
  std::function<std::string(const Scene&)> error;  // the whole of standard error
};

// Runs a case: a good conversion into out/ first, then the bad one.
void RunCase(const BadInputCase& c) {
  SCOPED_TRACE(c.name);
  Scene scene;
  scene.Write("good.config", Config(kDejaVuSans));
  c.prepare(scene);
  scene.Write("run.config", scene.config);
  const ToolRun earlier = scene.Run("good.config", {});
  ASSERT_EQ(earlier.exitStatus, 0) << earlier.error;
  if (c.spoil) c.spoil(scene);
  const std::map<std::string, std::string> before = Snapshot(scene.directory.Path());

  const ToolRun run = scene.Run("run.config", scene.options);
  EXPECT_EQ(run.exitStatus, c.exitStatus) << run.error;
  EXPECT_EQ(run.error, c.error(scene));
  if (c.exitStatus == 0) {
    ExpectCompleteOutput(scene, run);
  } else {
    EXPECT_EQ(run.output.find("Succeeded."), std::string::npos);
    // Nothing new, nothing changed: no partial file, no leftover temporary
    // file, no earlier output truncated.
    EXPECT_TRUE(Snapshot(scene.directory.Path()) == before);
  }
}

auto Fixed(std::string text) {
  return [text](const Scene&) { return text; };
}

// Runs each case of a table.
void RunCases(const std::vector<BadInputCase>& cases) {
  for (const BadInputCase& c : cases) RunCase(c);
}

TEST(BadInputTest, ConfigurationFiles) {
  RunCases({
      {"integer too large",
       [](Scene& s) { s.config = Config(kDejaVuSans, "FontSize = 99999999999\n"); },
       {},
       1,
       Fixed(ParserError(4, BadNumberDetail("99999999999")) + ReadFailed("run.config"))},
      {"real too large",
       [](Scene& s) { s.config = Config(kDejaVuSans, "PalletWidth = 1" + std::string(40, '0') + ".5\n"); },
       {},
       1,
       Fixed(ParserError(4, BadNumberDetail("1" + std::string(39, '0') + "...")) + ReadFailed("run.config"))},
      // U+0000 ends a line like a line feed, so the 6 after it stands alone.
      {"NUL byte in a value",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, std::string("FontSize = 1\0"
                                                    "6\n",
                                                    15));
       },
       {},
       1,
       Fixed(ParserError(4, "The line has no '=': a setting is written as 'Key = value', a section as '[Name]'.") +
             ReadFailed("run.config"))},
      {"1 MB line",
       [](Scene& s) { s.config = Config(std::string(1 << 20, 'a')); },
       {},
       1,
       Fixed(FontNowhere(std::string(1 << 20, 'a')))},
      // Rejected at its fourth token; the line is held as its own UTF-8
      // bytes, so memory stays near the size of the file.
      {"a 10 MB line of '='",
       [](Scene& s) { s.config = std::string(10 << 20, '=') + "\n"; },
       {},
       1,
       Fixed(ParserError(1,
                         "The line is neither 'Key = value' nor a section '[Name]': write a key, then '=', then "
                         "one value.") +
             ReadFailed("run.config"))},
      {"unclosed quote",
       [](Scene& s) { s.config = Config("\"" + kDejaVuSans); },
       {},
       1,
       Fixed(ParserError(1,
                         "A '\"' starts a quoted value that the line does not close: end the value with a second "
                         "'\"' on the same line.") +
             ReadFailed("run.config"))},
      {"byte-order mark only",
       [](Scene& s) { s.config = "\xEF\xBB\xBF"; },
       {},
       1,
       Fixed("Error: 'FontPath' is not specified.\n")},
      // An incomplete last UTF-16 unit ends the text; the lines before it apply.
      {"odd-length UTF-16",
       [](Scene& s) { s.config = "\xFF\xFE" + Utf16Le(Config(kDejaVuSans)) + "x"; },
       {},
       0,
       Fixed("")},
      // A lone low surrogate is taken as a character, so the path names no
      // file; a lone high surrogate as the last unit ends the text.
      {"lone surrogates",
       [](Scene& s) {
         s.config = "\xFF\xFE" + Utf16Le("FontPath = ") + std::string("\x00\xDC", 2) + Utf16Le("x.ttf\n") + "\x3D\xD8";
       },
       {},
       1,
       Fixed(FontNowhere("\xED\xB0\x80x.ttf"))},
      // Both are ignored as before, now with a warning.
      {"a misspelt key",
       [](Scene& s) { s.config = Config(kDejaVuSans, "FontSzie = 48\n"); },
       {},
       0,
       Fixed("Warning: Unknown key 'FontSzie' is ignored: did you mean 'FontSize'?\n")},
      {"a comment after a number",
       [](Scene& s) { s.config = Config(kDejaVuSans, "FontSize = 24   # pixels\n"); },
       {},
       0,
       Fixed("Warning: 'FontSize' cannot be '24   # pixels', so the default 32 is used: a '#' after a value does not "
             "start a comment.\n")},
      {"a comment after a text value",
       [](Scene& s) { s.config = Config(kDejaVuSans, "OutputPath = out # build dir\n"); },
       {},
       1,
       Fixed("Warning: 'OutputPath' is 'out # build dir' as written: a '#' after a value does not start a comment. "
             "Move the comment to a line of its own, or quote the value to keep the '#'.\n" +
             SaveFailed("out # build dir/font_00.png", FolderMissing("out # build dir/")))},
      {"a flag in quotes",
       [](Scene& s) { s.config = Config(kDejaVuSans, "AppendAsciiCharacter = \"No\"\n"); },
       {},
       0,
       Fixed("Warning: 'AppendAsciiCharacter' cannot be \"No\" in quotes, so the default Yes is used: write the value "
             "without the quotes.\n")},
      {"missing", [](Scene&) {}, [](Scene& s) { fs::remove(s.Path("run.config")); }, 1,
       Fixed(SystemSays("run.config", "no such file or directory"))},
      {"a directory", [](Scene&) {},
       [](Scene& s) {
         fs::remove(s.Path("run.config"));
         s.MakeDirectory("run.config");
       },
       1, Fixed(SystemSays("run.config", "it is a directory"))},
  });
}

TEST(BadInputTest, TextFiles) {
  RunCases({
      {"missing",
       [](Scene& s) { s.config = Config(kDejaVuSans, "TextFiles = missing.txt\n"); },
       {},
       1,
       Fixed(SystemSays("missing.txt", "no such file or directory") + kConvertFailed)},
      // A list written with commas names no file; the parts name some.
      {"files separated by commas",
       [](Scene& s) {
         s.Write("a.txt", "abc");
         s.Write("b.txt", "def");
         s.config = Config(kDejaVuSans, "TextFiles = a.txt, b.txt\n");
       },
       {},
       1,
       Fixed(SystemSays("a.txt, b.txt", "no such file or directory") +
             "  'TextFiles' separates its files with ':', not ',': write TextFiles = a.txt:b.txt\n" + kConvertFailed)},
      {"files separated by commas, in Japanese",
       [](Scene& s) {
         s.Write("a.txt", "abc");
         s.config = Config(kDejaVuSans, "TextFiles = a.txt,b.txt\n");
         s.environment["LANG"] = "ja_JP.UTF-8";
       },
       {},
       1,
       Fixed(
           "Error: 'a.txt,b.txt'の読み込みに失敗しました．\n  システムからの理由: "
           "ファイルまたはディレクトリがありません．\n"
           "  'TextFiles'ではファイルを','ではなく':'で区切ります．次のように書いてください: TextFiles = a.txt:b.txt\n"
           "Error: コンバートに失敗しました．\n")},
      // A file whose own name holds a comma is no list.
      {"a missing file with a comma in its name",
       [](Scene& s) { s.config = Config(kDejaVuSans, "TextFiles = x,y.txt\n"); },
       {},
       1,
       Fixed(SystemSays("x,y.txt", "no such file or directory") + kConvertFailed)},
      {"a directory",
       [](Scene& s) {
         s.MakeDirectory("chars");
         s.config = Config(kDejaVuSans, "TextFiles = chars\n");
       },
       {},
       1,
       Fixed(SystemSays("chars", "it is a directory") + kConvertFailed)},
      {"a device",
       [](Scene& s) { s.config = Config(kDejaVuSans, "TextFiles = /dev/zero\n"); },
       {},
       1,
       Fixed(ReadFailed("/dev/zero") + kConvertFailed)},
      {"a FIFO without writer",
       [](Scene& s) {
         ASSERT_EQ(mkfifo(s.Path("fifo").c_str(), 0644), 0);
         s.config = Config(kDejaVuSans, "TextFiles = fifo\n");
       },
       {},
       1,
       Fixed(ReadFailed("fifo") + kConvertFailed)},
      // Make would run "id>PWNED" as the rule's recipe: refused, nothing written.
      {"a name a dependency file cannot hold",
       [](Scene& s) {
         s.Write("x;id>PWNED", "abc");
         s.config = Config(kDejaVuSans, "TextFiles = x;id>PWNED\nDependencyFile = out/font.d\n");
       },
       {},
       1,
       Fixed("Error: A dependency file cannot name 'x;id>PWNED': Make would misread the ';' in it. Rename the file "
             "or the folder.\n" +
             kConvertFailed)},
      {"TextEncoding not one of its names",
       [](Scene& s) { s.config = Config(kDejaVuSans, "TextEncoding = SJIS\n"); },
       {},
       1,
       Fixed("Error: 'TextEncoding' cannot be 'SJIS': use one of Auto, Shift_JIS.\n")},
      // An undecodable byte is skipped and the file read on, with one error
      // naming the file and the line of the first; only Fail fails on it.
      {"invalid Shift_JIS, MissingCharacters = Once",
       [](Scene& s) {
         s.Write("chars.txt",
                 "AB\n\x82\xA0\xA0"
                 "CD");
         s.config = Config(kDejaVuSans, "TextFiles = chars.txt\nTextEncoding = Shift_JIS\nMissingCharacters = Once\n");
       },
       {},
       0,
       Fixed("Error: Skipped 1 byte(s) of 'chars.txt' that are not Shift_JIS text, the first on line 2 (0xA0); the "
             "rest of the file was read.\n"
             "Warning: Detected undefined character: U+3042(\xE3\x81\x82), first in 'chars.txt' at line 2, "
             "occurrences: 1\n")},
      {"invalid Shift_JIS, MissingCharacters = Fail",
       [](Scene& s) {
         s.Write("chars.txt",
                 "AB\n\xA0"
                 "CD");
         s.config = Config(kDejaVuSans, "TextFiles = chars.txt\nTextEncoding = Shift_JIS\nMissingCharacters = Fail\n");
       },
       {},
       1,
       Fixed("Error: Skipped 1 byte(s) of 'chars.txt' that are not Shift_JIS text, the first on line 2 (0xA0); the "
             "rest of the file was read.\n" +
             kConvertFailed)},
      {"invalid UTF-8",
       [](Scene& s) {
         s.Write("chars.txt",
                 "AB\x80"
                 "CD");
         s.config = Config(kDejaVuSans, "TextFiles = chars.txt\n");
       },
       {},
       0,
       Fixed("Error: Skipped 1 byte(s) of 'chars.txt' that are not UTF-8 text, the first on line 1 (0x80); the rest "
             "of the file was read.\n")},
      {"a Shift_JIS file read as UTF-8",
       [](Scene& s) {
         s.Write("chars.txt", "AB\n\x82\xA0\x82\xA2");  // "AB", then hiragana a and i
         s.config = Config(kDejaVuSans, "TextFiles = chars.txt\nMissingCharacters = Fail\n");
       },
       {},
       1,
       Fixed("Error: Skipped 4 byte(s) of 'chars.txt' that are not UTF-8 text, the first on line 2 (0x82); the rest "
             "of the file was read.\n"
             "  'chars.txt' reads as Shift_JIS without an error: 'TextEncoding = Shift_JIS' reads it so.\n" +
             kConvertFailed)},
  });
}

TEST(BadInputTest, CharacterRangesAndFallbackFonts) {
  auto rangeCase = [](const char* name, const std::string& ranges, const std::string& item) {
    return BadInputCase{
        name,
        [ranges](Scene& s) { s.config = Config(kDejaVuSans, "CharacterRanges = " + ranges + "\n"); },
        {},
        1,
        Fixed("Error: 'CharacterRanges' holds '" + item +
              "': write U+XXXX or U+XXXX-U+YYYY, the first no greater than the last, up to U+10FFFF, separated by "
              "commas.\n")};
  };
  RunCases({
      rangeCase("a range that does not read", "U+0020-U+007E, U+41-", "U+41-"),
      rangeCase("a range that runs backwards", "U+9FFF-U+4E00", "U+9FFF-U+4E00"),
      rangeCase("a range past U+10FFFF", "U+10FFFF-U+110000", "U+10FFFF-U+110000"),
      rangeCase("no U+", "0041", "0041"),
      rangeCase("an empty item", "U+0041,,U+0042", ""),
      // Loaded once: seconds and gigabytes before.
      {"one fallback font listed 1,000 times",
       [](Scene& s) {
         std::string fallbacks = "DejaVuSans.ttf";
         for (int i = 1; i < 1000; ++i) fallbacks += ":DejaVuSans.ttf";
         s.config = Config(kDejaVuSans, "FallbackFonts = " + fallbacks + "\nThreads = 256\n");
       },
       {},
       0,
       Fixed("")},
      {"a fallback font that cannot be read",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, "FallbackFonts = " + zep::testing::kIpaGothic + ":absent.ttf\n");
       },
       {},
       1,
       Fixed(FontNowhere("absent.ttf"))},
      {"a fallback font without the size",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, "FallbackFonts = " + s.Write("strike.bdf", zep::testing::BitmapFont(true)) +
                                            "\nFontSize = 12\n");
       },
       {},
       1,
       [](const Scene& s) {
         return "Error: 'FontSize' cannot be 12: the bitmap font '" + s.Path("strike.bdf") +
                "' comes in these sizes only: 16\n";
       }},
      {"characters no font has, with MissingCharacters = Fail",
       [](Scene& s) {
         s.Write("text.txt", "A\xE6\xBC\xA2");
         s.config = Config(kDejaVuSans, "TextFiles = text.txt\nMissingCharacters = Fail\n");
       },
       {},
       1,
       Fixed("Warning: Detected undefined character: U+6F22(\xE6\xBC\xA2), first in 'text.txt' at line 1, "
             "occurrences: 1\n"
             "Error: Characters no font has: 1; nothing is written (MissingCharacters = Fail).\n" +
             kConvertFailed)},
      {"MissingCharacters in lower case",
       [](Scene& s) { s.config = Config(kDejaVuSans, "MissingCharacters = once\n"); },
       {},
       1,
       Fixed("Error: 'MissingCharacters' cannot be 'once': use one of Each, Once, Fail.\n")},
  });
}

// Rows of a preview text written to `file`, with `settings` added to the
// configuration.
auto PreviewCaseMaker(const char* file, const std::string& settings) {
  return [file, settings](const char* name, const std::string& text, int status, const std::string& error) {
    return BadInputCase{name,
                        [file, settings, text](Scene& s) {
                          s.Write(file, text);
                          s.config = Config(kDejaVuSans, settings);
                        },
                        {},
                        status,
                        Fixed(error)};
  };
}

TEST(BadInputTest, PreviewTexts) {
  const auto previewCase = PreviewCaseMaker("preview.txt", "PreviewText = preview.txt\n");
  RunCases({
      {"missing",
       [](Scene& s) { s.config = Config(kDejaVuSans, "PreviewText = absent.txt\n"); },
       {},
       1,
       Fixed(ReadFailed("absent.txt") + kConvertFailed)},
      previewCase(
          "invalid UTF-8", "AB\nC\x80", 1,
          "Error: 'preview.txt' is no text: an undecodable character or a NUL on line 2 (byte 5).\n" + kConvertFailed),
      previewCase(
          "UTF-16 without its mark", std::string("A\0B\0", 4), 1,
          "Error: 'preview.txt' is no text: an undecodable character or a NUL on line 1 (byte 2).\n" + kConvertFailed),
      previewCase("a line too long to show", std::string(20000, 'W'), 1,
                  "Error: The preview of 'preview.txt' would be too large from line 1 on: at most 16384 pixels a "
                  "side and 33554432 pixels in all.\n" +
                      kConvertFailed),
      // An empty text gives no preview and no error.
      previewCase("empty", "", 0, ""),
  });
  // Combining marks have no advance: they pile up on one spot of a small
  // canvas, and drawing them is bounded by it.
  const auto marks = [](std::size_t count) {
    std::string text = "A";
    for (std::size_t i = 0; i < count; ++i) text += "\xCC\x81";  // U+0301
    return text;
  };
  const auto pileCase = PreviewCaseMaker("pile.txt", "CharacterRanges = U+0301\nPreviewText = pile.txt\n");
  RunCases({
      pileCase("a few marks on a letter", marks(30), 0, ""),
      pileCase("5,000 marks on a letter", marks(5000), 1,
               "Error: The preview of 'pile.txt' piles up too many glyphs: drawing them would cover its 27 by 35 "
               "pixel canvas more than 64 times over. Characters without advance, such as combining marks, pile up "
               "in one place; shorten such runs.\n" +
                   kConvertFailed),
  });
}

TEST(BadInputTest, Fonts) {
  const std::string dejaVu = ReadFileBytes(kDejaVuSans);
  ASSERT_FALSE(dejaVu.empty());
  auto fontCase = [](const char* name, std::string bytes, int exitStatus = 1,
                     const std::string& extra = "") -> BadInputCase {
    return {name,
            [bytes, extra](Scene& s) { s.config = Config(s.Write("font.bin", bytes), extra); },
            {},
            exitStatus,
            [exitStatus](const Scene& s) { return exitStatus == 0 ? "" : NotAFont(s.Path("font.bin")); }};
  };
  RunCases({
      fontCase("empty", ""),
      fontCase("truncated to its header", dejaVu.substr(0, 12)),
      fontCase("truncated in its table directory", dejaVu.substr(0, 200)),
      fontCase("truncated before its glyphs", dejaVu.substr(0, 50000)),
      fontCase("truncated in its glyphs", dejaVu.substr(0, 300000)),
      // FreeType leaves out the table the cut shortens, here the last one (prep).
      fontCase("truncated by one byte", dejaVu.substr(0, dejaVu.size() - 1), 0),
      fontCase("random bytes", NoiseBytes(4096, 1)),
      // No glyph but the space loads: nothing could be baked.
      {"corrupted glyph data",
       [dejaVu](Scene& s) { s.config = Config(s.Write("font.bin", WithNoisyGlyphs(dejaVu))); },
       {},
       1,
       [](const Scene& s) {
         return "Error: No character of '" + s.Path("font.bin") +
                "' could be rendered at size 16: its glyph data may be damaged.\n" + kConvertFailed;
       }},
      // "A" is left out, warned about once however often it occurs.
      {"one damaged glyph",
       [dejaVu](Scene& s) {
         s.Write("chars.txt", "AAbA");
         s.config = Config(s.Write("font.bin", WithDamagedGlyph(dejaVu, 36)), "TextFiles = chars.txt\n");
       },
       {},
       0,
       Fixed("Warning: Failed to render U+0041(A): the character is left out.\n")},
      // Face 0 of a collection is used.
      fontCase("a collection", ReadFileBytes(kSeedFonts + "tiny.ttc"), 0),
      // Face 1 of the two is fine; a face past them names how many there are.
      fontCase("a collection's second face", ReadFileBytes(kSeedFonts + "tiny.ttc"), 0, "FaceIndex = 1\n"),
      {"a face past the collection's faces",
       [](Scene& s) {
         s.config = Config(s.Write("font.bin", ReadFileBytes(kSeedFonts + "tiny.ttc")), "FaceIndex = 2\n");
       },
       {},
       1,
       [](const Scene& s) {
         return "Error: '" + s.Path("font.bin") + "' has 2 face(s), numbered from 0: there is no face 2.\n";
       }},
      {"a face of a font that is no collection",
       [](Scene& s) { s.config = Config(kDejaVuSans, "FaceIndex = 1\n"); },
       {},
       1,
       Fixed("Error: '" + kDejaVuSans + "' has 1 face(s), numbered from 0: there is no face 1.\n")},
      {"a fallback face past the collection's faces",
       [](Scene& s) {
         s.config = Config(kDejaVuSans,
                           "FallbackFonts = " + s.Write("font.bin", ReadFileBytes(kSeedFonts + "tiny.ttc")) + "#5\n");
       },
       {},
       1,
       [](const Scene& s) {
         return "Error: '" + s.Path("font.bin") + "' has 2 face(s), numbered from 0: there is no face 5.\n";
       }},
      {"FaceIndex below 0",
       [](Scene& s) { s.config = Config(kDejaVuSans, "FaceIndex = -1\n"); },
       {},
       1,
       Fixed("Error: 'FaceIndex' must be a whole number from 0 to 65535: -1\n")},
      {"FaceIndex beyond FreeType's faces",
       [](Scene& s) { s.config = Config(kDejaVuSans, "FaceIndex = 65536\n"); },
       {},
       1,
       Fixed("Error: 'FaceIndex' must be a whole number from 0 to 65535: 65536\n")},
      {"Hinting in lower case",
       [](Scene& s) { s.config = Config(kDejaVuSans, "Hinting = light\n"); },
       {},
       1,
       Fixed("Error: 'Hinting' cannot be 'light': use one of Normal, Light, None, Auto.\n")},
      {"a family name no font has",
       [](Scene& s) { s.config = Config("Zep No Such Family"); },
       {},
       1,
       Fixed(FontNowhere("Zep No Such Family"))},
      {"bitmap-only at a size it lacks",
       [](Scene& s) { s.config = Config(s.Write("font.bin", ReadFileBytes(kSeedFonts + "tiny_bitmap_only.ttf"))); },
       {},
       1,
       [](const Scene& s) {
         return "Error: 'FontSize' cannot be 16: the bitmap font '" + s.Path("font.bin") +
                "' comes in these sizes only: 8\n";
       }},
      fontCase("bitmap-only at its own size", ReadFileBytes(kSeedFonts + "tiny_bitmap_only.ttf"), 0, "FontSize = 8\n"),
      {"a directory",
       [](Scene& s) {
         s.MakeDirectory("fonts");
         s.config = Config(s.Path("fonts"));
       },
       {},
       1,
       [](const Scene& s) {
         return ReadFailedBecause(s.Path("fonts"), "'" + s.Path("fonts") + "' is a directory, not a file.");
       }},
      // FreeType sets the size but refuses to render glyphs beyond 32767
      // pixels; the outlines' boxes already show that no glyph but the space
      // fits the page, the low line being the shortest.
      {"a size too large to render",
       [](Scene& s) { s.config = Config(kDejaVuSans, "FontSize = 65535\n"); },
       {},
       1,
       Fixed("Error: Detected a character over the pallet size: U+5F: width 34050: height 4578\n" + kConvertFailed)},
      // All of ASCII maps to one glyph of 20006 x 15782 pixels: known too large
      // from its box, in a few milliseconds, where rendering it for every
      // character took minutes.
      {"one huge glyph for every character",
       [](Scene& s) { s.config = Config(s.Write("font.bin", ReadFileBytes(kSeedFonts + "huge_outline.ttf"))); },
       {},
       1,
       Fixed("Error: Detected a character over the pallet size: U+20: width 20008: height 15784\n" + kConvertFailed)},
  });
}

TEST(BadInputTest, FontSizes) {
  auto sizeCase = [](const char* name, const std::string& size) -> BadInputCase {
    return {name,
            [size](Scene& s) { s.config = Config(kDejaVuSans, "FontSize = " + size + "\n"); },
            {},
            1,
            Fixed("Error: 'FontSize' cannot be " + size + ": use a size from 1 to 65535 pixels.\n")};
  };
  RunCases({
      sizeCase("zero", "0"),
      sizeCase("negative", "-5"),
      sizeCase("beyond 65535", "70000"),
  });
}

TEST(BadInputTest, PageSizes) {
  auto pageCase = [](const char* name, const std::string& sizes, const std::string& error) -> BadInputCase {
    return {name, [sizes](Scene& s) { s.config = Config(kDejaVuSans, sizes); }, {}, 1, Fixed(error)};
  };
  const std::string spaceTooLarge = "Error: Detected a character over the pallet size: U+20: width 2: height 2\n";
  RunCases({
      pageCase("zero", "PalletWidth = 0\nPalletHeight = 0\n", spaceTooLarge + kConvertFailed),
      pageCase("negative", "PalletWidth = -256\n", spaceTooLarge + kConvertFailed),
      pageCase("1x1", "PalletWidth = 1\nPalletHeight = 1\n", spaceTooLarge + kConvertFailed),
      pageCase("65536x65536", "PalletWidth = 65536\nPalletHeight = 65536\n",
               SaveFailed("out/font_00.png",
                          "A page of 65536 by 65536 pixels is too large to draw: a page's image (4 bytes a pixel) must "
                          "stay below 4 GiB. Make PalletWidth or PalletHeight smaller.")),
      // The low line is the first glyph whose cell (12 x 2) reaches the page edge.
      pageCase("a glyph larger than the page", "PalletWidth = 12\nPalletHeight = 12\n",
               "Error: Detected a character over the pallet size: U+5F: width 12: height 2\n" + kConvertFailed),
  });
}

// A run as a user who may not write the output directory, with a temporary
// directory of its own where the new bytes wait.
void UnprivilegedWithTemporaryDirectory(Scene& s) {
  s.config = Config(kDejaVuSans, "FontSize = 17\n");
  s.options.unprivileged = true;
  s.MakeDirectory("tmp");
  fs::permissions(s.Path("tmp"), fs::perms::all);
  s.environment["TMPDIR"] = s.Path("tmp");
}

TEST(BadInputTest, OutputPlaces) {
  RunCases({
      {"missing directory",
       [](Scene& s) { s.config = Config(kDejaVuSans, "OutputPath = missing/\n"); },
       {},
       1,
       Fixed(SaveFailed("missing/font_00.png", FolderMissing("missing/")))},
      {"missing directory, in Japanese",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, "OutputPath = missing/\n");
         s.environment["LANG"] = "ja_JP.UTF-8";
       },
       {},
       1,
       Fixed(
           "Error: テクスチャの保存に失敗しました: missing/font_00.png\n"
           "  フォルダ'missing/'がありません．このツールはフォルダを作成しないため，'OutputPath'には既にあるフォルダを"
           "指定してください．\nError: コンバートに失敗しました．\n")},
      {"a file size limit, in Japanese",
       [](Scene& s) {
         s.config = Config(kDejaVuSans);
         s.options.fileSizeLimit = 2000;
         s.environment["LANG"] = "ja_JP.UTF-8";
       },
       {},
       1,
       Fixed("Error: テクスチャの保存に失敗しました: out/font_00.png\n"
             "  システムからの理由: ファイルサイズの上限を超えます．\nError: コンバートに失敗しました．\n")},
      {"a file in the directory's place",
       [](Scene& s) {
         s.Write("plain", "x");
         s.config = Config(kDejaVuSans, "OutputPath = plain/\n");
       },
       {},
       1,
       Fixed(SaveFailed("plain/font_00.png", SystemReason("a part of the path is not a directory")))},
      {"a directory in a page's place", [](Scene& s) { s.config = Config(kDejaVuSans); },
       [](Scene& s) {
         fs::remove(s.Path("out/font_00.png"));
         s.MakeDirectory("out/font_00.png");
       },
       1, Fixed(SaveFailed("out/font_00.png", SystemReason(kNotRegular)))},
      {"a directory in the metrics file's place", [](Scene& s) { s.config = Config(kDejaVuSans); },
       [](Scene& s) {
         fs::remove(s.Path("out/font_metrics.json"));
         s.MakeDirectory("out/font_metrics.json");
       },
       1, Fixed(WriteFailed("out/font_metrics.json", kNotRegular))},
      {"a page linked to /dev/full", [](Scene& s) { s.config = Config(kDejaVuSans); },
       [](Scene& s) { s.Link("out/font_00.png", "/dev/full"); }, 1,
       Fixed(SaveFailed("out/font_00.png", SystemReason(kNotRegular)))},
      {"the metrics linked to /dev/full", [](Scene& s) { s.config = Config(kDejaVuSans); },
       [](Scene& s) { s.Link("out/font_metrics.json", "/dev/full"); }, 1,
       Fixed(WriteFailed("out/font_metrics.json", kNotRegular))},
      {"file size limit",
       [](Scene& s) {
         s.config = Config(kDejaVuSans);
         s.options.fileSizeLimit = 2000;
       },
       {},
       1,
       Fixed(SaveFailed("out/font_00.png", SystemReason("the file would exceed the file size limit")))},
      // A re-bake with other pages that fails after writing them: the pages
      // of the earlier bake stay, so pages and metrics still belong together.
      {"a re-bake that fails at its metrics", [](Scene& s) { s.config = Config(kDejaVuSans, "FontSize = 17\n"); },
       [](Scene& s) {
         fs::remove(s.Path("out/font_metrics.json"));
         s.MakeDirectory("out/font_metrics.json");
       },
       1, Fixed(WriteFailed("out/font_metrics.json", kNotRegular))},
      {"a file size limit its pages pass and its metrics do not",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, "FontSize = 17\nPalletWidth = 64\nPalletHeight = 64\n");
         s.options.fileSizeLimit = 8000;
       },
       {},
       1,
       Fixed(WriteFailed("out/font_metrics.json", "the file would exceed the file size limit"))},
      // The pages' names fit the system's limit and the metrics file's does
      // not: found before anything is drawn, so the earlier page stays.
      {"a NamePrefix too long for the metrics file's name",
       [](Scene& s) { s.config = Config(kDejaVuSans, "NamePrefix = " + std::string(245, 'n') + "\n"); },
       [](Scene& s) { s.Write("out/" + std::string(245, 'n') + "_00.png", "an earlier page"); }, 1,
       Fixed(WriteFailed("out/" + std::string(245, 'n') + "_metrics.json",
                         "the name is longer than the file system allows"))},
      // Written through, as for a link to a file.
      {"a dangling link in the metrics file's place", [](Scene& s) { s.config = Config(kDejaVuSans); },
       [](Scene& s) { s.Link("out/font_metrics.json", "../metrics.json"); }, 0, Fixed("")},
      // In a folder anyone may write, a link someone else planted would
      // make the run write wherever it points: followed only as the
      // system's rule for sticky folders would (fs.protected_symlinks).
      {"another user's link in a sticky folder others may write", [](Scene& s) { s.config = Config(kDejaVuSans); },
       [](Scene& s) {
         ShareWithSticky(s, false);
         s.Write("target.json", "not the run's");
         s.Link("out/font_metrics.json", "../target.json");
         ASSERT_EQ(lchown(s.Path("out/font_metrics.json").c_str(), NobodysId(), NobodysId()), 0);
       },
       1,
       Fixed(WriteFailed("out/font_metrics.json",
                         "it is a symbolic link of another user in a folder others may write, which the system would "
                         "not follow either; remove the link or write to another folder"))},
      {"the folder owner's link in a sticky folder others may write", [](Scene& s) { s.config = Config(kDejaVuSans); },
       [](Scene& s) {
         ShareWithSticky(s, true);
         s.Link("out/font_metrics.json", "../metrics.json");
         ASSERT_EQ(lchown(s.Path("out/font_metrics.json").c_str(), NobodysId(), NobodysId()), 0);
       },
       0, Fixed("")},
      // Opening a FIFO for writing would wait for a reader forever.
      {"a FIFO in a page's place", [](Scene& s) { s.config = Config(kDejaVuSans); },
       [](Scene& s) {
         fs::remove(s.Path("out/font_00.png"));
         ASSERT_EQ(mkfifo(s.Path("out/font_00.png").c_str(), 0644), 0);
       },
       1, Fixed(SaveFailed("out/font_00.png", SystemReason(kNotRegular)))},
      // The record and the lock file are the run's files too.
      {"a FIFO in the record's place", [](Scene& s) { s.config = Config(kDejaVuSans, "BMFontFormat = Text\n"); },
       [](Scene& s) { ASSERT_EQ(mkfifo(s.Path("out/.font.outputs").c_str(), 0644), 0); }, 1,
       Fixed(WriteFailed("out/.font.outputs", kNotRegular))},
      {"a directory in the record's place", [](Scene& s) { s.config = Config(kDejaVuSans, "FontSize = 17\n"); },
       [](Scene& s) { s.MakeDirectory("out/.font.outputs"); }, 1, Fixed(WriteFailed("out/.font.outputs", kNotRegular))},
      {"a FIFO in the lock file's place", [](Scene& s) { s.config = Config(kDejaVuSans, "FontSize = 17\n"); },
       [](Scene& s) { ASSERT_EQ(mkfifo(s.Path("out/.font.lock").c_str(), 0644), 0); }, 1,
       Fixed(WriteFailed("out/.font.lock", kNotRegular))},
      {"a FIFO in the metrics file's place", [](Scene& s) { s.config = Config(kDejaVuSans); },
       [](Scene& s) {
         fs::remove(s.Path("out/font_metrics.bin"));
         ASSERT_EQ(mkfifo(s.Path("out/font_metrics.bin").c_str(), 0644), 0);
       },
       1, Fixed(WriteFailed("out/font_metrics.bin", kNotRegular))},
  });
}

TEST(BadInputTest, OutputsTheUserMayNotWrite) {
  if (!CanRunUnprivileged()) GTEST_SKIP() << "needs root and the user nobody to run unprivileged";
  RunCases({
      {"read-only directory",
       [](Scene& s) {
         s.config = Config(kDejaVuSans);
         s.options.unprivileged = true;
       },
       {},
       1,
       Fixed(SaveFailed("out/font_00.png", SystemReason("permission denied")))},
      // The directory is open to all, but the earlier bake's files are not:
      // they are not replaced behind their owner's back.
      {"outputs of another user",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, "FontSize = 17\n");
         s.options.unprivileged = true;
       },
       [](Scene& s) { fs::permissions(s.Path("out"), fs::perms::all); }, 1,
       Fixed(SaveFailed("out/font_00.png", SystemReason("permission denied")))},
      // The files are written in place, under a lock on the directory.
      {"outputs the user may write in a directory the user cannot write", UnprivilegedWithTemporaryDirectory,
       [](Scene& s) { AllowEveryoneToWrite(s.Path("out")); }, 0, Fixed("")},
      // The page is copied in, the JSON file fails: the page gets its old
      // bytes back, and nothing is left in the temporary directory.
      {"a failure while files are copied in place", UnprivilegedWithTemporaryDirectory,
       [](Scene& s) {
         AllowEveryoneToWrite(s.Path("out"));
         // The first open of its final name reads the old bytes aside, the second copies the new ones in.
         s.options.fault = "open 2 fail font_metrics.json";
       },
       1, Fixed(WriteFailed("out/font_metrics.json", "input/output error"))},
      // Could not look for the earlier bake's files is no "nothing there":
      // they would stay beside the new set.
      {"a folder the user may write and search but not list",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, "FontSize = 17\n");
         s.options.unprivileged = true;
       },
       [](Scene& s) {
         AllowEveryoneToWrite(s.Path("out"));
         fs::permissions(s.Path("out"), fs::perms::owner_all | fs::perms::group_write | fs::perms::group_exec |
                                            fs::perms::others_write | fs::perms::others_exec);
       },
       1, Fixed(NotLookedFor("out", "permission denied"))},
      {"a record the user may not read",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, "FontSize = 17\n");
         s.options.unprivileged = true;
       },
       [](Scene& s) {
         s.Write("out/.font.outputs", std::string("font.fnt\0", 9));
         fs::permissions(s.Path("out/.font.outputs"), fs::perms::owner_write);
         AllowEveryoneToWrite(s.Path("out"));
         fs::permissions(s.Path("out"), fs::perms::all);
       },
       1, Fixed(NotLookedFor("out/.font.outputs", "permission denied"))},
      // In place, the other link would change too.
      {"an output with another hard link, in a directory the user cannot write",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, "FontSize = 17\n");
         s.options.unprivileged = true;
       },
       [](Scene& s) {
         AllowEveryoneToWrite(s.Path("out"));
         fs::create_hard_link(s.Path("out/font_metrics.json"), s.Path("copy.json"));
       },
       1,
       Fixed(WriteFailed("out/font_metrics.json",
                         "its directory cannot be written, so it could only be changed in place, and it has other hard "
                         "links that would change with it"))},
  });
}

// DependencyFile naming a file the run reads or writes would overwrite it
// with the rule.
TEST(BadInputTest, DependencyFiles) {
  auto clash = [](const std::string& path) {
    return "Error: 'DependencyFile' names '" + path +
           "', which this run also reads or writes: choose another path; nothing is written.\n" + kConvertFailed;
  };
  RunCases({
      {"naming the JSON metrics",
       [](Scene& s) { s.config = Config(kDejaVuSans, "DependencyFile = out/font_metrics.json\n"); },
       {},
       1,
       Fixed(clash("out/font_metrics.json"))},
      {"naming its own configuration",
       [](Scene& s) { s.config = Config(kDejaVuSans, "DependencyFile = ./run.config\n"); },
       {},
       1,
       Fixed(clash("./run.config"))},
      {"naming the font",
       [](Scene& s) {
         s.config = Config(s.Write("font.ttf", ReadFileBytes(kDejaVuSans)), "DependencyFile = font.ttf\n");
       },
       {},
       1,
       Fixed(clash("font.ttf"))},
      {"naming the lock file",
       [](Scene& s) { s.config = Config(kDejaVuSans, "DependencyFile = out/.font.lock\n"); },
       {},
       1,
       Fixed(clash("out/.font.lock"))},
      {"naming a link to a page", [](Scene& s) { s.config = Config(kDejaVuSans, "DependencyFile = deps.d\n"); },
       [](Scene& s) { s.Link("deps.d", "out/font_00.png"); }, 1, Fixed(clash("deps.d"))},
  });
}

// A binary BMFont file holds at most 256 pages, whose file names must all be
// as long as the first (so fewer than 101 of them), and 16-bit sizes; a text
// file names its pages between '"' marks after '='. Such a bake stops before
// any page is written.
TEST(BadInputTest, BMFontFilesAndPageBackgrounds) {
  // DejaVu Sans at 16 pixels maps all of these: 94 + 431 characters.
  std::string latin;
  for (std::uint32_t code = 0xA1; code <= 0x24F; ++code) latin += EncodeUtf8(code);
  auto bmfontCase = [latin](const char* name, const std::string& extra, int exitStatus,
                            const std::string& error) -> BadInputCase {
    return {name,
            [latin, extra](Scene& s) {
              s.Write("latin.txt", latin);
              s.config = Config(kDejaVuSans, extra);
            },
            {},
            exitStatus,
            Fixed(error)};
  };
  const std::string useTextOrXml = "BMFontFormat Text or XML.\n";
  RunCases({
      bmfontCase("BMFontFormat in lower case", "BMFontFormat = binary\n", 1,
                 "Error: 'BMFontFormat' cannot be 'binary': use one of None, Text, XML, Binary, JSON.\n"),
      bmfontCase("PageBackground grey", "PageBackground = Grey\n", 1,
                 "Error: 'PageBackground' cannot be 'Grey': use one of Black, White.\n"),
      // One glyph a page.
      bmfontCase("binary, over 256 pages",
                 "TextFiles = latin.txt\nPalletWidth = 24\nPalletHeight = 24\nBMFontFormat = Binary\n", 1,
                 "Error: A binary BMFont file holds at most 256 pages, and this bake needs 326: choose larger pages, "
                 "or " +
                     useTextOrXml + kConvertFailed),
      bmfontCase("binary, page 100",
                 "TextFiles = latin.txt\nPalletWidth = 40\nPalletHeight = 24\nBMFontFormat = Binary\n", 1,
                 "Error: A binary BMFont file needs page file names of one length, and 'font_100.png' is longer than "
                 "'font_00.png': choose larger pages, so that 100 or fewer are needed, or " +
                     useTextOrXml + kConvertFailed),
      bmfontCase("binary, pages 70000 pixels wide", "PalletWidth = 70000\nPalletHeight = 32\nBMFontFormat = Binary\n",
                 1,
                 "Error: A binary BMFont file cannot hold scaleW = 70000: the field holds 0 to 65535. Use " +
                     useTextOrXml + kConvertFailed),
      bmfontCase("text, '=' in the page names", "NamePrefix = \"a=b\"\nBMFontFormat = Text\n", 1,
                 "Error: A BMFont Text file cannot carry the page file name 'a=b_00.png': for BMFont files, NamePrefix "
                 "must be UTF-8 without control characters, and without '\"' or '=' in the Text form.\n" +
                     kConvertFailed),
      // The text form has no page limit.
      bmfontCase("text, over 256 pages",
                 "TextFiles = latin.txt\nPalletWidth = 24\nPalletHeight = 24\nBMFontFormat = Text\n", 0, ""),
  });
}

// The keys that size and fill the pages and extend the metrics.
TEST(BadInputTest, PageSizingKeys) {
  auto keyCase = [](const char* name, const std::string& extra, int exitStatus,
                    const std::string& error) -> BadInputCase {
    return {name, [extra](Scene& s) { s.config = Config(kDejaVuSans, extra); }, {}, exitStatus, Fixed(error)};
  };
  RunCases({
      keyCase("PageSize in lower case", "PageSize = fitsquare\n", 1,
              "Error: 'PageSize' cannot be 'fitsquare': use one of Fixed, FitSquare, FitPowerOfTwo.\n"),
      keyCase("Packing unknown", "Packing = Guillotine\n", 1,
              "Error: 'Packing' cannot be 'Guillotine': use one of Rows, Skyline, MaxRects.\n"),
      keyCase("AlphaMode in lower case", "AlphaMode = premultiplied\n", 1,
              "Error: 'AlphaMode' cannot be 'premultiplied': use one of Straight, Premultiplied.\n"),
      keyCase("AlphaMode premultiplying a distance field", "AlphaMode = Premultiplied\nDistanceField = SDF\n", 1,
              "Error: 'AlphaMode = Premultiplied' cannot be used with 'DistanceField = SDF': there the pages' alpha "
              "is not the coverage of their colour, so multiplying by it would spoil them. Leave AlphaMode out, or "
              "bake without that key.\n"),
      keyCase("AlphaMode premultiplying a multi-channel field", "AlphaMode = Premultiplied\nDistanceField = MTSDF\n", 1,
              "Error: 'AlphaMode = Premultiplied' cannot be used with 'DistanceField = MTSDF': there the pages' alpha "
              "is not the coverage of their colour, so multiplying by it would spoil them. Leave AlphaMode out, or "
              "bake without that key.\n"),
      keyCase("AlphaMode premultiplying the glyph and outline channels",
              "AlphaMode = Premultiplied\nOutlineWidth = 1\nEffectLayout = Channels\n", 1,
              "Error: 'AlphaMode = Premultiplied' cannot be used with 'EffectLayout = Channels': there the pages' "
              "alpha is not the coverage of their colour, so multiplying by it would spoil them. Leave AlphaMode "
              "out, or bake without that key.\n"),
      keyCase("MipmapLevels past 8", "MipmapLevels = 9\n", 1,
              "Error: 'MipmapLevels' must be a whole number from 0 to 8: 9\n"),
      keyCase("MipmapLevels on pages of other multiples", "MipmapLevels = 3\nPalletWidth = 100\n", 1,
              "Error: 'MipmapLevels = 3' needs PalletWidth and PalletHeight to be multiples of 8, and the pages are "
              "100 x 256: choose a page size of such multiples, or fewer levels.\n"),
      // A cell keeps a grid square from every page edge: three squares a side at least.
      keyCase("MipmapLevels on pages of one grid square", "MipmapLevels = 8\n", 1,
              "Error: 'MipmapLevels = 8' puts every cell on a grid of 256 pixels, a grid square away from the page "
              "edges, so pages of 256 x 256 hold no glyph: give the pages sides of 768 pixels at least, or use fewer "
              "levels.\n"),
      keyCase("MipmapLevels past the largest fitted page",
              "MipmapLevels = 6\nPageSize = FitSquare\nMaxPageSize = 128\n", 1,
              "Error: 'MipmapLevels = 6' puts every cell on a grid of 64 pixels, a grid square away from the page "
              "edges, so pages of 128 x 128 hold no glyph: give the pages sides of 192 pixels at least, or use fewer "
              "levels.\n"),
      keyCase("MipmapLevels on pages of three grid squares",
              "MipmapLevels = 6\nPalletWidth = 192\nPalletHeight = 192\n", 0, ""),
      keyCase("TrimLastPage true", "TrimLastPage = true\n", 1,
              "Error: 'TrimLastPage' cannot be 'true': use one of No, Yes.\n"),
      keyCase("ExtendedMetrics a number", "ExtendedMetrics = 1\n", 1,
              "Error: 'ExtendedMetrics' cannot be '1': use one of No, Yes.\n"),
      keyCase("MaxPageSize too large", "PageSize = FitSquare\nMaxPageSize = 16385\n", 1,
              "Error: 'MaxPageSize' must be a whole number from 16 to 16384: 16385\n"),
      keyCase("MaxPageSize too small", "MaxPageSize = 15\n", 1,
              "Error: 'MaxPageSize' must be a whole number from 16 to 16384: 15\n"),
      keyCase("MaxPageSize a word", "MaxPageSize = large\n", 1,
              "Error: 'MaxPageSize' must be a whole number from 16 to 16384: large\n"),
      // At 16 pixels DejaVu Sans's "m" is the first cell, in packing order,
      // as wide as the largest page (16 x 16); 20 x 20 pages hold every cell.
      keyCase("a glyph as large as MaxPageSize", "PageSize = FitPowerOfTwo\nMaxPageSize = 16\n", 1,
              "Error: Detected a character over the pallet size: U+6D: width 16: height 10\n" + kConvertFailed),
      keyCase("overflow onto pages of MaxPageSize", "PageSize = FitSquare\nMaxPageSize = 20\n", 0, ""),
  });
}

// The cell and effect keys: a value out of its range or of the wrong shape,
// and effects no page or layout can hold.
TEST(BadInputTest, CellAndEffectKeys) {
  auto keyCase = [](const char* name, const std::string& extra, int exitStatus,
                    const std::string& error) -> BadInputCase {
    return {name, [extra](Scene& s) { s.config = Config(kDejaVuSans, extra); }, {}, exitStatus, Fixed(error)};
  };
  const std::string padding = "Error: 'Padding' must be one whole number or 4 separated by commas, each from 0 to 64: ";
  const std::string spacing = "Error: 'Spacing' must be one whole number or 2 separated by commas, each from 0 to 64: ";
  const std::string outline = "Error: 'OutlineWidth' must be a number of pixels from 0 to 32 in steps of 0.25: ";
  RunCases({
      keyCase("Padding past 64", "Padding = 65\n", 1, padding + "65\n"),
      keyCase("Padding of two numbers", "Padding = 1,2\n", 1, padding + "1,2\n"),
      keyCase("Padding negative", "Padding = -1\n", 1, padding + "-1\n"),
      keyCase("Padding with an empty item", "Padding = 1,,2,3\n", 1, padding + "1,,2,3\n"),
      keyCase("Padding with a fraction", "Padding = 1.5\n", 1, padding + "1.5\n"),
      keyCase("Spacing of three numbers", "Spacing = 1,2,3\n", 1, spacing + "1,2,3\n"),
      keyCase("Spacing a word", "Spacing = wide\n", 1, spacing + "wide\n"),
      keyCase("OutlineWidth past 32", "OutlineWidth = 32.25\n", 1, outline + "32.25\n"),
      keyCase("OutlineWidth in thirds", "OutlineWidth = 0.33\n", 1, outline + "0.33\n"),
      keyCase("OutlineWidth negative", "OutlineWidth = -1\n", 1, outline + "-1\n"),
      keyCase("OutlineWidth with a lone point", "OutlineWidth = 2.\n", 1, outline + "2.\n"),
      keyCase("OutlineColor past 255", "OutlineColor = 256,0,0\n", 1,
              "Error: 'OutlineColor' must be 3 whole numbers separated by commas, each from 0 to 255: 256,0,0\n"),
      keyCase("ShadowColor as a word", "ShadowOffset = 1,1\nShadowColor = black\n", 1,
              "Error: 'ShadowColor' must be 3 whole numbers separated by commas, each from 0 to 255: black\n"),
      keyCase("ShadowOffset of one number", "ShadowOffset = 2\n", 1,
              "Error: 'ShadowOffset' must be 2 whole numbers separated by commas, each from -32 to 32: 2\n"),
      keyCase("ShadowOffset past 32", "ShadowOffset = 0,-33\n", 1,
              "Error: 'ShadowOffset' must be 2 whole numbers separated by commas, each from -32 to 32: 0,-33\n"),
      keyCase("ShadowBlur past 16", "ShadowOffset = 1,1\nShadowBlur = 17\n", 1,
              "Error: 'ShadowBlur' must be a whole number from 0 to 16: 17\n"),
      keyCase("EffectLayout in lower case", "EffectLayout = channels\n", 1,
              "Error: 'EffectLayout' cannot be 'channels': use one of Baked, Channels.\n"),
      keyCase("a shadow in the Channels layout", "ShadowOffset = 2,2\nEffectLayout = Channels\n", 1,
              "Error: EffectLayout = Channels holds only the glyph and its outline, so a shadow cannot be baked into "
              "it: use EffectLayout = Baked, or leave out ShadowOffset.\n"),
      keyCase("a shadow with a distance field", "DistanceField = SDF\nShadowOffset = 2,2\n", 1,
              "Error: 'ShadowOffset' cannot be used with 'DistanceField = SDF': engines draw outlines and shadows "
              "from the distance field at run time. Leave the key out, or bake without a distance field.\n"),
      // At 16 pixels DejaVu Sans's "m" is 16 x 10 (see PageSizingKeys); the
      // outline grows it by 8 on each side, past a 31-pixel page.
      keyCase("an outline growing a glyph past the page", "OutlineWidth = 8\nPalletWidth = 31\nPalletHeight = 64\n", 1,
              "Error: Detected a character over the pallet size: U+6D: width 32: height 26\n" + kConvertFailed),
      // The largest spacing leaves no room on a page of 64 pixels, not even
      // for the space's empty cell, the first in packing order.
      keyCase("Spacing as large as the page", "Spacing = 64\nPalletWidth = 64\nPalletHeight = 64\n", 1,
              "Error: Detected a character over the pallet size: U+20: width 2: height 2\n" + kConvertFailed),
      // The largest values bake.
      keyCase("every key at its largest",
              "Padding = 64\nSpacing = 64\nOutlineWidth = 32\nOutlineColor = 255,255,255\nShadowOffset = -32,32\n"
              "ShadowColor = 255,255,255\nShadowBlur = 16\nPalletWidth = 2048\nPalletHeight = 2048\n",
              0, ""),
  });
}

// Distance fields: the two keys' values, and the one BMFont form that cannot
// say the pages hold a field, which stops the run before anything is written.
TEST(BadInputTest, DistanceFields) {
  auto fieldCase = [](const char* name, const std::string& extra, int exitStatus,
                      const std::string& error) -> BadInputCase {
    return {name, [extra](Scene& s) { s.config = Config(kDejaVuSans, extra); }, {}, exitStatus, Fixed(error)};
  };
  const std::string spreadRange = "Error: 'DistanceFieldSpread' must be a whole number from 2 to 32: ";
  RunCases({
      fieldCase("DistanceField in lower case", "DistanceField = sdf\n", 1,
                "Error: 'DistanceField' cannot be 'sdf': use one of None, SDF, MSDF, MTSDF.\n"),
      fieldCase("DistanceField msdf", "DistanceField = msdf\n", 1,
                "Error: 'DistanceField' cannot be 'msdf': use one of None, SDF, MSDF, MTSDF.\n"),
      fieldCase("spread 1", "DistanceField = SDF\nDistanceFieldSpread = 1\n", 1, spreadRange + "1\n"),
      fieldCase("spread 33", "DistanceField = SDF\nDistanceFieldSpread = 33\n", 1, spreadRange + "33\n"),
      fieldCase("spread 4.5", "DistanceField = SDF\nDistanceFieldSpread = 4.5\n", 1, spreadRange + "4.5\n"),
      // A spread is checked even while no field is asked for.
      fieldCase("spread 0 without a field", "DistanceFieldSpread = 0\n", 1, spreadRange + "0\n"),
      fieldCase("binary BMFont", "DistanceField = SDF\nBMFontFormat = Binary\n", 1,
                "Error: 'BMFontFormat' cannot be 'Binary' with 'DistanceField = SDF': the binary form has no field "
                "that tells an engine the pages hold a distance field. Use Text, XML or JSON.\n"),
      fieldCase("binary BMFont, MSDF", "DistanceField = MSDF\nBMFontFormat = Binary\n", 1,
                "Error: 'BMFontFormat' cannot be 'Binary' with 'DistanceField = MSDF': the binary form has no field "
                "that tells an engine the pages hold a distance field. Use Text, XML or JSON.\n"),
      fieldCase("binary BMFont, MTSDF", "DistanceField = MTSDF\nBMFontFormat = Binary\n", 1,
                "Error: 'BMFontFormat' cannot be 'Binary' with 'DistanceField = MTSDF': the binary form has no field "
                "that tells an engine the pages hold a distance field. Use Text, XML or JSON.\n"),
      fieldCase("an outline with MTSDF", "DistanceField = MTSDF\nOutlineWidth = 1\n", 1,
                "Error: 'OutlineWidth' cannot be used with 'DistanceField = MTSDF': engines draw outlines and shadows "
                "from the distance field at run time. Leave the key out, or bake without a distance field.\n"),
      fieldCase("MSDF and MTSDF, every form but binary", "DistanceField = MSDF\nBMFontFormat = JSON\n", 0, ""),
      // MSDF and MTSDF come from outlines: a font of bitmaps alone, main or
      // fallback, would bake every glyph empty.
      {"MSDF of a bitmap font",
       [](Scene& s) {
         s.config =
             "FontPath = " + kSeedFonts + "tiny.bdf\nOutputPath = out/\nFontSize = 8\n" + "DistanceField = MSDF\n";
       },
       {},
       1,
       Fixed("Error: '" + kSeedFonts +
             "tiny.bdf' has bitmap glyphs only, no outlines, and 'DistanceField = MSDF' is computed from the "
             "outlines: its glyphs would be baked empty. Use DistanceField = SDF, which is drawn from the bitmaps, "
             "or a font with outlines.\n" +
             kConvertFailed)},
      {"MTSDF with a bitmap fallback font",
       [](Scene& s) {
         s.config = Config(kDejaVuSans, "FontSize = 8\nFallbackFonts = " + kSeedFonts +
                                            "tiny_bitmap_only.ttf\nDistanceField = MTSDF\n");
       },
       {},
       1,
       Fixed("Error: '" + kSeedFonts +
             "tiny_bitmap_only.ttf' has bitmap glyphs only, no outlines, and 'DistanceField = MTSDF' is computed "
             "from the outlines: its glyphs would be baked empty. Use DistanceField = SDF, which is drawn from the "
             "bitmaps, or a font with outlines.\n" +
             kConvertFailed)},
      fieldCase("spread 32, every form but binary",
                "DistanceField = SDF\nDistanceFieldSpread = 32\nBMFontFormat = XML\n", 0, ""),
  });
}

// A colour font is refused where its glyphs could only be drawn without
// colour, or a field or channel page would hold colour pixels; so is a
// damaged colour table. The coverage styles take it, plain or composed.
TEST(BadInputTest, ColourFonts) {
  const std::string emoji = ZEP_EMOJI_FONT;
  const std::string refused = "Error: '" + emoji +
                              "' holds colour glyphs, which cannot be baked as distance fields, one bit a pixel, or "
                              "in EffectLayout = Channels: a field or a channel holds no colour. Bake the colour "
                              "font on its own without those keys, or leave it out.\n"
                              "Error: Failed to convert.\n";
  auto colourCase = [](const char* name, const std::string& font, const std::string& extra, int exitStatus,
                       const std::string& error) -> BadInputCase {
    return {name, [font, extra](Scene& s) { s.config = Config(font, extra); }, {}, exitStatus, Fixed(error)};
  };
  RunCases({
      colourCase("distance field", kDejaVuSans, "FallbackFonts = " + emoji + "\nDistanceField = SDF\n", 1, refused),
      colourCase("channels", kDejaVuSans, "FallbackFonts = " + emoji + "\nOutlineWidth = 1\nEffectLayout = Channels\n",
                 1, refused),
      colourCase("outline and shadow", emoji, "OutlineWidth = 2\nShadowOffset = 2,2\n", 0, ""),
      colourCase("monochrome", emoji, "PixelMode = Monochrome\n", 1, refused),
      colourCase("padding", kDejaVuSans, "FallbackFonts = " + emoji + "\nPadding = 1\n", 0, ""),
      // Colour pages of their own make two pages of any size: no one atlas.
      colourCase("one atlas with colour pages of their own", kDejaVuSans,
                 "FallbackFonts = " + emoji +
                     "\nCharacterRanges = U+1F680\nColorGlyphPages = Separate\nAtlasJSON = Yes\nPageSize = FitSquare\n",
                 1,
                 "Error: AtlasJSON = Yes writes the layout of one atlas, but the bake fills 2 pages. Let it fit one "
                 "page: PageSize = FitSquare (with a MaxPageSize that holds it), or a larger PalletWidth and "
                 "PalletHeight.\n"
                 "  ColorGlyphPages = Separate puts the colour glyphs on pages of their own, so this bake cannot fit "
                 "one page: leave ColorGlyphPages out (Shared) for one atlas.\n"
                 "Error: Failed to convert.\n"),
      colourCase("a layer outside the font", ZEP_COLOUR_OUTSIDE_FONT, "", 1,
                 "Error: The colour layers (COLR) of glyph 2 of '" + std::string(ZEP_COLOUR_OUTSIDE_FONT) +
                     "' name a glyph or a colour the font does not have: the font is damaged.\n"),
      colourCase("plain, at a size no strike has", emoji, "FontSize = 23\n", 0, ""),
      // A, a 4096 x 4096 strike image, is scaled down to 32 pixels; B's image
      // header claims 30000 x 30000 pixels over a few bytes, which FreeType
      // would allocate (3.6 GB) and try to decode: it fails from its header.
      colourCase("a huge strike and an image too large to decode", ZEP_STRIKE_FONT, "", 0,
                 "Warning: Failed to render U+0042(B): the character is left out.\n"),
      // E has 300 layers; F is a gradient (COLR version 1), drawn from its outline.
      colourCase("too many layers and a gradient", ZEP_COLOUR_GRADIENT_FONT, "", 0,
                 "Warning: Failed to render U+0045(E): the character is left out.\n"
                 "Warning: Colour glyphs drawn from their outlines, without colour (gradients or SVG, which are not "
                 "drawn in colour): 1\n"),
  });
}

TEST(BadInputTest, Environment) {
  RunCases({
      {"HOME unset",
       [](Scene& s) { s.config = Config("~/fonts/DejaVuSans.ttf"); },
       {},
       1,
       Fixed(ReadFailedBecause("/fonts/DejaVuSans.ttf",
                               "No file is at this absolute path, and no installed font has it as its family name."))},
      {"ZEP_FONT_PATH naming a file",
       [](Scene& s) {
         s.environment["ZEP_FONT_PATH"] = s.Write("plain", "x");
         s.config = Config("absent-font.ttf");
       },
       {},
       1,
       [](const Scene& s) {
         return FontNowhere("absent-font.ttf",
                            "'" + s.Path("plain") + "', '/usr/local/share/fonts', '/usr/share/fonts'");
       }},
      // The search goes on past it to the system font directories.
      {"ZEP_FONT_PATH naming a file, font installed",
       [](Scene& s) {
         s.environment["ZEP_FONT_PATH"] = s.Write("plain", "x");
         s.config = Config("DejaVuSans.ttf");
       },
       {},
       0,
       Fixed("")},
  });
}

// A bake whose pages cannot be drawn in the memory the process may use is
// refused before anything is drawn, saying how much it needs and which keys
// make it smaller: one page of 16384 by 16384 pixels is 1 GiB.
TEST(BadInputTest, ABakeLargerThanTheMemoryItMayUse) {
  if (testing::BuiltWithAddressSanitizer()) GTEST_SKIP() << "AddressSanitizer cannot run under an address space limit";
  const auto bigPages = [](const std::string& side, const std::string& threads, long long mebibytes) {
    return [side, threads, mebibytes](Scene& s) {
      s.config =
          Config(kDejaVuSans, "PalletWidth = " + side + "\nPalletHeight = " + side + "\nThreads = " + threads + "\n");
      s.options.addressSpaceLimit = mebibytes << 20;
    };
  };
  RunCases({
      {"one page of 1 GiB in 768 MiB",
       bigPages("16384", "1", 768),
       {},
       1,
       Fixed("Error: Drawing the pages would need about 1025 MiB of memory, more than the 768 MiB this process may "
             "use: pages of up to 16384 by 16384 pixels at 4 bytes a pixel, 1 drawn at a time, with the largest "
             "glyph's buffers. Make it smaller with Threads (fewer pages at a time), MaxPageSize or PalletWidth and "
             "PalletHeight (smaller pages), or FontSize.\n" +
             kConvertFailed)},
      // One page is drawn by one thread, however many there may be: 64 MiB,
      // not 8 times as much (the threads' own stacks and heaps take their
      // share of the address space too).
      {"one page of 64 MiB in 400 MiB, 8 threads", bigPages("4096", "8", 400), {}, 0, Fixed("")},
  });
}

}  // namespace
}  // namespace zep
