#include "font/font_face.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "font/family_lookup.h"
#include "font/font_loading.h"
#include "font/freetype_handles.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "tests/support/message_language.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::BitmapFont;
using testing::FontCollection;
using testing::kDejaVuDirectory;
using testing::kDejaVuReport;
using testing::kDejaVuSans;
using testing::kIpaGothic;
using testing::ReadFileBytes;
using testing::ScopedWorkingDirectory;
using testing::TempDirectory;
using testing::WithUnitsPerEm;

std::string ReadFailedLine(const std::string& path) { return "Error: Failed to read '" + path + "'.\n"; }

// Faces loaded with the environment fixed (no home, no extra font folder) in
// a fresh working directory.
class FontFaceTest : public ::testing::Test {
 protected:
  FontFaceTest() : environment_({}), workingDirectory_(files_.Path()) {}

  // Loads the font as `fontPath` names it, then the face report, captured.
  std::string FaceReport(const std::string& fontPath, std::int32_t pixelSize = 32) {
    platform::ScopedConsoleCapture console;
    FontFace face;
    EXPECT_TRUE(LoadFontFace(fontPath, pixelSize, face));
    PrintFaceReport(fontPath, face);
    EXPECT_EQ(console.Error(), "");
    return console.Output();
  }

  platform::ScopedEnvironment environment_;
  TempDirectory files_;
  ScopedWorkingDirectory workingDirectory_;
};

// A font named again, by the same text, a link or a hard link, is the one
// loaded first: it is not read again, which shows once its bytes have been
// overwritten in place.
TEST_F(FontFaceTest, AFontSetLoadsEachFileOnce) {
  const std::string copy = files_.Write("a.ttf", ReadFileBytes(kDejaVuSans));
  fs::create_symlink("a.ttf", files_.File("link.ttf"));
  fs::create_hard_link(copy, files_.File("hard.ttf"));
  FontSet fonts;
  std::size_t font = 99;
  LoadedFontFile file;
  ASSERT_TRUE(fonts.Load(FontRequest{"a.ttf", std::nullopt}, 16, font, file));
  EXPECT_EQ(font, 0u);
  EXPECT_EQ(file.path, "a.ttf");
  files_.Write("a.ttf", std::string(ReadFileBytes(kDejaVuSans).size(), 'x'));  // same inode, no font now
  struct Case {
    std::string name;
    std::size_t font;
  };
  const Case cases[] = {{"a.ttf", 0},    {"link.ttf", 0}, {"hard.ttf", 0}, {"./a.ttf", 0},
                        {kIpaGothic, 1}, {"ipag.ttf", 1}, {"link.ttf", 0}};
  for (const Case& c : cases) {
    ASSERT_TRUE(fonts.Load(FontRequest{c.name, std::nullopt}, 16, font, file)) << c.name;
    EXPECT_EQ(font, c.font) << c.name;
    EXPECT_EQ(file.path, c.name == "ipag.ttf" ? kIpaGothic : c.name) << c.name;
  }
  ASSERT_EQ(fonts.Faces().size(), 2u);
  EXPECT_EQ(fonts.Faces()[0].FamilyName(), "DejaVu Sans");
  EXPECT_EQ(fonts.Faces()[1].FamilyName(), "IPAGothic");
  // A set of its own reads the file, and finds no font in it now.
  platform::ScopedConsoleCapture console;
  FontSet fresh;
  EXPECT_FALSE(fresh.Load(FontRequest{"link.ttf", std::nullopt}, 16, font, file));
  EXPECT_EQ(console.Error().substr(0, ReadFailedLine("link.ttf").size()), ReadFailedLine("link.ttf"));
}

TEST_F(FontFaceTest, FaceReportOfAScalableFontHasTheNineFaceLines) {
  EXPECT_EQ(FaceReport(kDejaVuSans), kDejaVuSans + ":\n" + kDejaVuReport);
  EXPECT_EQ(FaceReport("DejaVuSans.ttf"), std::string("DejaVuSans.ttf:\n") + kDejaVuReport);  // found installed
}

