#pragma once

#include <cstdint>
#include <optional>

namespace zep::platform {

// The most memory this process may use, in bytes: the least of the
// machine's physical memory, the address space and data limits (RLIMIT_AS,
// RLIMIT_DATA) and the memory.max of its cgroup; nothing when none is known.
std::optional<std::uint64_t> MemoryLimit();

}  // namespace zep::platform
