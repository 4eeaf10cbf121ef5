/*
 * Checks how a font path is turned into file bytes: which places are searched and in what order,
 * which candidates are rejected, and how environment variables shape the search. The fixture
 * builds a temporary tree, makes its root the working directory and passes its folders to
 * FindFontFile as explicit directories, so those tests do not depend on installed fonts. Since
 * each planted file holds a text naming its origin, comparing the bytes found tells which
 * candidate won. The plain tests at the end set environment variables instead, and the last one
 * searches the real system directories.
 */
#include "font/font_locator.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/environment.h"
#include "tests/support/temp_directory.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using Env = std::map<std::string, std::string>;
using testing::ReadFileBytes;
using testing::TempDirectory;

// Runs the test body in `directory` and returns to where it was.
class ScopedWorkingDirectory {
 public:
  // previous_ is filled in the initializer list, before the body changes directory; saving it
  // later would record the new directory.
  explicit ScopedWorkingDirectory(const std::string& directory) : previous_(fs::current_path()) {
    fs::current_path(directory);
  }
  ~ScopedWorkingDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Writes `bytes` at `path` inside `root`, creating the folders on the way.
void Put(const TempDirectory& root, const std::string& path, const std::string& bytes) {
  // Existing folders are accepted, so several calls may share a parent.
  fs::create_directories(fs::path(root.File(path)).parent_path());
  root.Write(path, bytes);
}

// A tree with one folder per place of the search order; the tests put fonts
// into them, each holding the name of its place.
class FontSearchTest : public ::testing::Test {
 protected:
  // The tree's root becomes the working directory, so a file written straight into root_ stands
  // for one found relative to the working directory.
  FontSearchTest() : cwd_(root_.Path()) {
    for (const char* folder : {"env", "user", "system1", "system2"}) fs::create_directory(root_.File(folder));
    directories_.fontPathDirectory = root_.File("env");
    directories_.userFontDirectory = root_.File("user");
    directories_.systemFontDirectories = {root_.File("system1"), root_.File("system2")};
  }

  // The content of the font found for `path`, or "(none)".
  std::string Find(const std::string& path) {
    FoundFontFile found;
    return FindFontFile(path, directories_, found) ? AsText(found.bytes) : "(none)";
  }

  // The path of the file read for `path`, as it was opened, or "(none)".
  std::string PathRead(const std::string& path) {
    FoundFontFile found;
    return FindFontFile(path, directories_, found) ? found.path : "(none)";
  }

