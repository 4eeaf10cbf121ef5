// Moving a run's outputs into place, through the real executable: the lock
// that another process holds, a run killed at every step of publishing and
// the run after it, and the files an earlier bake recorded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "tests/support/run_tool.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

namespace fs = std::filesystem;
using testing::FilesIn;
using testing::kDejaVuSans;
using testing::ReadFileBytes;
using testing::RunOptions;
using testing::RunTool;
using testing::TempDirectory;
using testing::ToolRun;

const char kUndoneWarning[] =
    "Warning: An earlier run was stopped while it moved its outputs into place (its journal is in 'out/.font.lock'): "
    "what it had replaced is put back first.\n";

std::string Config(const std::string& extra) {
  return "FontPath = " + kDejaVuSans + "\nOutputPath = out\nFontSize = 16\n" + extra;
}

// Every file of out/ with its bytes, inode and modification time: a file put
// back is the very file that was there. Temporary files and the lock file
// count only with `everything`.
std::map<std::string, std::string> Identities(const std::string& directory, bool everything = true) {
  std::map<std::string, std::string> files;
  for (const std::string& name : FilesIn(directory)) {
    if (!everything && (name.rfind(".zgb-", 0) == 0 || name == ".font.lock")) continue;
    struct stat status;
    if (lstat((directory + "/" + name).c_str(), &status) != 0) continue;
    files[name] = std::to_string(std::hash<std::string>()(ReadFileBytes(directory + "/" + name))) + "|" +
                  std::to_string(status.st_ino) + "|" + std::to_string(status.st_mtim.tv_sec) + "." +
                  std::to_string(status.st_mtim.tv_nsec);
  }
  return files;
}

