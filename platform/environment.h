#pragma once

#include <map>
#include <optional>
#include <string>

namespace zep::platform {

// The value of an environment variable, or nullopt when it is not set.
std::optional<std::string> GetEnvironmentVariable(const std::string& name);

// How many processors the process may run on (its CPU affinity), at least 1.
unsigned UsableProcessorCount();

// While alive, GetEnvironmentVariable sees exactly these variables instead of
// the process environment. Lets tests fix the language, code page and search
// directories without touching the real environment. Scopes nest.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(std::map<std::string, std::string> variables);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::map<std::string, std::string> variables_;
  const std::map<std::string, std::string>* previous_;
};

}  // namespace zep::platform
