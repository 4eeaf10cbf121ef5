// The tool as a build step, through the real executable: the dependency file
// it writes on request.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::FilesIn;
using testing::kDejaVuSans;
using testing::ReadFileBytes;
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

TEST(DependencyFile, NamesTheFontFileTheSearchReadAndTheFirstFileWritten) {
  const Scene scene(
      "FontPath = DejaVuSans.ttf\nOutputPath = out/\nNamePrefix = \"$x #1\"\nFontSize = 16\n"
      "OutputJSONMetrics = No\nOutputBinaryMetrics = No\n");
  const ToolRun run = RunTool({scene.File("test.config")}, {{"ZEP_GLYFBAKE_DEPFILE", "deps.d"}}, scene.Path());
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(ReadFileBytes(scene.File("deps.d")),
            "out/$$x\\ \\#1_00.png: \\\n " + scene.File("test.config") + " \\\n " + kDejaVuSans + "\n");
}

TEST(DependencyFile, IsNotWrittenWhenTheConversionFails) {
  struct Case {
    std::string name;
    std::string config;
    std::string error;
  };
  const Case cases[] = {
      {"missing text file", Config("a.txt:absent.txt"), "Error: Failed to read 'absent.txt'.\n" + kConvertFailed},
      {"page that cannot be saved", Config("a.txt", "OutputPath = absent/\n"),
       "Error: Failed to save texture: absent/font_00.png\n" + kConvertFailed},
      {"dependency file that cannot be created", Config("a.txt", "DependencyFile = absent/deps.d\n"),
       "Error: Failed to create 'absent/deps.d'.\n" + kConvertFailed},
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

}  // namespace
}  // namespace zep
