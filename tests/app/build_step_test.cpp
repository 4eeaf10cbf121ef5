// The tool as a build step, through the real executable: the dependency file
// it writes on request, outputs that come out byte for byte the same wherever
// and by whomever they are made, and outputs left alone when a conversion
// would not change them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::CanRunUnprivileged;
using testing::FilesIn;
using testing::kDejaVuSans;
using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

using Environment = std::map<std::string, std::string>;

const char kProgress[] =
    "Collecting character data...\n"
    "Generating textures...\n"
    "Outputting metrics data...\n"
    "Succeeded.\n";
const std::string kConvertFailed = "Error: Failed to convert.\n";

// DejaVu Sans at 16 pixels: the ASCII set and the text files `textFiles`,
// into out/; `extra` adds lines.
std::string Config(const std::string& textFiles, const std::string& extra = "") {
  return "FontPath = " + kDejaVuSans + "\nOutputPath = out\nFontSize = 16\nTextFiles = \"" + textFiles + "\"\n" + extra;
}

// A working directory with out/, two text files and `config` as test.config.
struct Scene {
  explicit Scene(const std::string& config) {
    fs::create_directory(directory.File("out"));
    directory.Write("a.txt", "abc");
    directory.Write("b c.txt", "xyz");
    directory.Write("test.config", config);
  }
  ToolRun Run(const Environment& environment = {}) const { return RunTool({"test.config"}, environment, Path()); }
  const std::string& Path() const { return directory.Path(); }
  std::string File(const std::string& name) const { return directory.File(name); }

  TempDirectory directory;
};

// The rule for Config("a.txt:!b c.txt") run as "test.config".
const std::string kRule =
    "out/font_metrics.json: \\\n test.config \\\n " + kDejaVuSans + " \\\n a.txt \\\n b\\ c.txt\n";

TEST(DependencyFile, TheKeyOrTheVariableNamesItAndTheKeyWins) {
  struct Case {
    std::string name;
    std::string extra;  // configuration lines
    Environment environment;
    std::set<std::string> written;  // dependency files left in the working directory
  };
  const Case cases[] = {
      {"key", "DependencyFile = \"font deps.d\"\n", {}, {"font deps.d"}},
      {"variable", "", {{"ZEP_GLYFBAKE_DEPFILE", "env.d"}}, {"env.d"}},
      {"both", "DependencyFile = key.d\n", {{"ZEP_GLYFBAKE_DEPFILE", "env.d"}}, {"key.d"}},
      {"empty key, variable", "DependencyFile = \"\"\n", {{"ZEP_GLYFBAKE_DEPFILE", "env.d"}}, {"env.d"}},
      {"neither", "", {{"ZEP_GLYFBAKE_DEPFILE", ""}}, {}},
  };
  for (const Case& c : cases) {
    const Scene scene(Config("a.txt:!b c.txt", c.extra));
    const ToolRun run = scene.Run(c.environment);
    EXPECT_EQ(run.exitStatus, 0) << c.name;
    EXPECT_EQ(run.output.substr(run.output.find("Collecting")), kProgress) << c.name;
    EXPECT_EQ(run.error, "") << c.name;
    std::set<std::string> written;
    for (const std::string& name : FilesIn(scene.Path())) {
      if (name.size() > 2 && name.compare(name.size() - 2, 2, ".d") == 0) written.insert(name);
    }
    EXPECT_EQ(written, c.written) << c.name;
    for (const std::string& name : c.written) EXPECT_EQ(ReadFileBytes(scene.File(name)), kRule) << c.name;
  }
}

TEST(DependencyFile, NamesTheFontFilesTheSearchReadAndTheFirstFileWritten) {
  const Scene scene(
      "FontPath = DejaVuSans.ttf\nFallbackFonts = ipag.ttf\nOutputPath = out/\nNamePrefix = \"$x #1\"\n"
      "FontSize = 16\nOutputJSONMetrics = No\nOutputBinaryMetrics = No\n");
  const ToolRun run = RunTool({scene.File("test.config")}, {{"ZEP_GLYFBAKE_DEPFILE", "deps.d"}}, scene.Path());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadFileBytes(scene.File("deps.d")), "out/$$x\\ \\#1_00.png: \\\n " + scene.File("test.config") + " \\\n " +
                                                     kDejaVuSans + " \\\n " + testing::kIpaGothic + "\n");
}

