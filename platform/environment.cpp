/*
 * Answers environment lookups from an installed map, or from the process when there is none, and
 * counts usable processors.
 */
#include "platform/environment.h"

#include <sched.h>

#include <cstdlib>
#include <utility>

namespace zep::platform {
namespace {

const std::map<std::string, std::string>* g_override = nullptr;

}  // namespace

std::optional<std::string> GetEnvironmentVariable(const std::string& name) {
  if (g_override != nullptr) {
    auto found = g_override->find(name);
    // A name missing from the map counts as unset, even if the process environment has it.
    if (found == g_override->end()) return std::nullopt;
    return found->second;
  }
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

unsigned UsableProcessorCount() {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  if (sched_getaffinity(0, sizeof processors, &processors) != 0) return 1;
  const int count = CPU_COUNT(&processors);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

ScopedEnvironment::ScopedEnvironment(std::map<std::string, std::string> variables)
    : variables_(std::move(variables)), previous_(g_override) {
  // Lookups read this member through the pointer, so the object must stay where it is.
  g_override = &variables_;
}

ScopedEnvironment::~ScopedEnvironment() { g_override = previous_; }

}  // namespace zep::platform
