#include "platform/output_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_directory.h"

namespace zep::platform {
namespace {

using zep::testing::FilesIn;
using zep::testing::ReadFileBytes;
using zep::testing::TempDirectory;

bool WriteText(OutputSet& outputs, const std::string& path, const std::string& text) {
  return outputs.WritePieces(path, [&text](const WritePiece& write) { return write(text); });
}

PublishPlan Locked(const std::string& lockPath) {
  PublishPlan plan;
  plan.lockPath = lockPath;
  return plan;
}

mode_t ModeOf(const std::string& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

TEST(OutputSet, FilesAppearTogetherOnlyWhenPublished) {
  TempDirectory directory;
  const std::string a = directory.Write("a.bin", "old a");
  const std::string b = directory.File("b.bin");
  {
    OutputSet outputs;
    ASSERT_TRUE(WriteText(outputs, a, "new a"));
    ASSERT_TRUE(WriteText(outputs, b, "new b"));
    EXPECT_EQ(ReadFileBytes(a), "old a");
    EXPECT_FALSE(std::filesystem::exists(b));
    EXPECT_EQ(ReadFileBytes(outputs.PendingPathOf(b)), "new b");
    ASSERT_TRUE(outputs.Publish());
  }
  EXPECT_EQ(ReadFileBytes(a), "new a");
  EXPECT_EQ(ReadFileBytes(b), "new b");
  EXPECT_EQ(FilesIn(directory.Path()), (std::set<std::string>{"a.bin", "b.bin"}));  // no temporary file left
}

TEST(OutputSet, AnUnpublishedSetOrAFailedWriteChangesNothing) {
  TempDirectory directory;
  const std::string a = directory.Write("a.bin", "good");
  {
    OutputSet outputs;
    ASSERT_TRUE(WriteText(outputs, a, "new"));
    ASSERT_TRUE(WriteText(outputs, directory.File("b.bin"), "new"));
  }  // the run failed before publishing
  OutputSet outputs;
  EXPECT_FALSE(outputs.WritePieces(a, [](const WritePiece& write) { return write("half") && false; }));
  EXPECT_THROW(outputs.WritePieces(a,
                                   [](const WritePiece& write) -> bool {
                                     write("half");
                                     throw std::bad_alloc();
                                   }),
               std::bad_alloc);
  EXPECT_EQ(ReadFileBytes(a), "good");
  EXPECT_EQ(FilesIn(directory.Path()), std::set<std::string>{"a.bin"});
}

TEST(OutputSet, NewFilesGetTheUsualModeAndReplacedOnesKeepTheirs) {
  TempDirectory directory;
  const std::string kept = directory.Write("kept.bin", "old");
  ASSERT_EQ(chmod(kept.c_str(), 0600), 0);
  // The umask is read once, when the first output is made.
  ASSERT_TRUE(WriteWholeFile(directory.File("new.bin"), "x"));
  ASSERT_TRUE(WriteWholeFile(kept, "new"));
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(ModeOf(directory.File("new.bin")), 0666u & ~mask);
  EXPECT_EQ(ModeOf(kept), 0600u);
  EXPECT_EQ(ReadFileBytes(kept), "new");
}

TEST(OutputSet, UnchangedFilesAreLeftAsTheyWere) {
  TempDirectory directory;
  const std::string same = directory.Write("same.bin", "bytes");
  const std::string other = directory.Write("other.bin", "bytes");
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, same.c_str(), old, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), old, 0), 0);
  OutputSet outputs;
  ASSERT_TRUE(WriteText(outputs, same, "bytes"));
  ASSERT_TRUE(WriteText(outputs, other, "bytez"));
  ASSERT_TRUE(outputs.Publish());
  struct stat status;
  ASSERT_EQ(stat(same.c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1000000000);
  ASSERT_EQ(stat(other.c_str(), &status), 0);
  EXPECT_NE(status.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(FilesIn(directory.Path()), (std::set<std::string>{"other.bin", "same.bin"}));
}

TEST(OutputSet, PlacesThatAreNoRegularFileFailWithoutWaiting) {
  TempDirectory directory;
  std::filesystem::create_directory(directory.File("folder"));
  ASSERT_EQ(mkfifo(directory.File("fifo").c_str(), 0644), 0);
  const std::string cases[] = {directory.File("folder"), directory.File("fifo"), "/dev/full",
                               directory.File("missing/a.bin")};
  for (const std::string& path : cases) {
    EXPECT_FALSE(WriteWholeFile(path, "x")) << path;
  }
  struct stat status;
  ASSERT_EQ(stat("/dev/full", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
  EXPECT_EQ(FilesIn(directory.Path()), (std::set<std::string>{"fifo", "folder"}));
}

TEST(OutputSet, LinkIsFollowedAndKept) {
  TempDirectory directory;
  const std::string target = directory.Write("target", "old");
  const std::string link = directory.File("link");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_TRUE(WriteWholeFile(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(target), "new");
}

TEST(OutputSet, NamesAsLongAsTheSystemAllowsCanBeWritten) {
  TempDirectory directory;
  const std::string path = directory.File(std::string(255, 'n'));
  ASSERT_TRUE(WriteWholeFile(path, "x"));
  EXPECT_EQ(ReadFileBytes(path), "x");
}

TEST(OutputSet, PublishingRemovesObsoleteFilesAndTakesTheLock) {
  TempDirectory directory;
  const std::string obsolete = directory.Write("font_09.png", "from an earlier bake");
  OutputSet outputs;
  ASSERT_TRUE(WriteText(outputs, directory.File("font_00.png"), "page"));
  PublishPlan plan;
  plan.lockPath = directory.File(".font.lock");
  plan.obsoletePaths = [&] { return std::vector<std::string>{obsolete, directory.File("font_10.png")}; };
  ASSERT_TRUE(outputs.Publish(plan));
  EXPECT_EQ(FilesIn(directory.Path()), std::set<std::string>{"font_00.png"});  // the lock file is gone too
}

// Two runs publishing the same outputs at once, and a reader that looks under
// the same lock: the pair it sees always comes from one run.
TEST(OutputSet, SetsPublishedAtOnceUnderOneLockNeverMix) {
  TempDirectory directory;
  const std::string a = directory.File("a");
  const std::string b = directory.File("b");
  const std::string lock = directory.File(".lock");
  auto run = [&](const std::string& tag) {
    for (int i = 0; i < 100; ++i) {
      OutputSet outputs;
      const std::string text = tag + std::to_string(i);
      EXPECT_TRUE(WriteText(outputs, a, text) && WriteText(outputs, b, text) && outputs.Publish(Locked(lock))) << text;
    }
  };
  std::thread first(run, "x");
  std::thread second(run, "y");
  for (int looks = 0; looks < 100;) {
    const int descriptor = open(lock.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(flock(descriptor, LOCK_EX), 0);
    // The lock holds only while its path still names the file locked.
    struct stat locked;
    struct stat named;
    if (fstat(descriptor, &locked) == 0 && stat(lock.c_str(), &named) == 0 && locked.st_ino == named.st_ino) {
      EXPECT_EQ(ReadFileBytes(a), ReadFileBytes(b));
      ++looks;
    }
    close(descriptor);
  }
  first.join();
  second.join();
  EXPECT_EQ(ReadFileBytes(a), ReadFileBytes(b));
}

}  // namespace
}  // namespace zep::platform
