/*
 * Checks the configuration template and the init command that writes it. The ConfigTemplate tests
 * take the text directly from the library: they pin its bytes, load it back through LoadSettings
 * and compare the two languages. The InitRun tests run the tool in a temporary directory and
 * compare exit status, both output streams and the files left there. They use the library's text
 * as the expected file content, so the pinned sizes and checksums are what anchors the wording for
 * all of them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/config_template.h"
#include "config/settings.h"
#include "platform/console.h"
#include "tests/support/run_tool.h"
#include "tests/support/settings_fields.h"
#include "tests/support/temp_directory.h"

namespace zep {
namespace {

using zep::testing::ReadFileBytes;
using zep::testing::RunTool;
using zep::testing::TempDirectory;

// Computes zlib's CRC-32 over the whole string, starting from 0. The result fits in 32 bits, so
// narrowing zlib's wider return type loses nothing.
std::uint32_t Crc32(const std::string& bytes) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string Template(bool japanese) {
  return ConfigTemplateText(japanese ? platform::Language::Japanese : platform::Language::English);
}

TEST(ConfigTemplate, HasTheExactBytesOfEachLanguage) {
  // A change to the template text needs new values here: the number of line feeds, the size in
  // bytes rather than characters, and the checksum. The checksum also catches edits that keep both
  // counts, such as one letter swapped for another.
  const struct {
    bool japanese;
    std::size_t lines;
    std::size_t bytes;
    std::uint32_t crc32;
    const char* firstLine;
  } cases[] = {
      {false, 89, 3095, 0x6F454A1Bu, "# zep-glyfbake configuration file\n"},
      {true, 91, 3597, 0x3AEB25A8u, "# zep-glyfbake 設定ファイル\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.japanese ? "Japanese" : "English");
    const std::string text = Template(c.japanese);
    EXPECT_EQ(text.size(), c.bytes);
    EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')), c.lines);
    EXPECT_EQ(Crc32(text), c.crc32);
    // Carriage returns are ruled out because the next test makes its own CRLF form by expanding
    // each line feed.
    EXPECT_EQ(text.find_first_of("\r\t"), std::string::npos);
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(text.rfind(c.firstLine, 0), 0u);
    // The last line is the version key; no empty line follows it.
    const std::string ending = "\nConfigFormatVersion = 10000\n";
    EXPECT_EQ(zep::testing::Tail(text, ending.size()), ending);
    EXPECT_NE(text.find("\nFontPath = __PLEASE_SET_TTY_FONT_PATH__\n"), std::string::npos);
    // The space after the equals sign belongs to the expected line, although the value is empty.
    EXPECT_NE(text.find("\nTextFiles = \n"), std::string::npos);
  }
}

TEST(ConfigTemplate, LoadsAsTheDefaultsInBothLanguagesAndLineEnds) {
  TempDirectory directory;
  // The placeholder path is the one value in which the template may differ from the built-in
  // defaults.
  const ConvertSettings expected = zep::testing::DefaultsWithFontPath("__PLEASE_SET_TTY_FONT_PATH__");
  for (const bool japanese : {false, true}) {
    const std::string text = Template(japanese);
    std::string crlf;
    // Each line feed becomes two bytes and other bytes are copied, so "a\n" turns into "a\r\n".
    // The English text grows by its 89 lines, from 3095 to 3184 bytes.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& bytes : {text, crlf}) {
      ConvertSettings loaded;
      platform::ScopedConsoleCapture console;
      ASSERT_TRUE(LoadSettings(directory.Write("template.config", bytes), loaded));
      // A template must load in silence; a warning would greet every user who starts from it.
      EXPECT_EQ(console.Combined(), "");
      EXPECT_EQ(zep::testing::FieldsOf(loaded), zep::testing::FieldsOf(expected));
    }
  }
}

TEST(ConfigTemplate, LanguagesDifferOnlyInComments) {
  // Splits the text at line feeds and keeps lines that are neither empty nor comments: "# a\n\nX =
  // 1\n" gives just "X = 1". Text after the last line feed would be dropped, which is harmless
  // because the template must end with one.
  auto settingLines = [](const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = text.substr(start, end - start);
      if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
  };
  const std::vector<std::string> english = settingLines(Template(false));
  // The fixed count keeps two empty lists from passing as equal. A new setting in the template
  // raises it.
  EXPECT_EQ(english.size(), 15u);
  EXPECT_EQ(english, settingLines(Template(true)));
}

// These strings are copied into kInitCases when the program starts. Objects in one source file are
// initialized in order of definition, so they must stay above the table.
const std::string kEnglishCreated =
    "A configuration file will be created: glyfbake.config\nPlease open the configuration file and edit it.\n";
const std::string kJapaneseCreated = "新規作成: glyfbake.config\n設定ファイルを開いて編集してください．\n";

struct InitCase {
  const char* name;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> environment;
  std::string existing;  // content of the target before the run; empty: none
  // Empty where the run is expected to fail; no file content is checked then.
  std::string target;    // file that must hold the template afterwards
  bool japaneseTemplate;
  std::string output;
  std::string error;
  int status;
};

// Successful rows name a target and expect no error text; failing rows have an empty target, no
// normal output and status 1. The device /dev/full can be opened but fails each write for lack of
// space, so it tests a failure after opening.
const InitCase kInitCases[] = {
    {"no name", {"init"}, {}, "", "glyfbake.config", false, kEnglishCreated, "", 0},
    {"a name, further arguments ignored",
     {"init", "my.config", "other.config"},
     {},
     "",
     "my.config",
     false,
     "A configuration file will be created: my.config\nPlease open the configuration file and edit it.\n",
     "",
     0},
    {"Japanese user", {"init"}, {{"LANG", "ja_JP.UTF-8"}}, "", "glyfbake.config", true, kJapaneseCreated, "", 0},
    // The template follows the language alone; the messages also need a code page that shows it.
    {"Japanese user, Latin code page",
     {"init"},
     {{"LANG", "ja_JP.ISO-8859-1"}},
     "",
     "glyfbake.config",
     true,
     kEnglishCreated,
     "",
     0},
    {"LC_ALL decides",
     {"init"},
     {{"LC_ALL", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}},
     "",
     "glyfbake.config",
     true,
     kJapaneseCreated,
     "",
     0},
    {"missing directory",
     {"init", "missing/x.config"},
     {},
     "",
     "",
     false,
     "",
     "Error: Failed to create 'missing/x.config'.\n  The system says: no such file or directory.\n",
     1},
    {"missing directory, Japanese",
     {"init", "missing/x.config"},
     {{"LANG", "ja_JP.UTF-8"}},
     "",
     "",
     false,
     "",
     "Error: 'missing/x.config'の生成に失敗しました．\n  システムからの理由: "
     "ファイルまたはディレクトリがありません．\n",
     1},
    {"a directory",
     {"init", "."},
     {},
     "",
     "",
     false,
     "",
     "Error: Failed to create '.'.\n  The system says: it is a directory.\n",
     1},
    {"full device", {"init", "/dev/full"}, {}, "", "", false, "", "Error: Failed to create '/dev/full'.\n", 1},
};

TEST(InitRun, WritesTheTemplateOrReportsTheFailure) {
  for (const InitCase& c : kInitCases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each row keeps a file written by an earlier one from counting as
    // already there.
    TempDirectory directory;
    if (!c.existing.empty()) directory.Write(c.target, c.existing);
    const auto run = RunTool(c.arguments, c.environment, directory.Path());
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.error, c.error);
    if (!c.target.empty()) {
      EXPECT_EQ(ReadFileBytes(directory.File(c.target)), Template(c.japaneseTemplate));
    }
  }
}

TEST(InitRun, FailureLeavesNothingBehind) {
  TempDirectory directory;
  ASSERT_EQ(mkfifo(directory.File("fifo").c_str(), 0644), 0);
  // A FIFO would wait for a reader; a name of 245 bytes fits the system.
  EXPECT_EQ(RunTool({"init", "fifo"}, {}, directory.Path()).error, "Error: Failed to create 'fifo'.\n");
  // Files made on purpose are removed by hand, so that the final check for an empty directory sees
  // only what the tool left.
  std::filesystem::remove(directory.File("fifo"));
  // Linux allows 255 bytes in a file name, so this leaves ten to spare: a temporary name made by
  // adding a longer suffix would not fit.
  const std::string longName(245, 'c');
  EXPECT_EQ(RunTool({"init", longName}, {}, directory.Path()).exitStatus, 0);
  EXPECT_EQ(ReadFileBytes(directory.File(longName)), Template(false));
  std::filesystem::remove(directory.File(longName));
  for (const char* target : {"missing/x.config", ".", "/dev/full"}) {
    EXPECT_EQ(RunTool({"init", target}, {}, directory.Path()).exitStatus, 1) << target;
  }
  // Not even a temporary file is left in the working directory.
  EXPECT_TRUE(std::filesystem::is_empty(directory.Path()));
}

// A file already there is never replaced: the template itself is left as it
// is with the usual message, anything else is refused and kept.
TEST(InitRun, AnExistingFileIsKept) {
  std::string edited = Template(false);
  // Turns "FontSize" into "fontSize". The template must contain this exact default, since its
  // position serves as the index. A comparison by size alone would take the result for the
  // template.
  edited[edited.find("FontSize = 32")] = 'f';  // one byte of a user's edit, the size unchanged
  const std::string refused =
      "Error: 'glyfbake.config' already exists and differs from the template, so it is left as it is. Remove it, or "
      "give another file name.\n";
  struct Case {
    const char* name;
    std::string existing;
    std::map<std::string, std::string> environment;
    std::string output;
    std::string error;
    int status;
  };
  // An existing file is accepted only if it equals the template in the user's own language; the
  // Japanese text is refused for an English user. An empty file counts as existing and is refused
  // too.
  const Case cases[] = {
      {"the template", Template(false), {}, kEnglishCreated, "", 0},
      {"the template, Japanese", Template(true), {{"LANG", "ja_JP.UTF-8"}}, kJapaneseCreated, "", 0},
      {"an edited template", edited, {}, "", refused, 1},
      {"a longer file", std::string(10000, 'x'), {}, "", refused, 1},
      {"an empty file", "", {}, "", refused, 1},
      {"the other language's template", Template(true), {}, "", refused, 1},
      {"an edited template, Japanese",
       edited,
       {{"LANG", "ja_JP.UTF-8"}},
       "",
       "Error: 'glyfbake.config'はすでにあり，ひな形と内容が異なるため，そのままにしました．削除するか，"
       "別のファイル名を指定してください．\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory directory;
    const std::string path = directory.Write("glyfbake.config", c.existing);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);  // a file left as it is is not even opened for writing
    const auto run = RunTool({"init"}, c.environment, directory.Path());
    EXPECT_EQ(run.exitStatus, c.status);
    EXPECT_EQ(run.output, c.output);
    EXPECT_EQ(run.error, c.error);
    // Compared in accepted and refused rows alike, since init must not alter the file in either
    // case.
    EXPECT_EQ(ReadFileBytes(path), c.existing);
    EXPECT_EQ(zep::testing::FilesIn(directory.Path()), (std::set<std::string>{"glyfbake.config"}));
  }
}

// A user who may write the file but not its directory, or neither: a file
// already there is kept as before, and nothing is left beside it.
TEST(InitRun, FileInADirectoryTheUserCannotWrite) {
  if (!zep::testing::CanRunUnprivileged()) GTEST_SKIP() << "needs root and the user nobody to run unprivileged";
  TempDirectory directory;
  namespace fs = std::filesystem;
  // Gives mode 0755: another user can enter and list the directory but cannot create, rename or
  // delete files in it.
  fs::permissions(directory.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
  const std::string open = directory.Write("open.config", Template(false));
  // All permissions without the execute bits make 0666, so the user nobody may write this file
  // although its directory is closed to changes.
  fs::permissions(open, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
  const std::string closed = directory.Write("closed.config", "old");
  zep::testing::RunOptions nobody;
  nobody.unprivileged = true;
  // Succeeds because the template is already in place, so nothing has to be created in the
  // directory.
  EXPECT_EQ(RunTool({"init", "open.config"}, {}, directory.Path(), nobody).exitStatus, 0);
  EXPECT_EQ(ReadFileBytes(open), Template(false));
  EXPECT_EQ(RunTool({"init", "closed.config"}, {}, directory.Path(), nobody).error,
            "Error: 'closed.config' already exists and differs from the template, so it is left as it is. Remove it, "
            "or give another file name.\n");
  EXPECT_EQ(ReadFileBytes(closed), "old");
  // The exact set shows that neither run left a temporary file beside the two.
  EXPECT_EQ(zep::testing::FilesIn(directory.Path()), (std::set<std::string>{"closed.config", "open.config"}));
}

}  // namespace
}  // namespace zep
