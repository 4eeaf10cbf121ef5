#pragma once

#include <cstdint>
#include <optional>

namespace zep::platform {

// The most memory this process may use, in bytes: the least of the
// machine's physical memory, the address space and data limits (RLIMIT_AS,
// RLIMIT_DATA) and the memory.max of its cgroup; nothing when none is known.
std::optional<std::uint64_t> MemoryLimit();

// Under an address-space limit (RLIMIT_AS), keeps the C library's heap to two
// arenas: each further thread's arena would reserve 64 MiB of address space
// it rarely uses, and a run whose pages are compressed on many threads would
// spend the limit on those reservations. No change without such a limit.
void ShareHeapUnderAddressLimit();

}  // namespace zep::platform