// Waits until the run has printed `text` (it then goes on to publish).
bool WaitForOutput(const std::string& outputFile, const std::string& text) {
  for (int i = 0; i < 5000; ++i) {
    if (ReadFileBytes(outputFile).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// An flock held by the test process, as another run would hold it.
class HeldLock {
 public:
  explicit HeldLock(const std::string& path) : descriptor_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_EQ(flock(descriptor_, LOCK_EX), 0);
  }
  ~HeldLock() { close(descriptor_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int descriptor_;
};

struct Scene {
  TempDirectory directory;
  Scene() {
    fs::create_directory(directory.File("out"));
    directory.Write("preview.txt", "AVA");
    directory.Write("earlier.config", Config("BMFontFormat = Text\nPreviewText = preview.txt\n"));
    directory.Write("later.config", Config("FontSize = 24\nPalletWidth = 128\nPalletHeight = 128\n"));
  }
  ToolRun Run(const std::string& config, const std::map<std::string, std::string>& environment = {},
              const RunOptions& options = {}) const {
    return RunTool({config}, environment, directory.Path(), options);
  }
  std::string Out() const { return directory.File("out"); }
};

// The run waits while another process holds the lock, and locks again when
// the file it waited on was removed and another took its name.
TEST(Publishing, ARunWaitsForTheLockAnotherProcessHolds) {
  Scene scene;
  ASSERT_EQ(scene.Run("earlier.config").exitStatus, 0);
  const auto earlier = Identities(scene.Out());
  const std::string lockPath = scene.directory.File("out/.font.lock");
  auto first = std::make_unique<HeldLock>(lockPath);
  RunOptions options;
  bool waited = false;
  options.whileRunning = [&](pid_t, const std::string& outputFile) {
    ASSERT_TRUE(WaitForOutput(outputFile, "Outputting metrics data..."));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const bool untouched = Identities(scene.Out(), false) == earlier;
    // The holder ends as a run does: the lock file goes, then the lock; a
    // third run has made a new lock file and holds it.
    fs::remove(lockPath);
    auto second = std::make_unique<HeldLock>(lockPath);
    first.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    waited = untouched && Identities(scene.Out(), false) == earlier;
    fs::remove(lockPath);
    second.reset();
  };
  const ToolRun run = scene.Run("later.config", {}, options);
  EXPECT_TRUE(waited);
  EXPECT_EQ(run.exitStatus, 0) << run.error;
  EXPECT_EQ(FilesIn(scene.Out()),
            (std::set<std::string>{"font_00.png", "font_01.png", "font_metrics.json", "font_metrics.bin"}));
}

// A signal while the run waits for the lock ends it at once, by that
// signal, with nothing published and no temporary file left.
TEST(Publishing, ASignalWhileWaitingForTheLockEndsTheRun) {
  for (const int signal : {SIGINT, SIGTERM, SIGQUIT}) {
    SCOPED_TRACE(signal);
    Scene scene;
    ASSERT_EQ(scene.Run("earlier.config").exitStatus, 0);
    const auto earlier = Identities(scene.Out());
    const std::string lockPath = scene.directory.File("out/.font.lock");
    auto held = std::make_unique<HeldLock>(lockPath);
    RunOptions options;
    options.whileRunning = [&](pid_t child, const std::string& outputFile) {
      ASSERT_TRUE(WaitForOutput(outputFile, "Outputting metrics data..."));
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      kill(child, signal);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      fs::remove(lockPath);
      held.reset();  // a run that ignored the signal would publish now
    };
    const ToolRun run = scene.Run("later.config", {}, options);
    EXPECT_EQ(run.signal, signal);
    EXPECT_EQ(Identities(scene.Out()), earlier);
  }
}

// Killed right before each change it makes to the journal or a file's name
// (every rename, and the journal written and cleared), the run leaves a
// journal once it has written one; the next run puts back every file the
// killed run replaced or removed, says so, and then publishes its own set
// (here the earlier bake's again, which then changes nothing).
TEST(Publishing, ARunKilledAtAnyStepIsPutBackByTheNext) {
  Scene scene;
  ASSERT_EQ(scene.Run("earlier.config").exitStatus, 0);
  const auto earlier = Identities(scene.Out());
  int step = 1;
  for (;; ++step) {
    SCOPED_TRACE(step);
    RunOptions killing;
    killing.fault = "rename,truncate " + std::to_string(step) + " kill";
    const ToolRun killed = scene.Run("later.config", {}, killing);
    if (killed.exitStatus == 0) break;  // past the last step
    ASSERT_EQ(killed.signal, SIGKILL) << killed.error;
    const bool journal = !ReadFileBytes(scene.directory.File("out/.font.lock")).empty();
    EXPECT_EQ(journal, step > 1);  // the first is the journal's writing
    const ToolRun next = scene.Run("earlier.config");
    EXPECT_EQ(next.exitStatus, 0);
    EXPECT_EQ(next.error, journal ? kUndoneWarning : "");
    EXPECT_EQ(Identities(scene.Out()), earlier);
    ASSERT_LT(step, 50);
  }
  // The journal written; two pages and two metrics files in; the
  // descriptor, the preview and the earlier record out; and the point after
  // the last change, before the journal is cleared.
  EXPECT_EQ(step, 10);
  EXPECT_EQ(FilesIn(scene.Out()),
            (std::set<std::string>{"font_00.png", "font_01.png", "font_metrics.json", "font_metrics.bin"}));
}

// A failure at any step of publishing changes nothing and names the file.
TEST(Publishing, AFailureAtAnyStepChangesNothing) {
  Scene scene;
  ASSERT_EQ(scene.Run("earlier.config").exitStatus, 0);
  const auto earlier = Identities(scene.Out());
  const std::string failed[] = {"out/font_00.png", "out/font_01.png", "out/font_metrics.json", "out/font_metrics.bin"};
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    RunOptions failing;
    failing.fault = "rename " + std::to_string(step) + " fail";
    const ToolRun run = scene.Run("later.config", {}, failing);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.error,
              "Error: Failed to write '" + failed[step - 1] + "': input/output error.\nError: Failed to convert.\n");
    EXPECT_EQ(Identities(scene.Out()), earlier);
  }
  RunOptions failingRemoval;
  failingRemoval.fault = "rename 6 fail";
  const ToolRun removal = scene.Run("later.config", {}, failingRemoval);
  EXPECT_EQ(removal.error,
            "Error: Failed to remove 'out/font.fnt', which an earlier bake wrote: input/output error; nothing is "
            "changed.\nError: Failed to convert.\n");
  EXPECT_EQ(Identities(scene.Out()), earlier);
}

// A re-bake without BMFontFormat or PreviewText removes the earlier bake's
// descriptor and preview, which its record names; a file of the same name
// that no recorded bake wrote stays.
TEST(Publishing, ARebakeRemovesWhatTheEarlierBakeRecorded) {
  Scene scene;
  ASSERT_EQ(scene.Run("earlier.config").exitStatus, 0);
  EXPECT_EQ(FilesIn(scene.Out()), (std::set<std::string>{".font.outputs", "font.fnt", "font_00.png", "font_metrics.bin",
                                                         "font_metrics.json", "font_preview.png"}));
  ASSERT_EQ(scene.Run("later.config").exitStatus, 0);
  EXPECT_EQ(FilesIn(scene.Out()),
            (std::set<std::string>{"font_00.png", "font_01.png", "font_metrics.json", "font_metrics.bin"}));
  scene.directory.Write("out/font.fnt", "the user's own");
  ASSERT_EQ(scene.Run("later.config").exitStatus, 0);
  EXPECT_EQ(ReadFileBytes(scene.directory.File("out/font.fnt")), "the user's own");
}

// A journal left in out/ by whoever could write there, naming files
// elsewhere: a new file whose pending bytes are missing (the undo would
// delete it) and an obsolete one whose "kept" bytes the writer chose (the
// undo would move them over it). The run refuses it, in either language,
// and changes nothing.
TEST(Publishing, AForgedJournalChangesNothing) {
  Scene scene;
  ASSERT_EQ(scene.Run("earlier.config").exitStatus, 0);
  fs::create_directory(scene.directory.File("elsewhere"));
  const std::string victim = scene.directory.Write("elsewhere/victim.txt", "victim");
  const std::string target = scene.directory.Write("elsewhere/target.txt", "target");
  const std::string chosen = scene.directory.Write("out/.zgb-abc001", "the writer's");
  std::string journal = "zep-glyfbake journal 1\n";
  for (const std::string& field : {std::string("M"), victim, scene.directory.File("out/.zgb-abc002"), std::string(),
                                   std::string("O"), target, chosen}) {
    journal += field + '\0';
  }
  const std::string lock = scene.directory.Write("out/.font.lock", journal);
  const auto earlier = Identities(scene.Out());
  const std::map<std::string, std::string> expected = {
      {"en_US.UTF-8",
       "Error: The lock file 'out/.font.lock' holds the journal of an unfinished run that this run does not act on: "
       "it belongs to another user, or it names files that are not this bake's outputs or its temporary files beside "
       "them. Nothing is changed, and the lock file is left as it is. Check who made it; if no run of yours was "
       "stopped while it moved its outputs into place, remove it and run again.\nError: Failed to convert.\n"},
      {"ja_JP.UTF-8",
       "Error: ロックファイル'out/.font.lock'には途中で止まった実行の記録がありますが，ほかのユーザーのものか，"
       "この出力やその一時ファイル以外のファイルを指しているため，その記録には従いません．何も変更せず，ロック"
       "ファイルもそのままにしています．誰が作ったものか確認し，出力の配置中に止まった実行に心当たりがなければ，"
       "ロックファイルを削除してからもう一度実行してください．\nError: コンバートに失敗しました．\n"},
  };
  for (const auto& [language, error] : expected) {
    SCOPED_TRACE(language);
    const ToolRun run = scene.Run("later.config", {{"LANG", language}});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.error, error);
    EXPECT_EQ(Identities(scene.Out()), earlier);
    EXPECT_EQ(ReadFileBytes(victim), "victim");
    EXPECT_EQ(ReadFileBytes(target), "target");
    EXPECT_EQ(ReadFileBytes(lock), journal);
  }
}

// In a folder the user may not write, the outputs are copied in place and
// the journal is kept in the user's state folder. Killed at every write of
// a copy and every cut, the run leaves the earlier set or a journal there;
// the next run puts the earlier set back, says so, and leaves neither a
// journal nor a temporary file of the killed run.
TEST(Publishing, ARunKilledWhileCopyingInPlaceIsPutBackByTheNext) {
  if (!testing::CanRunUnprivileged()) GTEST_SKIP() << "needs root and the user nobody to run unprivileged";
  Scene scene;
  scene.directory.Write("same.config", Config("FontSize = 17\n"));
  scene.directory.Write("other.config", Config("FontSize = 18\n"));
  ASSERT_EQ(scene.Run("same.config").exitStatus, 0);
  fs::permissions(scene.directory.Path(), fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add);
  for (const char* folder : {"tmp", "state"}) {
    fs::create_directory(scene.directory.File(folder));
    fs::permissions(scene.directory.File(folder), fs::perms::all);
  }
  for (const std::string& name : FilesIn(scene.Out())) {
    fs::permissions(scene.directory.File("out/" + name), fs::perms::all);
  }
  auto bytes = [&scene] {
    std::map<std::string, std::string> files;
    for (const std::string& name : FilesIn(scene.Out())) files[name] = ReadFileBytes(scene.Out() + "/" + name);
    return files;
  };
  const auto earlier = bytes();
  const std::map<std::string, std::string> environment = {{"TMPDIR", scene.directory.File("tmp")},
                                                          {"XDG_STATE_HOME", scene.directory.File("state")}};
  const std::string journals = scene.directory.File("state/zep-glyfbake");
  auto journalLeft = [&journals] {
    for (const std::string& name : FilesIn(journals)) {
      if (!ReadFileBytes(journals + "/" + name).empty()) return true;
    }
    return false;
  };
  int journalsLeft = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE(step);
    RunOptions killing;
    killing.unprivileged = true;
    killing.fault = "write,truncate " + std::to_string(step) + " kill";
    const ToolRun killed = scene.Run("other.config", environment, killing);
    if (killed.exitStatus == 0) break;
    ASSERT_EQ(killed.signal, SIGKILL) << killed.error;
    const bool journal = journalLeft();
    journalsLeft += journal ? 1 : 0;
    if (!journal) {
      EXPECT_EQ(bytes(), earlier);
    }
    RunOptions unprivileged;
    unprivileged.unprivileged = true;
    const ToolRun next = scene.Run("same.config", environment, unprivileged);
    EXPECT_EQ(next.exitStatus, 0) << next.error;
    EXPECT_EQ(next.error.rfind("Warning: An earlier run was stopped while it moved its outputs into place", 0) == 0,
              journal)
        << next.error;
    EXPECT_EQ(bytes(), earlier);
    EXPECT_FALSE(journalLeft());
    EXPECT_EQ(FilesIn(scene.directory.File("tmp")), std::set<std::string>{});
    ASSERT_LT(step, 80);
  }
  EXPECT_GE(journalsLeft, 4);  // a write and a cut of each of two files at least
}

