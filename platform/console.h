#pragma once

#include <string>
#include <string_view>

namespace zep::platform {

// Every byte the program prints goes through these two, so tests can capture it.
void WriteStandardOutput(std::string_view bytes);
// Flushes standard output first, so both streams interleave as on a terminal.
void WriteStandardError(std::string_view bytes);

// Writes `bytes` (a constant text) to standard error with one system call and
// no allocation, for a report when memory has run out.
void WriteStandardErrorWithoutAllocating(const char* bytes);

// While alive, printed bytes are collected here instead of reaching the
// process's streams. For tests.
class ScopedConsoleCapture {
 public:
  ScopedConsoleCapture();
  ~ScopedConsoleCapture();
  ScopedConsoleCapture(const ScopedConsoleCapture&) = delete;
  ScopedConsoleCapture& operator=(const ScopedConsoleCapture&) = delete;

  const std::string& Output() const { return output_; }
  const std::string& Error() const { return error_; }
  // Output and error in the order they were written, for interleaving checks.
  const std::string& Combined() const { return combined_; }

 private:
  friend void WriteStandardOutput(std::string_view bytes);
  friend void WriteStandardError(std::string_view bytes);
  std::string output_;
  std::string error_;
  std::string combined_;
  ScopedConsoleCapture* previous_;
};

}  // namespace zep::platform
