#pragma once

#include <map>
#include <string>
#include <utility>

#include "messages/message_catalogue.h"
#include "platform/environment.h"

namespace zep::testing {

// Fixes the locale variables (and with them the message language and the
// console encoding) for one test; English and no encoding afterwards. For
// test suites that link the messages library.
class ScopedLocale {
 public:
  explicit ScopedLocale(std::map<std::string, std::string> environment) : environment_(std::move(environment)) {
    SelectMessageLanguage();
  }
  ~ScopedLocale() {
    platform::ScopedEnvironment neutral({});
    SelectMessageLanguage();
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  platform::ScopedEnvironment environment_;
};

}  // namespace zep::testing