TEST_F(FontFaceTest, FaceReportOfABitmapFontAddsItsFirstStrike) {
  const std::string path = files_.Write("strike.bdf", BitmapFont(true));
  EXPECT_EQ(FaceReport(path, 16), path +
                                      ":\n"
                                      " num_faces: 1\n"
                                      " face_index: 0\n"
                                      " face_flags: 18\n"  // fixed sizes, horizontal
                                      " stype_flags: 0\n"
                                      " num_glyphs: 3\n"
                                      " family_name: Zep Test\n"
                                      " style_name: Regular\n"
                                      " num_fixed_sizes: 1\n"
                                      " available_sizes:\n"
                                      "  width:  8\n"
                                      "  height: 16\n"
                                      "  size:   765\n"
                                      "  x_ppem: 1024\n"
                                      "  y_ppem: 1024\n");
}

TEST_F(FontFaceTest, MissingNamesShowAsNullInTheReportAndEmptyOtherwise) {
  const std::string path = files_.Write("nameless.bdf", BitmapFont(false));
  const std::string report = FaceReport(path, 16);
  EXPECT_NE(report.find("\n family_name: (null)\n style_name: Regular\n"), std::string::npos) << report;
  FontFace face;
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(path, 16, face));
  EXPECT_EQ(face.FamilyName(), "");
}

// A terminal would obey control characters in a font's names; the report
// shows them as text instead, leaving every other byte as it is.
TEST_F(FontFaceTest, ControlCharactersInNamesAreShownEscaped) {
  std::string font = BitmapFont(true);
  const std::string family = "Zep\x1B[2J\x07 \xC2\x9B\xC3\xA9\x7FTest\\";
  font.replace(font.find("Zep Test"), 8, family);
  const std::string report = FaceReport(files_.Write("escape.bdf", font), 16);
  EXPECT_NE(report.find("\n family_name: Zep\\x1B[2J\\x07 \\x9B\xC3\xA9\\x7FTest\\\n"), std::string::npos) << report;
  FontFace face;
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(files_.File("escape.bdf"), 16, face));
  EXPECT_EQ(face.FamilyName(), family);  // the metrics files keep the name as it is
}

// A bitmap font's names are raw bytes. Every output reads them through one
// decoding: each byte of an invalid sequence becomes U+FFFD, so a lone 0x9B
// (CSI to an 8-bit terminal) never reaches the console, and a byte after a
// broken lead byte is kept rather than swallowed.
TEST_F(FontFaceTest, NamesWithInvalidUtf8ReadAlikeEverywhere) {
  std::string font = BitmapFont(true);
  font.replace(font.find("Zep Test"), 8, "A\xE8(B\xFF \x9B[2J \xC2\x9B");
  const std::string r = "\xEF\xBF\xBD";
  const std::string report = FaceReport(files_.Write("invalid.bdf", font), 16);
  EXPECT_NE(report.find("\n family_name: A" + r + "(B" + r + " " + r + "[2J \\x9B\n"), std::string::npos) << report;
  EXPECT_EQ(report.find('\x9B'), std::string::npos) << report;
  FontFace face;
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(files_.File("invalid.bdf"), 16, face));
  EXPECT_EQ(face.FamilyName(), "A" + r + "(B" + r + " " + r + "[2J \xC2\x9B");
}

TEST_F(FontFaceTest, CollectionsOpenTheirFirstFace) {
  const std::string path = files_.Write("pair.ttc", FontCollection(ReadFileBytes(kDejaVuSans), 2));
  const std::string report = FaceReport(path);
  EXPECT_EQ(report.substr(0, report.find(" face_flags")), path + ":\n num_faces: 2\n face_index: 0\n");

  std::string installed;
  std::error_code error;
  for (fs::recursive_directory_iterator entry("/usr/share/fonts", error), end; !error && entry != end;
       entry.increment(error)) {
    if (entry->path().extension() == ".ttc") {
      installed = entry->path().string();
      break;
    }
  }
  if (installed.empty()) GTEST_SKIP() << "no .ttc font installed";
  EXPECT_NE(FaceReport(installed).find("\n face_index: 0\n"), std::string::npos);
}

