/*
 * Checks that MemoryLimit reports a nonzero figure within physical memory and respects the
 * process's own resource limits, which a forked child lowers before reporting through its exit
 * status.
 */
#include "platform/memory_limit.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/run_tool.h"

namespace zep::platform {
namespace {

TEST(MemoryLimit, NoMoreThanTheMachineHas) {
  const std::optional<std::uint64_t> limit = MemoryLimit();
  ASSERT_TRUE(limit.has_value());
  // The cast comes first so that the product is computed in 64 bits.
  const auto physical = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * ::sysconf(_SC_PAGE_SIZE);
  EXPECT_GT(*limit, 0u);
  EXPECT_LE(*limit, physical);
}

// In a child, so that the test's own process keeps its limits.
TEST(MemoryLimit, TheProcesssOwnLimitsCount) {
  if (zep::testing::BuiltWithAddressSanitizer())
    GTEST_SKIP() << "AddressSanitizer cannot run under an address space limit";
  for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // 3 GiB, or 3221225472 bytes; shifting a plain int would overflow.
      constexpr rlim_t kLimit = rlim_t{3} << 30;
      struct rlimit limit {};
      ::getrlimit(resource, &limit);
      // Only the soft limit changes; setting it fails, and so does the test, if the hard limit is
      // lower.
      limit.rlim_cur = kLimit;
      const bool set = ::setrlimit(resource, &limit) == 0;
      const std::optional<std::uint64_t> found = MemoryLimit();
      ::_exit(set && found && *found <= kLimit ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << resource;
  }
}

}  // namespace
}  // namespace zep::platform