  // Declaration order matters: cwd_ is constructed from root_, and being destroyed before it,
  // leaves the tree while root_ still exists.
  TempDirectory root_;
  ScopedWorkingDirectory cwd_;
  FontSearchDirectories directories_;
};

TEST_F(FontSearchTest, FirstPlaceInSearchOrderWins) {
  struct Case {
    std::vector<std::string> places;  // where a.ttf exists
    std::string found;
  };
  // Each row drops the winner of the row before, so every place is seen both winning and giving
  // way to an earlier one.
  const Case cases[] = {
      {{"", "env", "user", "system1", "system2"}, "cwd"},
      {{"env", "user", "system1", "system2"}, "env"},
      {{"user", "system1", "system2"}, "user"},
      {{"system1", "system2"}, "system1"},
      {{"system2"}, "system2"},
      {{}, "(none)"},
  };
  auto fontIn = [](const std::string& place) { return place.empty() ? std::string("a.ttf") : place + "/a.ttf"; };
  for (const Case& c : cases) {
    for (const std::string& place : c.places) root_.Write(fontIn(place), place.empty() ? "cwd" : place);
    EXPECT_EQ(Find("a.ttf"), c.found);
    // The next row needs a tree without fonts, or a leftover from an earlier place would win.
    for (const std::string& place : c.places) fs::remove(root_.File(fontIn(place)));
  }
}

TEST_F(FontSearchTest, RelativePathWithFoldersIsJoinedToEachPlace) {
  Put(root_, "system2/sub/a.ttf", "system2");
  Put(root_, "user/x/sub/a.ttf", "user/x");  // only bare names are looked for in subfolders
  // The user folder is tried as user/sub/a.ttf, which does not exist, so the search moves on to
  // system2/sub/a.ttf.
  EXPECT_EQ(Find("sub/a.ttf"), "system2");
  EXPECT_EQ(Find("./sub/a.ttf"), "system2");
  Put(root_, "sub/a.ttf", "cwd");
  EXPECT_EQ(Find("./sub/a.ttf"), "cwd");
}

TEST_F(FontSearchTest, ReportsThePathItReadAsOpened) {
  struct Case {
    std::string font;  // where the only candidate lies, inside the tree
    std::string searchedFor;
    std::string pathRead;  // inside the tree unless relative to the working directory
  };
  // The searched path is appended without normalization: "./sub/a.ttf" found under system2 is
  // reported as system2/./sub/a.ttf.
  const Case cases[] = {
      {"a.ttf", "a.ttf", "a.ttf"},
      {"sub/a.ttf", "./sub/a.ttf", "./sub/a.ttf"},
      {"env/a.ttf", "a.ttf", "env/a.ttf"},
      {"user/a.ttf", "a.ttf", "user/a.ttf"},
      {"system1/deep/er/a.ttf", "a.ttf", "system1/deep/er/a.ttf"},
      {"system2/sub/a.ttf", "./sub/a.ttf", "system2/./sub/a.ttf"},
  };
  for (const Case& c : cases) {
    Put(root_, c.font, "font");
    // Equal strings mark a hit relative to the working directory, which is reported just as it was
    // asked for. Otherwise the expected path gets the tree's root in front.
    const bool relative = c.pathRead == c.searchedFor;
    EXPECT_EQ(PathRead(c.searchedFor), relative ? c.pathRead : root_.File(c.pathRead)) << c.font;
    fs::remove(root_.File(c.font));
  }
  EXPECT_EQ(PathRead(root_.File("absent.ttf")), "(none)");
}

// Each of the first four places holds a different kind of unusable file, so reaching system2
// proves that every one of them was skipped and none ended the search.
TEST_F(FontSearchTest, UnusableCandidatesArePassedOver) {
  root_.Write("a.ttf", "");                                      // empty
  fs::create_directory(root_.File("env/a.ttf"));                 // a directory named like the font
  ASSERT_EQ(mkfifo(root_.File("user/a.ttf").c_str(), 0600), 0);  // opening it would block
  // 2 GiB, sparse: too large to hold.
  ASSERT_EQ(truncate(root_.Write("system1/a.ttf", "x").c_str(), std::int64_t{1} << 31), 0);
  root_.Write("system2/a.ttf", "system2");
  EXPECT_EQ(Find("a.ttf"), "system2");
}

TEST_F(FontSearchTest, FileThatReadsShortIsPassedOver) {
  // The kernel reports a page-sized regular file that holds a few bytes.
  const std::string shortFile = "/sys/devices/system/cpu/online";
  struct stat status;
  // The file only serves if its reported size exceeds what can be read from it. Where it is absent
  // or reads in full, the test has nothing to check and is skipped.
  if (::stat(shortFile.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
      ReadFileBytes(shortFile).size() >= static_cast<std::size_t>(status.st_size)) {
    GTEST_SKIP() << "no file that reads short";
  }
  fs::create_symlink(shortFile, root_.File("a.ttf"));
  root_.Write("env/a.ttf", "env");
  EXPECT_EQ(Find("a.ttf"), "env");
  // Asked for by its absolute path, the short file has no later place to fall back on, so the
  // search fails.
  EXPECT_EQ(Find(shortFile), "(none)");
}

TEST_F(FontSearchTest, LinkToARegularFileQualifies) {
  root_.Write("elsewhere.ttf", "linked");
  fs::create_symlink(root_.File("elsewhere.ttf"), root_.File("env/a.ttf"));
  // missing.ttf is never created, so this link dangles and the search must go on to system2.
  fs::create_symlink(root_.File("missing.ttf"), root_.File("b.ttf"));
  root_.Write("system2/b.ttf", "system2");
  EXPECT_EQ(Find("a.ttf"), "linked");
  EXPECT_EQ(Find("b.ttf"), "system2");
}

TEST_F(FontSearchTest, AbsolutePathIsTriedAlone) {
  const std::string absolute = root_.File("fonts/a.ttf");
  Put(root_, "fonts/a.ttf", "absolute");
  EXPECT_EQ(Find(absolute), "absolute");
  fs::remove(absolute);
  // Were the absolute path joined to a search directory, it would be found
  // there.
  for (const char* place : {"env", "user", "system1"}) Put(root_, place + absolute, place);
  EXPECT_EQ(Find(absolute), "(none)");
}

TEST_F(FontSearchTest, FontPathVariableIsOneDirectoryTakenWhole) {
  Put(root_, "one/a.ttf", "one");
  Put(root_, "two/a.ttf", "two");
  // If either separator split the value, one/a.ttf would be found; as a single name it denotes a
  // directory that does not exist.
  directories_.fontPathDirectory = root_.File("one") + ";" + root_.File("two");
  EXPECT_EQ(Find("a.ttf"), "(none)");
  directories_.fontPathDirectory = root_.File("one") + ":" + root_.File("two");
  EXPECT_EQ(Find("a.ttf"), "(none)");
  directories_.fontPathDirectory = root_.File("one;two");
  Put(root_, "one;two/a.ttf", "literal");
  EXPECT_EQ(Find("a.ttf"), "literal");
  // It is searched flat, not below.
  directories_.fontPathDirectory = root_.Path();
  fs::remove(root_.File("one;two/a.ttf"));
  EXPECT_EQ(Find("b.ttf"), "(none)");
  // The root is both the font path directory and the working directory here, so this also shows
  // that the working directory is not searched below.
  Put(root_, "one/b.ttf", "deep");
  EXPECT_EQ(Find("b.ttf"), "(none)");
}

TEST_F(FontSearchTest, BareNameIsFoundInSubfoldersInSortedOrder) {
  Put(root_, "user/zz/a.ttf", "user/zz");
  Put(root_, "user/b/deep/er/a.ttf", "user/b/deep/er");
  Put(root_, "user/c/a.ttf", "user/c");
  Put(root_, "system1/a.ttf", "system1");
  // Name order decides, not depth: b sorts before c and zz, so the file three folders down beats
  // user/c/a.ttf.
  EXPECT_EQ(Find("a.ttf"), "user/b/deep/er");
  root_.Write("user/a.ttf", "user");
  EXPECT_EQ(Find("a.ttf"), "user");  // the folder itself before its subfolders

  Put(root_, "system2/truetype/dejavu/b.ttf", "system2/truetype/dejavu");
  Put(root_, "system2/opentype/b.ttf", "system2/opentype");
  // opentype sorts before truetype although it was created second.
  EXPECT_EQ(Find("b.ttf"), "system2/opentype");
}

TEST_F(FontSearchTest, DirectoryLinksDoNotLeadRoundInCircles) {
  fs::create_directories(root_.File("user/fonts/inner"));
  // This link points back to its own ancestor, so a walk that followed links without noticing
  // repeats would go user/fonts/inner/up/fonts/inner/up and so on. The search has to end and
  // report nothing.
  fs::create_directory_symlink(root_.File("user"), root_.File("user/fonts/inner/up"));
  fs::create_directory_symlink(root_.File("user/fonts"), root_.File("system1/again"));
  EXPECT_EQ(Find("a.ttf"), "(none)");
  // A link to a folder elsewhere is followed.
  Put(root_, "shared/x/a.ttf", "shared/x");
  fs::create_directory_symlink(root_.File("shared"), root_.File("system2/link"));
  EXPECT_EQ(Find("a.ttf"), "shared/x");
}

TEST_F(FontSearchTest, FailedSearchLeavesFontDataAlone) {
  // Preset values reveal any write to the result before a candidate has been read successfully.
  FoundFontFile found{"earlier.ttf", {1, 2, 3}, {}};
  EXPECT_FALSE(FindFontFile("a.ttf", directories_, found));
  EXPECT_EQ(found.path, "earlier.ttf");
  EXPECT_EQ(found.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(FindFontFile("", directories_, found));
}

TEST(FontLocatorTest, SearchDirectoriesComeFromTheEnvironment) {
  struct Case {
    Env environment;
    std::string fontPathDirectory;
    std::string userFontDirectory;
  };
  // A non-empty XDG_DATA_HOME wins over HOME, and its trailing slash is not doubled. Set but
  // empty, it counts as unset and HOME is used; an empty HOME yields no user folder at all.
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/kim"}}, "", "/data/fonts"},
      {{{"XDG_DATA_HOME", "/data/"}}, "", "/data/fonts"},
      {{{"HOME", "/home/kim"}}, "", "/home/kim/.local/share/fonts"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/kim"}}, "", "/home/kim/.local/share/fonts"},
      {{{"HOME", ""}}, "", ""},
      {{}, "", ""},
      {{{"ZEP_FONT_PATH", "/a;/b:/c"}}, "/a;/b:/c", ""},
      {{{"ZEP_FONT_PATH", "rel"}}, "rel", ""},
  };
  for (const Case& c : cases) {
    platform::ScopedEnvironment environment(c.environment);
    const FontSearchDirectories directories = DefaultFontSearchDirectories();
    EXPECT_EQ(directories.fontPathDirectory, c.fontPathDirectory);
    EXPECT_EQ(directories.userFontDirectory, c.userFontDirectory);
    // The system directories are the same for every row, whatever the environment holds.
    EXPECT_EQ(directories.systemFontDirectories,
              (std::vector<std::string>{"/usr/local/share/fonts", "/usr/share/fonts"}));
  }
}

TEST(FontLocatorTest, HomeExpansionReplacesOnlyTheLeadingTilde) {
  const Env kim{{"HOME", "/home/kim"}};
  const Env windows{{"HOMEDRIVE", "C:"}, {"HOMEPATH", "\\Users\\kim"}, {"HOME", "/home/kim"}};
  struct Case {
    Env environment;
    std::string fontPath;
    std::string resolved;
  };
  // HOMEDRIVE and HOMEPATH joined take precedence over HOME, and one of them being set is enough.
  // With HOMEDRIVE empty and HOMEPATH unset the home is the empty string, so "~/a.ttf" becomes
  // "/a.ttf" and HOME is not consulted.
  const Case cases[] = {
      {kim, "~/fonts/a.ttf", "/home/kim/fonts/a.ttf"},
      {kim, "~a.ttf", "/home/kima.ttf"},  // nothing inserted at the seam
      {kim, "~", "/home/kim"},
      {kim, "~kim/a.ttf", "/home/kimkim/a.ttf"},
      {kim, "a~/b.ttf", "a~/b.ttf"},
      {kim, "./~/a.ttf", "./~/a.ttf"},
      {kim, "", ""},
      {{{"HOME", "/home/kim/"}}, "~/a.ttf", "/home/kim//a.ttf"},
      {windows, "~/a.ttf", "C:\\Users\\kim/a.ttf"},
      {{{"HOMEPATH", "/srv/kim"}, {"HOME", "/home/kim"}}, "~/a.ttf", "/srv/kim/a.ttf"},
      {{{"HOMEDRIVE", ""}, {"HOME", "/home/kim"}}, "~/a.ttf", "/a.ttf"},  // set, if empty
      {{}, "~/a.ttf", "/a.ttf"},
  };
  for (const Case& c : cases) {
    platform::ScopedEnvironment environment(c.environment);
    EXPECT_EQ(ResolveFontPath(c.fontPath), c.resolved) << c.fontPath;
  }
}

TEST(FontLocatorTest, InstalledFontIsFoundByItsBareName) {
  // With no variables set and an empty working directory, only the system directories can supply
  // the font. The bare name is then found two folders below /usr/share/fonts.
  platform::ScopedEnvironment environment({});
  TempDirectory empty;
  ScopedWorkingDirectory cwd(empty.Path());
  FoundFontFile found;
  ASSERT_TRUE(FindFontFile("DejaVuSans.ttf", DefaultFontSearchDirectories(), found));
  EXPECT_EQ(found.path, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_EQ(AsText(found.bytes), ReadFileBytes(found.path));
}

}  // namespace
}  // namespace zep