// tests/fonts/make_collection_font.py: faces.ttc, whose face N is the family
// "Zep Test Face N", and fonts.conf, a fontconfig configuration knowing only it.
const std::string kCollectionDirectory = ZEP_COLLECTION_FONT_DIRECTORY;
const std::string kCollection = kCollectionDirectory + "/faces.ttc";

// The family FreeType itself gives face `index` of `path`, apart from the
// tool's font code.
std::string ReferenceFamily(const std::string& path, FT_Long index) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return {};
  const FreeTypeLibrary ownedLibrary(library);
  FT_Face face = nullptr;
  if (FT_New_Face(library, path.c_str(), index, &face) != 0) return {};
  const FreeTypeFace ownedFace(face);
  return face->family_name != nullptr ? face->family_name : "";
}

TEST_F(FontFaceTest, FaceIndexPicksThatFaceOfACollection) {
  for (std::int32_t index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    platform::ScopedConsoleCapture console;
    FontFace face;
    LoadedFontFile file;
    ASSERT_TRUE(LoadFontFace(FontRequest{kCollection, index}, 16, face, &file));
    EXPECT_EQ(face.FaceIndex(), index);
    EXPECT_EQ(face.FamilyName(), ReferenceFamily(kCollection, index));
    EXPECT_EQ(face.FamilyName(), "Zep Test Face " + std::to_string(index));
    EXPECT_EQ(file.path, kCollection);
    EXPECT_FALSE(file.namedFamily);
    PrintFaceReport(kCollection, face, file);
    EXPECT_NE(console.Output().find(" num_faces: 3\n face_index: " + std::to_string(index) + "\n"), std::string::npos);
  }
}

// Faces of one collection are different fonts to a FontSet: the file is
// the same, the face index tells them apart; the same face again is the one
// loaded first.
TEST_F(FontFaceTest, AFontSetKeepsTheFacesOfACollectionApart) {
  FontSet fonts;
  std::size_t font = 99;
  LoadedFontFile file;
  const std::optional<std::int32_t> requested[] = {1, 2, 1, std::nullopt, 0};
  const std::size_t expected[] = {0, 1, 0, 2, 2};
  for (std::size_t i = 0; i < std::size(requested); ++i) {
    ASSERT_TRUE(fonts.Load(FontRequest{kCollection, requested[i]}, 16, font, file)) << i;
    EXPECT_EQ(font, expected[i]) << i;
  }
  ASSERT_EQ(fonts.Faces().size(), 3u);
  for (std::int32_t face : {1, 2, 0}) {
    EXPECT_EQ(fonts.Faces()[face == 0 ? 2 : face - 1].FamilyName(), ReferenceFamily(kCollection, face));
  }
}

TEST_F(FontFaceTest, AFaceIndexPastTheFacesNamesHowManyThereAre) {
  struct Case {
    std::string path;
    std::int32_t index;
    std::string error;
  };
  const Case cases[] = {
      {kCollection, 3, "Error: '" + kCollection + "' has 3 face(s), numbered from 0: there is no face 3.\n"},
      {kDejaVuSans, 1, "Error: '" + kDejaVuSans + "' has 1 face(s), numbered from 0: there is no face 1.\n"},
  };
  for (const Case& c : cases) {
    platform::ScopedConsoleCapture console;
    FontFace face;
    EXPECT_FALSE(LoadFontFace(FontRequest{c.path, c.index}, 16, face));
    EXPECT_FALSE(face.IsOpen());
    EXPECT_EQ(console.Error(), c.error);
  }
}

