#pragma once

#include <string>
#include <string_view>

namespace zep::platform {

// Every byte the program prints goes through these two, so tests can capture
// it. Standard output is flushed after each write, so a pipe sees each line
// as it is printed.
void WriteStandardOutput(std::string_view bytes);
// Flushes standard output first, so both streams interleave as on a terminal.
void WriteStandardError(std::string_view bytes);

// Shows `text` as a line on standard error that the next progress line, and
// anything else printed, replaces: only when standard error is a terminal
// (and nothing is captured), so output to files and pipes stays as it was.
void ShowProgress(std::string_view text);

// Whether standard output is a terminal (never while output is captured):
// what is printed only for a person watching, never into a file or a pipe.
bool StandardOutputIsTerminal();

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