// Only files a bake wrote are removed: a page name no bake wrote (the first
// bake finds it, and the later ones' metrics count fewer pages), and a
// name a hand-made record lists that no bake of the prefix writes.
TEST(Publishing, AFileNoBakeWroteIsNeverRemoved) {
  Scene scene;
  scene.directory.Write("plain.config", Config(""));
  const std::string users = scene.directory.Write("out/font_42.png", "the user's");
  const std::string notMine = scene.directory.Write("out/notmine.txt", "the user's");
  ASSERT_EQ(scene.Run("later.config").exitStatus, 0);  // two pages
  EXPECT_EQ(ReadFileBytes(users), "the user's");
  ASSERT_TRUE(fs::exists(scene.directory.File("out/font_01.png")));
  ASSERT_EQ(scene.Run("plain.config").exitStatus, 0);  // one page: the second goes, as its metrics say it was written
  EXPECT_FALSE(fs::exists(scene.directory.File("out/font_01.png")));
  EXPECT_EQ(ReadFileBytes(users), "the user's");
  scene.directory.Write("out/.font.outputs", std::string("notmine.txt\0font_42.png\0", 24));
  ASSERT_EQ(scene.Run("plain.config").exitStatus, 0);
  EXPECT_EQ(ReadFileBytes(notMine), "the user's");
  EXPECT_FALSE(fs::exists(scene.directory.File("out/font_42.png")));  // a page name: a recorded bake wrote it
  EXPECT_FALSE(fs::exists(scene.directory.File("out/.font.outputs")));
}

