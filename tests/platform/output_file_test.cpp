/*
 * Checks that an output file is replaced as a whole or left as it was. The tests write through
 * WriteWholeFile, WriteFileInPieces or an OutputFile directly, then read the file back; several
 * also count the directory's files to catch a leftover temporary one.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <new>

#include "tests/support/temp_directory.h"

namespace zep::platform {
namespace {

using zep::testing::FilesIn;
using zep::testing::ReadFileBytes;
using zep::testing::TempDirectory;

TEST(OutputFile, WritesAndReplacesWholeFiles) {
  TempDirectory directory;
  const std::string path = directory.File("a.bin");
  ASSERT_TRUE(WriteWholeFile(path, "first contents"));
  ASSERT_TRUE(WriteWholeFile(path, "second"));
  EXPECT_EQ(ReadFileBytes(path), "second");
  EXPECT_EQ(FilesIn(directory.Path()).size(), 1u);  // no temporary file left behind
}

TEST(OutputFile, NewFilesGetTheUsualModeLessTheUmask) {
  TempDirectory directory;
  // A mask of 027 turns 0666 into 0640. It is restored before any assertion, because a failed
  // ASSERT returns from the test and the mask applies to the whole process.
  const mode_t previous = umask(027);
  const bool written = WriteWholeFile(directory.File("new.bin"), "x");
  umask(previous);
  ASSERT_TRUE(written);
  struct stat status;
  ASSERT_EQ(stat(directory.File("new.bin").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
}

TEST(OutputFile, UncommittedWriteKeepsTheEarlierFile) {
  TempDirectory directory;
  const std::string path = directory.Write("a.bin", "good");
  {
    // The object must be destroyed before the checks, since its destructor is what discards the
    // uncommitted text.
    OutputFile file(path);
    ASSERT_TRUE(file.Open());
    std::fputs("half", file.Stream());
  }
  EXPECT_EQ(ReadFileBytes(path), "good");
  EXPECT_EQ(FilesIn(directory.Path()).size(), 1u);
}

TEST(OutputFile, PiecesAreWrittenInOrderAndAFailureOrThrowKeepsTheEarlierFile) {
  TempDirectory directory;
  const std::string path = directory.Write("a.bin", "good");
  // An empty piece must succeed without ending the output.
  ASSERT_TRUE(WriteFileInPieces(path, [](const WritePiece& write) { return write("ne") && write("") && write("w"); }));
  EXPECT_EQ(ReadFileBytes(path), "new");

  // Both writers fail after a piece has already gone out, and the exception must come back as
  // false instead of reaching the caller.
  EXPECT_FALSE(WriteFileInPieces(path, [](const WritePiece& write) { return write("half") && false; }));
  EXPECT_FALSE(WriteFileInPieces(path, [](const WritePiece& write) -> bool {
    write("half");
    throw std::bad_alloc();
  }));
  EXPECT_EQ(ReadFileBytes(path), "new");
  EXPECT_EQ(FilesIn(directory.Path()).size(), 1u);
}

TEST(OutputFile, MissingDirectoryFails) {
  TempDirectory directory;
  EXPECT_FALSE(WriteWholeFile(directory.File("missing/a.bin"), "x"));
}

TEST(OutputFile, FullDeviceFailsInsteadOfReportingSuccess) {
  EXPECT_FALSE(WriteWholeFile("/dev/full", "x"));
  struct stat status;
  ASSERT_EQ(stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));  // the device was written to, not replaced
}

TEST(OutputFile, LinkIsFollowedAndKept) {
  TempDirectory directory;
  const std::string target = directory.Write("target", "old");
  const std::string link = directory.File("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  // Renaming a new file onto the link's own path would replace the link, so the write has to reach
  // the target's path.
  ASSERT_TRUE(WriteWholeFile(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), "new");
}

}  // namespace
}  // namespace zep::platform
