#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_entry_points.h"
#include "tests/support/temp_directory.h"
#include "tests/support/test_fonts.h"

namespace zep {
namespace {

using zep::testing::ReadFileBytes;

// The paths of the files in `folder`, sorted by name.
std::vector<std::string> CorpusFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const std::string& name : zep::testing::FilesIn(folder)) files.push_back(folder + "/" + name);
  return files;
}

// The input goes into a heap block of exactly its size (libFuzzer does the
// same), so AddressSanitizer reports a read one byte past the end.
void RunExactSize(const fuzz::FuzzTarget& target, const std::string& bytes) {
  std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[bytes.size()]);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  target.run(buffer.get(), bytes.size());
}

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const fuzz::FuzzTarget& target : fuzz::FuzzTargets()) names.push_back(target.name);
  return names;
}

class CorpusReplayTest : public ::testing::TestWithParam<std::string> {};

// Seeds and every input a fuzzer once crashed on run through the same code as
// under the fuzzer; a crash, sanitizer report or broken invariant aborts.
TEST_P(CorpusReplayTest, EveryCorpusInputRunsCleanly) {
  const fuzz::FuzzTarget* target = fuzz::FindFuzzTarget(GetParam());
  ASSERT_NE(target, nullptr);
  const std::vector<std::string> files = CorpusFiles(std::string(ZEP_FUZZ_CORPUS_DIR) + "/" + GetParam());
  ASSERT_FALSE(files.empty()) << "no corpus for " << GetParam();
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    RunExactSize(*target, ReadFileBytes(file));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplayTest, ::testing::ValuesIn(TargetNames()),
                         [](const auto& instance) { return instance.param; });

// Real fonts reach glyph code that the tiny seed fonts do not.
TEST(CorpusReplayTest, InstalledFontsRunCleanly) {
  const fuzz::FuzzTarget* font = fuzz::FindFuzzTarget("font");
  ASSERT_NE(font, nullptr);
  int found = 0;
  for (const std::string& path : {zep::testing::kDejaVuSans, zep::testing::kIpaGothic}) {
    if (!std::filesystem::is_regular_file(path)) continue;
    SCOPED_TRACE(path);
    RunExactSize(*font, ReadFileBytes(path));
    ++found;
  }
  if (found == 0) GTEST_SKIP() << "fonts-dejavu-core and fonts-ipafont-gothic are not installed";
}

}  // namespace
}  // namespace zep
