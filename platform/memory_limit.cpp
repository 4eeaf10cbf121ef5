/*
 * Asks sysconf, getrlimit and the cgroup files for a byte count each, where nothing stands for no
 * known bound, and keeps the smallest. The address-space query also decides whether malloc's
 * arenas are capped. No result is cached, so each call sees the limits of that moment.
 */
#include "platform/memory_limit.h"

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace zep::platform {
namespace {

std::optional<std::uint64_t> PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return std::nullopt;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

std::optional<std::uint64_t> ResourceLimit(int resource) {
  struct rlimit limit {};
  // The soft limit counts, since that is the one the kernel enforces.
  if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return std::nullopt;
  return static_cast<std::uint64_t>(limit.rlim_cur);
}

// A number of bytes as a cgroup file holds it; nothing for "max" (no limit).
std::optional<std::uint64_t> LimitIn(const std::string& path) {
  std::ifstream file(path);
  std::string value;
  // Nineteen digits stay below 2^64 (about 1.8e19), so stoull cannot throw out of range.
  if (!(file >> value) || value.empty() || value.size() > 19 ||
      value.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::stoull(value);
}

// The memory limit of the process's cgroup, as /proc/self/cgroup names it:
// "0::/path" for version 2 (memory.max), "N:memory:/path" for version 1
// (memory.limit_in_bytes).
std::optional<std::uint64_t> CgroupLimit() {
  std::ifstream membership("/proc/self/cgroup");
  std::string line;
  while (std::getline(membership, line)) {
    if (line.rfind("0::", 0) == 0) return LimitIn("/sys/fs/cgroup" + line.substr(3) + "/memory.max");
    const std::size_t memory = line.find(":memory:");
    if (memory != std::string::npos) {
      // Skips the 8 characters of ":memory:": in "5:memory:/a" the match is at 1, leaving "/a"
      // from 9.
      return LimitIn("/sys/fs/cgroup/memory" + line.substr(memory + 8) + "/memory.limit_in_bytes");
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> MemoryLimit() {
  std::optional<std::uint64_t> least;
  for (const std::optional<std::uint64_t>& limit :
       {PhysicalMemory(), ResourceLimit(RLIMIT_AS), ResourceLimit(RLIMIT_DATA), CgroupLimit()}) {
    // An absent limit is passed over, not taken as zero.
    if (limit && (!least || *limit < *least)) least = limit;
  }
  return least;
}

void ShareHeapUnderAddressLimit() {
  constexpr int kArenas = 2;
  // Any finite limit triggers the cap, whatever its size.
  if (ResourceLimit(RLIMIT_AS)) mallopt(M_ARENA_MAX, kArenas);
}

}  // namespace zep::platform
