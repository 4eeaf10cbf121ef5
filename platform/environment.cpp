#include "platform/environment.h"

#include <cstdlib>
#include <utility>

namespace zep::platform {
namespace {

const std::map<std::string, std::string>* g_override = nullptr;

}  // namespace

std::optional<std::string> GetEnvironmentVariable(const std::string& name) {
  if (g_override != nullptr) {
    auto found = g_override->find(name);
    if (found == g_override->end()) return std::nullopt;
    return found->second;
  }
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

ScopedEnvironment::ScopedEnvironment(std::map<std::string, std::string> variables)
    : variables_(std::move(variables)), previous_(g_override) {
  g_override = &variables_;
}

ScopedEnvironment::~ScopedEnvironment() { g_override = previous_; }

}  // namespace zep::platform