// "path#N" names a face only where the whole entry names no file, so no path
// that worked before changes its meaning.
TEST_F(FontFaceTest, FallbackEntriesNameAFaceAfterAHash) {
  const std::string literal = files_.Write("odd.ttc#1", ReadFileBytes(kDejaVuSans));
  struct Case {
    std::string entry;
    std::string path;
    std::optional<std::int32_t> faceIndex;
  };
  const Case cases[] = {
      {kCollection + "#2", kCollection, 2},
      {kCollection + "#0", kCollection, 0},
      {kCollection, kCollection, std::nullopt},
      {literal, literal, std::nullopt},                                // a file of that very name
      {kCollection + "#", kCollection + "#", std::nullopt},            // no digits
      {kCollection + "#x1", kCollection + "#x1", std::nullopt},        // not only digits
      {kCollection + "#70000", kCollection + "#70000", std::nullopt},  // beyond any face index
      {kCollection + "#65535", kCollection, 65535},                    // the last face index
      {kCollection + "#65536", kCollection + "#65536", std::nullopt},  // a named instance's bits
      {"Zep Test Face 1#0", "Zep Test Face 1", 0},
  };
  for (const Case& c : cases) {
    const FontRequest request = ParseFallbackEntry(c.entry);
    EXPECT_EQ(request.path, c.path) << c.entry;
    EXPECT_EQ(request.faceIndex, c.faceIndex) << c.entry;
  }
}

// Fontconfig reads FONTCONFIG_FILE from the real environment, which the
// platform's ScopedEnvironment does not reach; set it for the test's span.
class ScopedFontconfigFile {
 public:
  // No path: fontconfig reads the machine's own configuration.
  explicit ScopedFontconfigFile(const std::optional<std::string>& path) {
    const char* previous = std::getenv("FONTCONFIG_FILE");
    if (previous != nullptr) previous_ = previous;
    if (path) {
      ::setenv("FONTCONFIG_FILE", path->c_str(), 1);
    } else {
      ::unsetenv("FONTCONFIG_FILE");
    }
  }
  ~ScopedFontconfigFile() {
    if (previous_) {
      ::setenv("FONTCONFIG_FILE", previous_->c_str(), 1);
    } else {
      ::unsetenv("FONTCONFIG_FILE");
    }
  }

 private:
  std::optional<std::string> previous_;
};

