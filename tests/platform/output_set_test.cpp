#include "platform/output_set.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/system_calls.h"
#include "tests/support/faulty_calls.h"
#include "tests/support/temp_directory.h"

namespace zep::platform {
namespace {

using zep::testing::FaultyCalls;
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

// In a directory the user cannot write, the new bytes are copied into the
// file the user may write: a shorter file leaves nothing of the longer one
// it replaces. Run as the user nobody, in a child process of its own.
TEST(OutputSet, BytesCopiedInPlaceReplaceTheWholeFile) {
  const passwd* nobody = getpwnam("nobody");
  if (geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and the user nobody to run unprivileged";
  TempDirectory directory;
  const std::string file = directory.Write("a.bin", "the old bytes, longer than the new ones");
  ASSERT_EQ(chmod(directory.Path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(file.c_str(), 0666), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    OutputSet outputs;
    _exit(WriteText(outputs, file, "new") && outputs.Publish() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileBytes(file), "new");
  EXPECT_EQ(FilesIn(directory.Path()), std::set<std::string>{"a.bin"});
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
  plan.obsoletePaths = [&](std::vector<std::string>& paths) {
    paths = {obsolete, directory.File("font_10.png")};
    return true;
  };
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

namespace zep::platform {
namespace {

// A publishing scene: an earlier set (a replaced file, an unchanged one, an
// obsolete page) and a new one (a replacement, a new file).
struct PublishScene {
  TempDirectory directory;
  std::string replaced = directory.Write("font_metrics.json", "earlier json");
  std::string unchanged = directory.Write("font_00.png", "same page");
  std::string obsolete = directory.Write("font_09.png", "earlier page");
  std::string added = directory.File("font.fnt");
  std::string lock = directory.File(".font.lock");

  PublishScene() {
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const std::string& path : {replaced, unchanged, obsolete}) utimensat(AT_FDCWD, path.c_str(), old, 0);
  }
  PublishPlan Plan() const {
    PublishPlan plan = Locked(lock);
    plan.obsoletePaths = [this](std::vector<std::string>& paths) {
      paths = {obsolete};
      return true;
    };
    plan.lastPaths = {replaced};
    return plan;
  }
  // Writes the new set and publishes it; three changes: the new file, the
  // replacement (last), then the obsolete page's removal.
  bool PublishNewSet(OutputSet& outputs) const {
    return WriteText(outputs, replaced, "new json") && WriteText(outputs, unchanged, "same page") &&
           WriteText(outputs, added, "new fnt") && outputs.Publish(Plan());
  }
  // The earlier set exactly: bytes, inodes' times, nothing else.
  void ExpectEarlierSet(ino_t replacedInode) const {
    EXPECT_EQ(FilesIn(directory.Path()), (std::set<std::string>{"font_00.png", "font_09.png", "font_metrics.json"}));
    EXPECT_EQ(ReadFileBytes(replaced), "earlier json");
    EXPECT_EQ(ReadFileBytes(obsolete), "earlier page");
    struct stat status;
    ASSERT_EQ(stat(replaced.c_str(), &status), 0);
    EXPECT_EQ(status.st_ino, replacedInode);  // put back, not rewritten
    EXPECT_EQ(status.st_mtim.tv_sec, 1000000000);
  }
  ino_t InodeOf(const std::string& path) const {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  }
};

// Counts the moves (renames) publishing makes as its steps; with the
// journal's writing and clearing too when `withJournal`.
void CountMoves(FaultyCalls& calls, bool withJournal = false) {
  calls.Watch(withJournal ? std::set<std::string>{"rename", "truncate"} : std::set<std::string>{"rename"});
}

TEST(Publishing, AFailureAtAnyStepPutsBackTheEarlierSet) {
  for (int step = 1; step <= 3; ++step) {
    SCOPED_TRACE(step);
    PublishScene scene;
    const ino_t inode = scene.InodeOf(scene.replaced);
    OutputSet outputs;
    {
      FaultyCalls calls({step});
      CountMoves(calls);
      const ScopedSystemCalls faulty(calls);
      EXPECT_FALSE(scene.PublishNewSet(outputs));
    }
    const std::string failed[] = {scene.added, scene.replaced, scene.obsolete};
    EXPECT_EQ(outputs.Failure().path, failed[step - 1]);
    EXPECT_EQ(outputs.Failure().error, EIO);
    EXPECT_EQ(outputs.Failure().removing, step == 3);
    scene.ExpectEarlierSet(inode);
  }
  PublishScene scene;
  OutputSet outputs;
  ASSERT_TRUE(scene.PublishNewSet(outputs));
  EXPECT_EQ(FilesIn(scene.directory.Path()), (std::set<std::string>{"font.fnt", "font_00.png", "font_metrics.json"}));
}

// The process is killed at every step (the journal written, three moves,
// the journal cleared); the next publishing on the same lock finds the
// journal and puts the earlier set back before its own.
TEST(Publishing, ARunKilledAtAnyStepIsUndoneByTheNext) {
  for (int step = 2; step <= 5; ++step) {
    SCOPED_TRACE(step);
    PublishScene scene;
    const ino_t inode = scene.InodeOf(scene.replaced);
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
      FaultyCalls calls({step}, FaultyCalls::Action::Kill);
      CountMoves(calls, true);
      const ScopedSystemCalls faulty(calls);
      OutputSet outputs;
      scene.PublishNewSet(outputs);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The moves run in order: the obsolete page goes only after every new file is in.
    EXPECT_EQ(std::filesystem::exists(scene.obsolete), step <= 4);
    EXPECT_EQ(ReadFileBytes(scene.replaced), step > 3 ? "new json" : "earlier json");
    EXPECT_NE(ReadFileBytes(scene.lock), "");  // the journal
    // Time passes: the killed run's files are older than the next run.
    for (const std::string& name : FilesIn(scene.directory.Path())) {
      const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      if (name.rfind(".zgb-", 0) == 0) utimensat(AT_FDCWD, scene.directory.File(name).c_str(), old, 0);
    }
    OutputSet next;
    ASSERT_TRUE(WriteText(next, scene.directory.File("other.bin"), "other"));
    PublishPlan plan = Locked(scene.lock);
    plan.ownsName = [](const std::string& name) { return name.rfind("font", 0) == 0; };
    ASSERT_TRUE(next.Publish(plan));
    EXPECT_EQ(next.EarlierRunUndone(), scene.lock);
    std::filesystem::remove(scene.directory.File("other.bin"));
    scene.ExpectEarlierSet(inode);  // and no temporary file or lock file left
  }
}

// A journal of the form a run writes, from records of a kind letter and its fields.
std::string JournalOf(const std::vector<std::vector<std::string>>& records) {
  std::string journal = "zep-glyfbake journal 1\n";
  for (const auto& record : records) {
    for (const std::string& field : record) journal += field + '\0';
  }
  return journal;
}

bool FontName(const std::string& name) { return name.rfind("font", 0) == 0; }

// A journal anyone could have left beside the outputs is acted on only for
// the bake's own outputs there and the user's own temporary files beside
// them; anything else leaves every file and the journal as they were, and
// the run fails naming the lock file.
TEST(Publishing, AJournalNamingOtherFilesIsRefused) {
  TempDirectory directory;
  const std::string out = directory.File("out");
  const std::string elsewhere = directory.File("elsewhere");
  std::filesystem::create_directory(out);
  std::filesystem::create_directory(elsewhere);
  const std::string victim = directory.Write("elsewhere/victim.txt", "victim");
  const std::string target = directory.Write("elsewhere/target.txt", "target");
  const std::string notMine = directory.Write("out/notmine.txt", "the user's");
  const std::string page = directory.Write("out/font_00.png", "page");
  const std::string chosen = directory.Write("out/.zgb-abc001", "the writer's");
  const std::string chosenElsewhere = directory.Write("elsewhere/.zgb-abc001", "the writer's");
  const std::string link = out + "/.zgb-abc002";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string missing = out + "/.zgb-abc003";
  struct Case {
    const char* what;
    std::vector<std::vector<std::string>> records;
  };
  const Case cases[] = {
      {"a new file elsewhere, and an obsolete one elsewhere",
       {{"M", victim, elsewhere + "/.zgb-abc009", ""}, {"O", target, chosenElsewhere}}},
      {"a new file elsewhere", {{"M", victim, out + "/.zgb-abc009", ""}}},
      {"an obsolete file elsewhere", {{"O", target, chosen}}},
      {"a copy in place elsewhere", {{"C", target, chosen}}},
      {"a file of another name beside the outputs", {{"M", notMine, missing, ""}}},
      {"an output's earlier bytes in a name not of our form", {{"M", page, missing, notMine}}},
      {"an output's earlier bytes in another directory", {{"M", page, missing, chosenElsewhere}}},
      {"an output's earlier bytes through a link", {{"O", page, link}}},
      {"a path through the parent directory", {{"M", out + "/../elsewhere/victim.txt", missing, ""}}},
      {"a relative path", {{"M", "out/font_00.png", missing, ""}}},
      {"an unknown kind of change", {{"X", page, chosen}}},
      {"a journal of another form", {{"zep-glyfbake journal 2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string journal = JournalOf(c.records);
    if (c.records[0][0].rfind("zep", 0) == 0) journal = c.records[0][0] + "\n";
    const std::string lock = directory.Write("out/.font.lock", journal);
    const auto before = FilesIn(out);
    {
      OutputSet outputs;
      ASSERT_TRUE(WriteText(outputs, out + "/font_metrics.json", "new"));
      PublishPlan plan = Locked(lock);
      plan.ownsName = FontName;
      EXPECT_FALSE(outputs.Publish(plan));
      EXPECT_EQ(outputs.Failure().path, lock);
      EXPECT_EQ(outputs.Failure().error, kJournalRefused);
    }
    EXPECT_EQ(ReadFileBytes(lock), journal);
    EXPECT_EQ(FilesIn(out), before);
    EXPECT_EQ(ReadFileBytes(victim), "victim");
    EXPECT_EQ(ReadFileBytes(target), "target");
    EXPECT_EQ(ReadFileBytes(notMine), "the user's");
    EXPECT_EQ(ReadFileBytes(page), "page");
    EXPECT_EQ(ReadFileBytes(chosen), "the writer's");
  }
  // The same journal of the user's own outputs is acted on: the page comes
  // back from its kept bytes.
  const std::string lock = directory.Write("out/.font.lock", JournalOf({{"O", page + "x", chosen}}));
  std::filesystem::rename(page, page + "x");
  OutputSet outputs;
  PublishPlan plan = Locked(lock);
  plan.ownsName = FontName;
  ASSERT_TRUE(WriteText(outputs, out + "/font_metrics.json", "new") && outputs.Publish(plan));
  EXPECT_EQ(outputs.EarlierRunUndone(), lock);
  EXPECT_EQ(ReadFileBytes(page + "x"), "the writer's");
}

// Another user's journal is never acted on, whatever it names.
TEST(Publishing, AnotherUsersJournalIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
  TempDirectory directory;
  const std::string page = directory.Write("font_00.png", "page");
  const std::string kept = directory.Write(".zgb-abc001", "kept");
  ASSERT_EQ(chown(kept.c_str(), 65534, 65534), 0);
  const std::string journal = JournalOf({{"M", page, directory.File(".zgb-abc002"), ""}});
  const std::string lock = directory.Write(".font.lock", journal);
  for (const std::string& owned : {lock, kept}) {
    SCOPED_TRACE(owned);
    ASSERT_EQ(chown(lock.c_str(), owned == lock ? 65534 : 0, 65534), 0);
    if (owned == kept) directory.Write(".font.lock", JournalOf({{"M", page, directory.File(".zgb-abc002"), kept}}));
    const std::string written = ReadFileBytes(lock);
    OutputSet outputs;
    PublishPlan plan = Locked(lock);
    plan.ownsName = FontName;
    ASSERT_TRUE(WriteText(outputs, directory.File("font_metrics.json"), "new"));
    EXPECT_FALSE(outputs.Publish(plan));
    EXPECT_EQ(outputs.Failure().error, kJournalRefused);
    EXPECT_EQ(ReadFileBytes(lock), written);
    EXPECT_EQ(ReadFileBytes(page), "page");
    EXPECT_EQ(ReadFileBytes(kept), "kept");
  }
}

TEST(Publishing, ObsoleteFilesAreNamedOnlyOnceTheLockIsHeld) {
  PublishScene scene;
  PublishPlan plan = scene.Plan();
  bool locked = false;
  plan.obsoletePaths = [&](std::vector<std::string>& paths) {
    const int descriptor = open(scene.lock.c_str(), O_RDWR);
    locked = descriptor >= 0 && flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (descriptor >= 0) close(descriptor);
    paths = {scene.obsolete};
    return true;
  };
  OutputSet outputs;
  ASSERT_TRUE(WriteText(outputs, scene.added, "new") && outputs.Publish(plan));
  EXPECT_TRUE(locked);
  EXPECT_FALSE(std::filesystem::exists(scene.obsolete));
}

// Files that differ only after the first 64 KiB are different files.
TEST(Publishing, UnchangedMeansEveryByteTheSame) {
  TempDirectory directory;
  const std::string large(200000, 'x');
  std::string changed = large;
  changed[150000] = 'y';
  const std::string same = directory.Write("same.bin", large);
  const std::string other = directory.Write("other.bin", large);
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, same.c_str(), old, 0), 0);
  OutputSet outputs;
  ASSERT_TRUE(WriteText(outputs, same, large) && WriteText(outputs, other, changed) && outputs.Publish());
  EXPECT_EQ(ReadFileBytes(other), changed);
  struct stat status;
  ASSERT_EQ(stat(same.c_str(), &status), 0);
  EXPECT_EQ(status.st_mtim.tv_sec, 1000000000);
}

// Only what the earlier set recorded goes, never a file of a similar name.
// The record names the files in the order they are published, whatever the
// order they were written in (pages come from several threads).
TEST(Publishing, ARecordedSetLosesWhatTheNextSetDoesNotWrite) {
  TempDirectory directory;
  const std::string record = directory.File(".font.outputs");
  const std::string unrelated = directory.Write("font_notes.txt", "the user's");
  PublishPlan plan = Locked(directory.File(".font.lock"));
  plan.recordPath = record;
  plan.keepRecord = true;
  plan.lastPaths = {directory.File("font.fnt"), record};
  {
    OutputSet outputs;
    ASSERT_TRUE(WriteText(outputs, directory.File("font_preview.png"), "preview") &&
                WriteText(outputs, directory.File("font_01.png"), "page") &&
                WriteText(outputs, directory.File("font_00.png"), "page") &&
                WriteText(outputs, directory.File("font.fnt"), "fnt") && outputs.Publish(plan));
  }
  EXPECT_EQ(ReadFileBytes(record), std::string("font_00.png\0font_01.png\0font_preview.png\0font.fnt\0", 50));
  directory.Write("font_metrics.json", "not recorded");
  plan.keepRecord = false;
  OutputSet outputs;
  ASSERT_TRUE(WriteText(outputs, directory.File("font_00.png"), "page 2") && outputs.Publish(plan));
  EXPECT_EQ(FilesIn(directory.Path()), (std::set<std::string>{"font_00.png", "font_metrics.json", "font_notes.txt"}));
  EXPECT_EQ(ReadFileBytes(unrelated), "the user's");
}

// Files of our temporary form that a killed run left are removed; those of a
// live run (its mark locked), those made after this process started and
// every other name stay.
TEST(Publishing, TemporaryFilesOfDeadRunsAreReclaimed) {
  TempDirectory directory;
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const char* name : {".zgb-dea000", ".zgb-dea001", ".zgb-old002", ".zgb-liv000", ".zgb-liv001", ".zgb-abc0011",
                           ".zgb-ab_001", "zgb-abc001"}) {
    ASSERT_EQ(utimensat(AT_FDCWD, directory.Write(name, "x").c_str(), old, 0), 0);
  }
  directory.Write(".zgb-new001", "made after this process started");
  const int liveMark = open(directory.File(".zgb-liv000").c_str(), O_RDONLY);
  ASSERT_EQ(flock(liveMark, LOCK_SH), 0);
  ASSERT_TRUE(WriteWholeFile(directory.File("font_00.png"), "page"));
  close(liveMark);
  EXPECT_EQ(FilesIn(directory.Path()),
            (std::set<std::string>{".zgb-liv000", ".zgb-liv001", ".zgb-abc0011", ".zgb-ab_001", "zgb-abc001",
                                   ".zgb-new001", "font_00.png"}));
}

// Publishes "new" as a.bin in a child process while this one holds a lock on
// the directory; true when the child waited for it and then published.
bool WaitsForTheDirectory(const TempDirectory& directory) {
  const std::string output = directory.File("a.bin");
  const int held = open(directory.Path().c_str(), O_RDONLY | O_DIRECTORY);
  EXPECT_EQ(flock(held, LOCK_EX), 0);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    close(held);  // shared with the parent, which keeps the lock
    OutputSet outputs;
    _exit(WriteText(outputs, output, "new") && outputs.Publish(Locked(directory.File(".a.lock"))) ? 0 : 1);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const bool waited = !std::filesystem::exists(output);
  close(held);
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && waited &&
         ReadFileBytes(output) == "new";
}

// Here a folder stands where the lock file would go.
TEST(Publishing, WithoutALockFileTheDirectoryIsLocked) {
  TempDirectory directory;
  std::filesystem::create_directory(directory.File(".a.lock"));
  EXPECT_TRUE(WaitsForTheDirectory(directory));
}

// A run that holds the lock file waits for one that could only lock the
// directory (another user's, which cannot write it).
TEST(Publishing, ALockFileHolderAlsoWaitsForTheDirectory) {
  TempDirectory directory;
  EXPECT_TRUE(WaitsForTheDirectory(directory));
}

TEST(Publishing, ADanglingLinkIsWrittenThrough) {
  TempDirectory directory;
  std::filesystem::create_directory(directory.File("elsewhere"));
  const std::string link = directory.File("font_metrics.json");
  ASSERT_EQ(symlink("elsewhere/m.json", link.c_str()), 0);
  ASSERT_TRUE(WriteWholeFile(link, "through"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFileBytes(directory.File("elsewhere/m.json")), "through");
}

TEST(Publishing, PlacesAreCheckedBeforeAnythingIsWritten) {
  TempDirectory directory;
  std::filesystem::create_directory(directory.File("folder"));
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {directory.File(std::string(256, 'n')), ENAMETOOLONG},
      {directory.File("folder"), kNotARegularFile},
      {directory.File("missing/a.bin"), ENOENT},
      {directory.File("folder/" + std::string(255, 'n')), 0},
  };
  for (const Case& c : cases) {
    OutputFailure failure;
    EXPECT_EQ(CheckOutputPlace(c.path, failure), c.error == 0) << c.path;
    EXPECT_EQ(failure.error, c.error) << c.path;
  }
}

}  // namespace
}  // namespace zep::platform