TEST(DependencyFile, IsNotWrittenWhenTheConversionFails) {
  struct Case {
    std::string name;
    std::string config;
    std::string error;
  };
  const Case cases[] = {
      {"missing text file", Config("a.txt:absent.txt"),
       "Error: Failed to read 'absent.txt'.\n  The system says: no such file or directory.\n" + kConvertFailed},
      {"page that cannot be saved", Config("a.txt", "OutputPath = absent/\n"),
       "Error: Failed to save texture: absent/font_00.png\n  The folder 'absent/' does not exist: 'OutputPath' must "
       "name "
       "a folder that exists, as the tool does not make one.\n" +
           kConvertFailed},
      {"dependency file that cannot be created", Config("a.txt", "DependencyFile = absent/deps.d\n"),
       "Error: Failed to write 'absent/deps.d': no such file or directory.\n" + kConvertFailed},
  };
  for (const Case& c : cases) {
    const Scene scene(c.config);
    const ToolRun run = scene.Run({{"ZEP_GLYFBAKE_DEPFILE", "env.d"}});
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_EQ(run.error, c.error) << c.name;
    EXPECT_EQ(FilesIn(scene.Path()).count("env.d"), 0u) << c.name;
  }
}

TEST(DependencyFile, RefusesAPathWithALineBreak) {
  const Scene scene(Config("a.txt"));
  fs::rename(scene.File("test.config"), scene.File("test\n.config"));
  const ToolRun run = RunTool({"test\n.config"}, {{"ZEP_GLYFBAKE_DEPFILE", "env.d"}}, scene.Path());
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.error,
            "Error: A dependency file cannot name 'test\n.config': the path holds a line break.\n" + kConvertFailed);
  EXPECT_EQ(FilesIn(scene.Path()).count("env.d"), 0u);
}

TEST(DependencyFile, RefusesAPathMakeWouldMisreadAndWritesNothing) {
  struct Case {
    std::string name;
    std::string textFile;  // created and read
    std::string extra;     // configuration lines
    std::string path;      // as the message names it
    std::string misread;
  };
  const Case cases[] = {
      {"recipe in a text file's name", "x;id>PWNED", "", "x;id>PWNED", ";"},
      {"order-only bar", "a|b.txt", "", "a|b.txt", "|"},
      {"ampersand", "a&b.txt", "", "a&b.txt", "&"},
      {"final backslash", "notes\\", "", "notes\\", "\\"},
      {"pattern in the target", "a.txt", "NamePrefix = 100%\n", "out/100%_metrics.json", "%"},
  };
  for (const Case& c : cases) {
    const Scene scene(Config(c.textFile, c.extra));
    scene.directory.Write(c.textFile, "abc");
    const ToolRun run = scene.Run({{"ZEP_GLYFBAKE_DEPFILE", "env.d"}});
    EXPECT_EQ(run.exitStatus, 1) << c.name;
    EXPECT_EQ(run.error, "Error: A dependency file cannot name '" + c.path + "': Make would misread the '" + c.misread +
                             "' in it. Rename the file or the folder.\n" + kConvertFailed)
        << c.name;
    EXPECT_EQ(FilesIn(scene.Path()).count("env.d"), 0u) << c.name;
    EXPECT_EQ(FilesIn(scene.File("out")), std::set<std::string>{}) << c.name;
  }
}

// ---------------------------------------------------------------------------
// Reproducible outputs

