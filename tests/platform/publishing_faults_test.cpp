// Publishing with every system call it makes failed in turn, or the process
// ended there: in the moves, in their undo and in the next run's recovery.
// Whatever fails, the folder holds the earlier set or the new one, or a
// journal from which the next run puts the earlier set back; and once that
// run is over, no kept link and no temporary file is left (but for one whose
// removal was the call that failed).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/output_set.h"
#include "platform/system_calls.h"
#include "tests/support/faulty_calls.h"
#include "tests/support/temp_directory.h"

namespace zep::platform {
namespace {

using zep::testing::FaultyCalls;
using zep::testing::FilesIn;
using zep::testing::ReadFileBytes;
using zep::testing::TempDirectory;
using Files = std::map<std::string, std::string>;

bool IsTemporary(const std::string& name) { return name.rfind(".zgb-", 0) == 0; }

// The outputs of `directory` by name and bytes: neither temporary files nor the lock.
Files OutputsIn(const std::string& directory) {
  Files files;
  for (const std::string& name : FilesIn(directory)) {
    if (!IsTemporary(name) && name != ".font.lock") files[name] = ReadFileBytes(directory + "/" + name);
  }
  return files;
}

// An earlier set and the new one that replaces it: beside the outputs (a
// replaced file, an unchanged one, a new one and an obsolete page), or, in a
// folder the user cannot write, in place (a replaced file and an unchanged
// one, their bytes waiting in the temporary directory).
struct FaultScene {
  explicit FaultScene(bool copiedInPlace) : inPlace(copiedInPlace) {
    std::filesystem::create_directory(out);
    std::filesystem::create_directory(temporary);
    setenv("TMPDIR", temporary.c_str(), 1);
    setenv("XDG_STATE_HOME", directory.File("state").c_str(), 1);
    for (const auto& [name, bytes] : Earlier()) directory.Write("out/" + name, bytes);
    chmod(Out("font_metrics.json").c_str(), 0640);
  }
  ~FaultScene() {
    unsetenv("TMPDIR");
    unsetenv("XDG_STATE_HOME");
  }
  FaultScene(const FaultScene&) = delete;
  FaultScene& operator=(const FaultScene&) = delete;

  std::string Out(const std::string& name) const { return out + "/" + name; }
  Files Earlier() const {
    if (inPlace) return {{"font_metrics.json", "earlier json"}, {"font_00.png", "same page"}};
    return {{"font_metrics.json", "earlier json"}, {"font_00.png", "same page"}, {"font_09.png", "earlier page"}};
  }
  Files New() const {
    if (inPlace) return {{"font_metrics.json", "new json, longer than before"}, {"font_00.png", "same page"}};
    return {{"font_metrics.json", "new json, longer than before"}, {"font_00.png", "same page"}, {"font.fnt", "new"}};
  }
  PublishPlan Plan() const {
    PublishPlan plan;
    plan.lockPath = Out(".font.lock");
    plan.ownsName = [](const std::string& name) { return name.rfind("font", 0) == 0; };
    plan.obsoletePaths = [this](std::vector<std::string>& paths) {
      paths = {Out("font_09.png")};
      return true;
    };
    plan.lastPaths = {Out("font_metrics.json")};
    return plan;
  }
  // Writes and publishes the new set through `calls`.
  bool PublishNewSet(FaultyCalls& calls) const {
    if (inPlace) calls.RefuseNewFilesIn(out);
    const ScopedSystemCalls faulty(calls);
    OutputSet outputs;
    for (const auto& file : New()) {
      const std::string& bytes = file.second;
      if (!outputs.WritePieces(Out(file.first), [&bytes](const WritePiece& write) { return write(bytes); })) {
        return false;
      }
    }
    return outputs.Publish(Plan());
  }
  // A later run on the same lock, through `calls`: it finds what the run
  // before left and publishes a file of its own, which is then removed.
  bool PublishOther(FaultyCalls& calls, bool& undone) const {
    if (inPlace) calls.RefuseNewFilesIn(out);
    bool published = false;
    {
      const ScopedSystemCalls faulty(calls);
      OutputSet outputs;
      const std::string other = inPlace ? Out("font_00.png") : Out("other.bin");
      const std::string bytes = inPlace ? "same page" : "other";
      PublishPlan plan = Plan();
      plan.obsoletePaths = nullptr;
      published = outputs.WritePieces(other, [&bytes](const WritePiece& write) { return write(bytes); }) &&
                  outputs.Publish(plan);
      undone = !outputs.EarlierRunUndone().empty();
    }
    std::filesystem::remove(Out("other.bin"));
    return published;
  }
  // In the lock file, or for a folder the user cannot write, in the state folder.
  bool HoldsAJournal() const {
    bool journal = !ReadFileBytes(Out(".font.lock")).empty();
    for (const std::string& name : FilesIn(journals))
      journal = journal || !ReadFileBytes(journals + "/" + name).empty();
    return journal;
  }
  // Either set, whole.
  bool HoldsASet() const { return OutputsIn(out) == Earlier() || OutputsIn(out) == New(); }
  // The temporary files left in the folder and the temporary directory,
  // but those whose removal failed, and the mark of their run (which stays
  // while a file of the run does, until age lets a later run reclaim both).
  std::set<std::string> LeftBehind(const std::set<std::string>& failedRemovals) const {
    std::set<std::string> marksKept;
    for (const std::string& path : failedRemovals) marksKept.insert(path.substr(0, path.size() - 3) + "000");
    std::set<std::string> left;
    for (const std::string& folder : {out, temporary, journals}) {
      for (const std::string& name : FilesIn(folder)) {
        const std::string path = folder + "/" + name;
        const bool expected = failedRemovals.count(path) != 0 || marksKept.count(path) != 0;
        const bool ours = IsTemporary(name) || name == ".font.lock" || folder == journals;
        if (ours && !expected) left.insert(path);
      }
    }
    return left;
  }