TEST_F(FontFaceTest, AFamilyNameResolvesThroughFontconfigToItsFileAndFace) {
  const ScopedFontconfigFile fontconfig(kCollectionDirectory + "/fonts.conf");
  const std::string installed = kCollectionDirectory + "/fontconfig-fonts/faces.ttc";
  const std::string variable = kCollectionDirectory + "/fontconfig-fonts/variable.ttf";
  struct Case {
    std::string name;
    std::string file;
    std::int32_t faceIndex;
    int faces;
    std::string faceUsed;  // when it is not the style asked for: the warning names it
  };
  // Fontconfig numbers a variable font's named instances as faces with the
  // instance above the low 16 bits (Black is 0x20000); the file has one
  // face, whose default instance is baked. Each face of the collection is
  // Regular only.
  const Case cases[] = {{"Zep Test Face 1", installed, 1, 3, ""},
                        {"zep test face 2", installed, 2, 3, ""},
                        {"Zep Test Face 0:bold", installed, 0, 3, "Zep Test Face 0 Regular"},
                        {"Zep Test Face 1:light", installed, 1, 3, "Zep Test Face 1 Regular"},
                        {"Zep Test Face 2:italic", installed, 2, 3, "Zep Test Face 2 Regular"},
                        {"Zep Test Face 2:style=Regular", installed, 2, 3, ""},
                        {"Zep Test Face 2:regular", installed, 2, 3, ""},
                        {"Zep Test Variable", variable, 0, 1, ""},
                        {"Zep Test Variable:style=Black", variable, 0, 1, "Zep Test Variable Regular"},
                        {"Zep Test Variable:style=Thin", variable, 0, 1, "Zep Test Variable Regular"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScopedConsoleCapture console;
    FontFace face;
    LoadedFontFile file;
    ASSERT_TRUE(LoadFontFace(FontRequest{c.name, std::nullopt}, 16, face, &file));
    EXPECT_EQ(console.Error(), c.faceUsed.empty() ? ""
                                                  : "Warning: The face found for '" + c.name + "' is '" + c.faceUsed +
                                                        "', not the style asked for: that face is baked.\n");
    EXPECT_EQ(file.path, c.file);
    EXPECT_TRUE(file.namedFamily);
    EXPECT_EQ(face.FaceIndex(), c.faceIndex);
    EXPECT_EQ(face.FamilyName(), ReferenceFamily(c.file, c.faceIndex));
    PrintFaceReport(c.name, face, file);
    EXPECT_EQ(console.Output().substr(0, console.Output().find(" face_flags")),
              c.name + ":\n file: " + c.file + "\n num_faces: " + std::to_string(c.faces) +
                  "\n face_index: " + std::to_string(c.faceIndex) + "\n");
  }
  // FaceIndex still chooses among the faces of the file a name resolves to.
  platform::ScopedConsoleCapture console;
  FontFace face;
  ASSERT_TRUE(LoadFontFace(FontRequest{"Zep Test Face 1", 2}, 16, face));
  EXPECT_EQ(face.FamilyName(), "Zep Test Face 2");
}

// A name no installed family has, but close to some (letter case and blanks
// aside, a third of it changed at most): the closest families follow the
// usual reason, in either language. Names like files get none.
TEST_F(FontFaceTest, ANameCloseToInstalledFamiliesNamesThem) {
  const ScopedFontconfigFile fontconfig(kCollectionDirectory + "/fonts.conf");
  const std::string nowhere =
      "  No such file was found in the current directory, nor in '/usr/local/share/fonts', '/usr/share/fonts' "
      "(subfolders included for a plain file name), nor among the family names of the installed fonts.\n";
  struct Case {
    std::string name;
    std::string closest;  // the line after the reason; empty: none
  };
  const Case cases[] = {
      {"Zep Test Fase 1",
       "  Installed families with a close name: 'Zep Test Face 1', 'Zep Test Face 0', "
       "'Zep Test Face 2'.\n"},
      {"zeptest variabel:bold", "  Installed families with a close name: 'Zep Test Variable'.\n"},
      {"Zep Test Varia",
       "  Installed families with a close name: 'Zep Test Variable', 'Zep Test Face 0', "
       "'Zep Test Face 1'.\n"},
      {"Something Else Entirely", ""},
      {"Zep Test Fase 1.ttf", ""},
      {"fonts/Zep Test Fase 1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScopedConsoleCapture console;
    FontFace face;
    EXPECT_FALSE(LoadFontFace(c.name, 16, face));
    EXPECT_EQ(console.Error(), ReadFailedLine(c.name) + nowhere + c.closest);
  }
  testing::ScopedLocale japanese(std::map<std::string, std::string>{{"LANG", "ja_JP.UTF-8"}});
  platform::ScopedConsoleCapture console;
  FontFace face;
  EXPECT_FALSE(LoadFontFace("zeptest variabel", 16, face));
  EXPECT_NE(console.Error().find("\n  名前の近いインストール済みファミリー: 'Zep Test Variable'．\n"),
            std::string::npos)
      << console.Error();
  platform::ScopedConsoleCapture warned;
  EXPECT_TRUE(LoadFontFace("Zep Test Face 0:bold", 16, face));
  EXPECT_EQ(warned.Error(),
            "Warning: 'Zep Test Face 0:bold'で見つかったフェイスは指定されたスタイルではなく'Zep Test Face 0 "
            "Regular'です．このフェイスで出力します．\n");
}

// Fontconfig always offers its best substitute; a name that is no installed
// family (DejaVu Sans is not in this configuration) fails as a missing file.
TEST_F(FontFaceTest, AFamilyNameFontconfigOnlySubstitutesFails) {
  const ScopedFontconfigFile fontconfig(kCollectionDirectory + "/fonts.conf");
  for (const std::string name : {"DejaVu Sans", "Zep Test Face", "Zep Test Face 9", ":bold"}) {
    platform::ScopedConsoleCapture console;
    FontFace face;
    EXPECT_FALSE(LoadFontFace(name, 16, face)) << name;
    EXPECT_EQ(console.Error().substr(0, console.Error().find('\n') + 1), ReadFailedLine(name)) << name;
  }
}

// Fontconfig reads its configuration to the end, whatever it is: a device, a
// FIFO, a directory or a huge file is refused before fontconfig starts, with
// a warning, and the name fails as a missing file does.
TEST_F(FontFaceTest, AFontconfigFileThatIsNoSaneFileIsNotRead) {
  ASSERT_EQ(mkfifo(files_.File("fifo.conf").c_str(), 0644), 0);
  fs::create_directory(files_.File("folder.conf"));
  const std::string big = files_.Write("big.conf", "");
  fs::resize_file(big, kLargestFontconfigFile + 1);
  const std::string notRegular = "' is not a regular file";
  struct Case {
    std::string file;
    std::string warning;
  };
  const Case cases[] = {
      {"/dev/zero",
       "Warning: FONTCONFIG_FILE names '/dev/zero', which is not a regular file: fontconfig is not started, so no "
       "font is looked up by its family name.\n"},
      {files_.File("fifo.conf"), "Warning: FONTCONFIG_FILE names '" + files_.File("fifo.conf") +
                                     "', which is not a regular file: fontconfig is not started, so no font is "
                                     "looked up by its family name.\n"},
      {files_.File("folder.conf"), "Warning: FONTCONFIG_FILE names '" + files_.File("folder.conf") +
                                       "', which is not a regular file: fontconfig is not started, so no font is "
                                       "looked up by its family name.\n"},
      {big, "Warning: FONTCONFIG_FILE names '" + big +
                "', which is larger than 1048576 bytes: fontconfig is not started, so no font is looked up by its "
                "family name.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const ScopedFontconfigFile fontconfig(c.file);
    platform::ScopedConsoleCapture console;
    FontFace face;
    EXPECT_FALSE(LoadFontFace("Zep Test Face 1", 16, face));
    EXPECT_EQ(console.Error().substr(0, console.Error().find('\n') + 1), c.warning);
    EXPECT_NE(console.Error().find(ReadFailedLine("Zep Test Face 1")), std::string::npos);
  }
  // A configuration of exactly the largest size is read.
  std::string configuration = ReadFileBytes(kCollectionDirectory + "/fonts.conf");
  configuration += std::string(kLargestFontconfigFile - configuration.size(), '\n');
  const ScopedFontconfigFile fontconfig(files_.Write("largest.conf", configuration));
  platform::ScopedConsoleCapture console;
  FontFace face;
  EXPECT_TRUE(LoadFontFace("Zep Test Face 1", 16, face));
  EXPECT_EQ(console.Error(), "");
}

// The machine's alias rules rewrite a generic name's family list while it is
// looked up (the name asked for must outlive them); no installed font has a
// generic name as its own family, so these fail as missing files.
TEST_F(FontFaceTest, GenericFamilyNamesThatAliasRulesRewriteFail) {
  const ScopedFontconfigFile fontconfig(std::nullopt);
  for (const std::string name : {"Sans", "Mono", "sans-serif", "Sans Serif", "serif", "monospace:bold"}) {
    platform::ScopedConsoleCapture console;
    FontFace face;
    EXPECT_FALSE(LoadFontFace(name, 16, face)) << name;
    EXPECT_EQ(console.Error().substr(0, console.Error().find('\n') + 1), ReadFailedLine(name)) << name;
  }
}

// FreeType's scale, pixels × 64 / units per em in 16.16 fixed point, wraps at
// 512 pixels per font unit and every metric with it; such a size is refused,
// naming the largest that works. Just below it the metrics are the font's
// units scaled.
TEST_F(FontFaceTest, ASizeBeyondFreeTypesScaleIsRefused) {
  const std::string dejaVu = ReadFileBytes(kDejaVuSans);
  struct Case {
    std::uint16_t unitsPerEm;
    std::int32_t size;
    std::int32_t largest;  // 0: the size opens
  };
  const Case cases[] = {
      {16, 8191, 0},   {16, 8192, 8191},    {16, 65535, 8191}, {100, 51199, 0},  {100, 51200, 51199},
      {127, 65023, 0}, {127, 65024, 65023}, {128, 65535, 0},   {2048, 65535, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.unitsPerEm) + " units per em at " + std::to_string(c.size));
    const std::string path = files_.Write("units.ttf", WithUnitsPerEm(dejaVu, c.unitsPerEm));
    platform::ScopedConsoleCapture console;
    FontFace face;
    EXPECT_EQ(LoadFontFace(path, c.size, face), c.largest == 0);
    if (c.largest != 0) {
      EXPECT_EQ(console.Error(), "Error: '" + path + "' cannot be baked at FontSize = " + std::to_string(c.size) +
                                     ": its metrics at that size are beyond what FreeType can compute and would "
                                     "come out as wrong numbers. Use a FontSize of at most " +
                                     std::to_string(c.largest) + ".\n");
      continue;
    }
    EXPECT_EQ(console.Error(), "");
    // DejaVu Sans: ascender 1901, descender -483, line height 2384 font units.
    const double scale = static_cast<double>(c.size) / c.unitsPerEm;
    EXPECT_NEAR(face.Lines().ascender, 1901 * scale, 2.0);
    EXPECT_NEAR(face.Lines().descender, -483 * scale, 2.0);
    EXPECT_NEAR(face.Lines().height, 2384 * scale, 2.0);
  }
}

TEST_F(FontFaceTest, LineMetricsAndStyleComeFromTheSizedFace) {
  FontFace face;
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(kIpaGothic, 32, face));
  EXPECT_EQ(face.Lines().ascender, 29);
  EXPECT_EQ(face.Lines().height, 32);
  EXPECT_FALSE(face.IsBold() || face.IsItalic());
  ASSERT_TRUE(LoadFontFace(kDejaVuSans, 24, face));
  EXPECT_EQ(face.Lines().ascender, 23);
  EXPECT_EQ(face.Lines().height, 28);
}

// The kerning and the drawing threads read the same bytes the face was
// opened from.
TEST_F(FontFaceTest, BytesAreTheWholeFontFileWhileOpen) {
  FontFace face;
  EXPECT_EQ(face.Bytes(), nullptr);
  platform::ScopedConsoleCapture quiet;
  ASSERT_TRUE(LoadFontFace(kDejaVuSans, 24, face));
  const std::string file = ReadFileBytes(kDejaVuSans);
  ASSERT_FALSE(file.empty());
  ASSERT_NE(face.Bytes(), nullptr);
  EXPECT_TRUE(std::string(face.Bytes()->begin(), face.Bytes()->end()) == file);
}

// The ReadFailed line stays as it always was; the line after it says why.
TEST_F(FontFaceTest, LoadingFailsWithOneReadFailedLineAndOneReason) {
  const std::string font = ReadFileBytes(kDejaVuSans);
  fs::create_directory(files_.File("folder.ttf"));
  const std::string notOpenable = "' was found, but it is not a font FreeType can open.\n";
  const std::string nowhere =
      "  No such file was found in the current directory, nor in '/usr/local/share/fonts', '/usr/share/fonts' "
      "(subfolders included for a plain file name), nor among the family names of the installed fonts.\n";
  struct Case {
    std::string name;
    std::string fontPath;
    std::int32_t fontSize;
    std::string reason;
  };
  const Case cases[] = {
      {"missing", files_.File("missing.ttf"), 32,
       "  No file is at this absolute path, and no installed font has it as its family name.\n"},
      {"missing everywhere", "zep-missing-font.ttf", 32, nowhere},
      {"directory", files_.File("folder.ttf"), 32,
       "  '" + files_.File("folder.ttf") + "' is a directory, not a file.\n"},
      {"empty", files_.Write("empty.ttf", ""), 32, "  The file '" + files_.File("empty.ttf") + notOpenable},
      {"truncated", files_.Write("cut.ttf", font.substr(0, 2000)), 32,
       "  The file '" + files_.File("cut.ttf") + notOpenable},
      {"corrupt", files_.Write("text.ttf", "not a font at all\n"), 32,
       "  The file '" + files_.File("text.ttf") + notOpenable},
      {"collection without faces", files_.Write("none.ttc", FontCollection(font, 0)), 32,
       "  The file '" + files_.File("none.ttc") + notOpenable},
      {"no font path", "", 32, nowhere},
      {"letter case", "dejavusans.ttf", 32,
       "  '" + kDejaVuSans + "' is there: a file name must match in letter case too.\n"},
  };
  for (const Case& c : cases) {
    FontFace face;
    platform::ScopedConsoleCapture console;
    EXPECT_FALSE(LoadFontFace(c.fontPath, c.fontSize, face)) << c.name;
    EXPECT_EQ(console.Output(), "") << c.name;
    EXPECT_EQ(console.Error(), ReadFailedLine(c.fontPath) + c.reason) << c.name;
  }
}

// A size is the user's choice, not a fault of the font: the message names the
// size and the sizes that would do.
TEST_F(FontFaceTest, AnUnusableSizeIsReportedWithTheSizesThatWork) {
  const std::string bitmapFont = files_.Write("strike.bdf", BitmapFont(true));
  struct Case {
    std::string fontPath;
    std::int32_t fontSize;
    std::string error;
  };
  const std::string range = ": use a size from 1 to 65535 pixels.\n";
  const Case cases[] = {
      {kDejaVuSans, 0, "Error: 'FontSize' cannot be 0" + range},
      {kDejaVuSans, -5, "Error: 'FontSize' cannot be -5" + range},
      {kDejaVuSans, 65536, "Error: 'FontSize' cannot be 65536" + range},
      {bitmapFont, 12,
       "Error: 'FontSize' cannot be 12: the bitmap font '" + bitmapFont + "' comes in these sizes only: 16\n"},
      {bitmapFont, 0,
       "Error: 'FontSize' cannot be 0: the bitmap font '" + bitmapFont + "' comes in these sizes only: 16\n"},
  };
  for (const Case& c : cases) {
    FontFace face;
    platform::ScopedConsoleCapture console;
    EXPECT_FALSE(LoadFontFace(c.fontPath, c.fontSize, face)) << c.fontSize;
    EXPECT_EQ(console.Error(), c.error);
  }
}

TEST_F(FontFaceTest, FixedSizesAreThoseOfTheStrikesOfAFaceWithoutOutlines) {
  platform::ScopedConsoleCapture quiet;
  FontFace face;
  ASSERT_TRUE(LoadFontFace(files_.Write("strike.bdf", BitmapFont(true)), 16, face));
  EXPECT_EQ(face.FixedSizes(), std::vector<std::int32_t>{16});
  ASSERT_TRUE(LoadFontFace(std::string(ZEP_FUZZ_CORPUS_DIR) + "/font/tiny_bitmap_only.ttf", 8, face));
  EXPECT_EQ(face.FixedSizes(), std::vector<std::int32_t>{8});
  ASSERT_TRUE(LoadFontFace(kDejaVuSans, 16, face));
  EXPECT_EQ(face.FixedSizes(), std::vector<std::int32_t>{});
}

}  // namespace
}  // namespace zep