// The chunk types of a PNG file in order, read from its bytes.
std::vector<std::string> ChunkTypes(const std::string& png) {
  std::vector<std::string> types;
  std::size_t at = 8;  // after the signature
  while (at + 8 <= png.size()) {
    std::uint32_t length = 0;
    for (std::size_t i = 0; i < 4; ++i) length = length << 8 | static_cast<std::uint8_t>(png[at + i]);
    types.push_back(png.substr(at + 4, 4));
    at += 12 + std::size_t{length};
  }
  return types;
}

// Every file under `directory`, by name, with its bytes.
std::map<std::string, std::string> Contents(const std::string& directory) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : FilesIn(directory)) contents[name] = ReadFileBytes(directory + "/" + name);
  return contents;
}

TEST(ReproducibleOutput, SameBytesInAnotherDirectoryTimeZoneLocaleAndUser) {
  const std::string config = Config("a.txt:b c.txt", "NamePrefix = game\nPalletWidth = 128\nPalletHeight = 128\n");
  const Scene first(config);
  const Scene second(config);
  const ToolRun firstRun = first.Run({{"TZ", "UTC"}, {"LC_ALL", "C"}, {"ZEP_GLYFBAKE_DEPFILE", "out/game.d"}});
  ASSERT_EQ(firstRun.exitStatus, 0) << firstRun.error;
  RunOptions options;
  // Another user where the tests can switch to one.
  options.unprivileged = CanRunUnprivileged();
  for (const std::string& directory : {second.Path(), second.File("out")}) {
    if (options.unprivileged) fs::permissions(directory, fs::perms::all);
  }
  const ToolRun secondRun = RunTool({"test.config"},
                                    {{"TZ", "Asia/Tokyo"},
                                     {"LANG", "de_DE.UTF-8"},
                                     {"LC_CTYPE", "fr_FR.ISO-8859-1"},
                                     {"ZEP_GLYFBAKE_DEPFILE", "out/game.d"}},
                                    second.Path(), options);
  ASSERT_EQ(secondRun.exitStatus, 0) << secondRun.error;

  const auto contents = Contents(first.File("out"));
  EXPECT_EQ(contents.size(), 5u);  // two pages, two metrics files, the dependency file
  EXPECT_EQ(contents, Contents(second.File("out")));
  // No chunk that could carry a time or a text.
  for (const auto& [name, bytes] : contents) {
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) continue;
    for (const std::string& type : ChunkTypes(bytes)) {
      EXPECT_TRUE(type == "IHDR" || type == "sRGB" || type == "IDAT" || type == "IEND") << name << ": " << type;
    }
  }
}

// ---------------------------------------------------------------------------
// Unchanged outputs

// A modification time as a number, readable in a failure message.
std::int64_t ModificationTime(const std::string& path) { return fs::last_write_time(path).time_since_epoch().count(); }

// WAITS FOR the output-file rework (platform/output_file: outputs whose new
// bytes equal the file already there are not replaced). Until it is merged
// this test fails; it passes, unchanged, once it is.
TEST(UnchangedOutputs, SecondConversionLeavesEveryModificationTimeAsItWas) {
  const Scene scene(Config("a.txt:b c.txt"));
  ASSERT_EQ(scene.Run({{"ZEP_GLYFBAKE_DEPFILE", "out/font.d"}}).exitStatus, 0);
  // Well in the past, so that any rewrite shows whatever the clock's step.
  const fs::file_time_type past = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  const std::int64_t pastTime = past.time_since_epoch().count();
  const std::set<std::string> outputs = FilesIn(scene.File("out"));
  ASSERT_EQ(outputs.size(), 4u);
  for (const std::string& name : outputs) fs::last_write_time(scene.File("out/" + name), past);
  ASSERT_EQ(scene.Run({{"ZEP_GLYFBAKE_DEPFILE", "out/font.d"}}).exitStatus, 0);
  EXPECT_EQ(FilesIn(scene.File("out")), outputs);
  for (const std::string& name : outputs) {
    EXPECT_EQ(ModificationTime(scene.File("out/" + name)), pastTime) << name;
  }
}

}  // namespace
}  // namespace zep