  bool inPlace;
  TempDirectory directory;
  std::string out = directory.File("out");
  std::string temporary = directory.File("tmp");
  std::string journals = directory.File("state/zep-glyfbake");
};

// What a run that failed left is put right by the next one: the earlier set
// when the failed run left a journal, else the set it left; then no
// temporary file stays but those whose removal failed.
void ExpectTheNextRunSettles(const FaultScene& scene, const std::set<std::string>& failedRemovals) {
  const bool journal = scene.HoldsAJournal();
  if (!journal) {
    EXPECT_TRUE(scene.HoldsASet());
  }
  const Files left = OutputsIn(scene.out);
  FaultyCalls healthy;
  bool undone = false;
  EXPECT_TRUE(scene.PublishOther(healthy, undone));
  EXPECT_EQ(undone, journal);
  EXPECT_EQ(OutputsIn(scene.out), journal ? scene.Earlier() : left);
  EXPECT_EQ(scene.LeftBehind(failedRemovals), std::set<std::string>{});
}

TEST(PublishingFaults, EveryCallFailedInTurnLeavesOneSet) {
  for (const bool inPlace : {false, true}) {
    for (long call = 1;; ++call) {
      SCOPED_TRACE(std::string(inPlace ? "in place, " : "beside, ") + "call " + std::to_string(call));
      FaultScene scene(inPlace);
      FaultyCalls calls({call});
      const bool published = scene.PublishNewSet(calls);
      if (!calls.Fired()) {
        EXPECT_TRUE(published);
        EXPECT_EQ(OutputsIn(scene.out), scene.New());
        EXPECT_GT(call, inPlace ? 10 : 20);  // the test reached the calls it is meant for
        break;
      }
      EXPECT_FALSE(scene.HoldsAJournal());  // undone, or finished
      EXPECT_TRUE(published ? OutputsIn(scene.out) == scene.New() : OutputsIn(scene.out) == scene.Earlier());
      ExpectTheNextRunSettles(scene, calls.FailedUnlinks());
      ASSERT_LT(call, 500);
    }
  }
}

// A first failure makes publishing undo what it did; each call of the undo
// then fails in turn. An undo that cannot finish leaves its journal, and
// with it the kept files, for the next run.
TEST(PublishingFaults, EveryCallOfTheUndoFailedInTurnLeavesAJournalOrOneSet) {
  for (const bool inPlace : {false, true}) {
    for (long first = 1;; ++first) {
      FaultyCalls once({first});
      const bool published = FaultScene(inPlace).PublishNewSet(once);
      if (!once.Fired()) break;
      if (published) continue;  // a failure that needs no undo
      for (long later = first + 1;; ++later) {
        SCOPED_TRACE(std::string(inPlace ? "in place, " : "beside, ") + "calls " + std::to_string(first) + " and " +
                     std::to_string(later));
        FaultScene scene(inPlace);
        FaultyCalls calls({first, later});
        EXPECT_FALSE(scene.PublishNewSet(calls));
        if (calls.Counted() < later) break;
        if (!scene.HoldsAJournal()) {
          EXPECT_EQ(OutputsIn(scene.out), scene.Earlier());
        }
        ExpectTheNextRunSettles(scene, calls.FailedUnlinks());
        ASSERT_LT(later, first + 500);
      }
    }
  }
}

// Publishes the new set as a run killed at call `call` would: that call and
// every later one have no effect (FaultyCalls::Action::Stop; the tests of
// output_set_test.cpp and the whole-program ones kill real processes). False
// when the run got past it.
bool KilledAt(const FaultScene& scene, long call) {
  FaultyCalls calls({call}, FaultyCalls::Action::Stop);
  scene.PublishNewSet(calls);
  return calls.Fired();
}

// The temporary files the killed run made before it wrote its journal (or
// that no journal names) are reclaimed by age, as those of any dead run:
// they are made old. Those the journal names are left young, so that the
// recovery must remove them itself.
void AgeWhatNoJournalNames(const FaultScene& scene) {
  std::string journal = ReadFileBytes(scene.Out(".font.lock"));
  for (const std::string& name : FilesIn(scene.journals)) journal += ReadFileBytes(scene.journals + "/" + name);
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  for (const std::string& folder : {scene.out, scene.temporary}) {
    for (const std::string& name : FilesIn(folder)) {
      if (IsTemporary(name) && journal.find(folder + "/" + name) == std::string::npos) {
        utimensat(AT_FDCWD, (folder + "/" + name).c_str(), old, 0);
      }
    }
  }
}

void RecoverEveryKill(bool inPlace);

// The run is killed at each of its calls; then the next run's recovery
// fails at each of its own calls in turn; the run after it puts the earlier
// set back, and nothing is left.
TEST(PublishingFaults, ARecoveryFailedAtEveryCallIsFinishedByTheNextRun) {
  for (const bool inPlace : {false, true}) {
    RecoverEveryKill(inPlace);
  }
}

void RecoverEveryKill(bool inPlace) {
  int journals = 0;
  for (long killedAt = 1;; ++killedAt) {
    {
      FaultScene probe(inPlace);
      if (!KilledAt(probe, killedAt)) break;
      if (!probe.HoldsAJournal()) continue;  // killed before the journal or after the set was in
      ++journals;
    }
    for (long failing = 1;; ++failing) {
      SCOPED_TRACE(std::string(inPlace ? "in place, " : "beside, ") + "killed at " + std::to_string(killedAt) +
                   ", recovery failing at " + std::to_string(failing));
      FaultScene scene(inPlace);
      ASSERT_TRUE(KilledAt(scene, killedAt));
      AgeWhatNoJournalNames(scene);
      FaultyCalls calls({failing});
      bool undone = false;
      const bool published = scene.PublishOther(calls, undone);
      if (!calls.Fired()) {
        EXPECT_TRUE(published && undone);
        EXPECT_EQ(OutputsIn(scene.out), scene.Earlier());
        EXPECT_EQ(scene.LeftBehind({}), std::set<std::string>{});
        break;
      }
      if (!scene.HoldsAJournal()) {
        EXPECT_EQ(OutputsIn(scene.out), scene.Earlier());
      }
      ExpectTheNextRunSettles(scene, calls.FailedUnlinks());
      ASSERT_LT(failing, 500);
    }
    ASSERT_LT(killedAt, 500);
  }
  EXPECT_GE(journals, inPlace ? 2 : 4);  // every change the set makes, and the journal's clearing
}

}  // namespace
}  // namespace zep::platform