// Without a record, the earlier set is the usual one, both metrics files
// with the pages: a metrics file turned off goes, so that no reader finds
// it beside pages it does not describe.
TEST(Publishing, TurningAMetricsFileOffRemovesTheEarlierOne) {
  Scene scene;
  scene.directory.Write("plain.config", Config(""));
  scene.directory.Write("json.config", Config("OutputBinaryMetrics = No\n"));
  scene.directory.Write("binary.config", Config("OutputJSONMetrics = No\n"));
  ASSERT_EQ(scene.Run("plain.config").exitStatus, 0);
  ASSERT_EQ(scene.Run("json.config").exitStatus, 0);
  EXPECT_EQ(FilesIn(scene.Out()), (std::set<std::string>{".font.outputs", "font_00.png", "font_metrics.json"}));
  ASSERT_EQ(scene.Run("binary.config").exitStatus, 0);  // the record names the JSON file
  EXPECT_EQ(FilesIn(scene.Out()), (std::set<std::string>{".font.outputs", "font_00.png", "font_metrics.bin"}));
  fs::remove(scene.directory.File("out/.font.outputs"));
  scene.directory.Write("out/font_metrics.json", "an earlier bake's");
  ASSERT_EQ(scene.Run("binary.config").exitStatus, 0);  // no record: the usual set was there
  EXPECT_EQ(FilesIn(scene.Out()), (std::set<std::string>{".font.outputs", "font_00.png", "font_metrics.bin"}));
}

// A dependency file in a place the run cannot write in place: the system's
// reason is named, and every output is as it was.
TEST(Publishing, ADependencyFileThatCannotBeReplacedChangesNothing) {
  Scene scene;
  ASSERT_EQ(scene.Run("earlier.config").exitStatus, 0);
  const auto earlier = Identities(scene.Out());
  const std::string version = ReadFileBytes("/proc/version");
  scene.directory.Write("proc.config", Config("FontSize = 24\nDependencyFile = /proc/version\n"));
  const ToolRun run = scene.Run("proc.config");
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.error.rfind("Error: Failed to write '/proc/version': ", 0), 0u) << run.error;
  EXPECT_EQ(Identities(scene.Out()), earlier);
  EXPECT_EQ(ReadFileBytes("/proc/version"), version);
}

}  // namespace
}  // namespace zep
