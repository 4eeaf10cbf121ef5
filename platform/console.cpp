/*
 * Sends printed bytes either to the innermost live capture or to the process's streams, depending
 * on one global pointer. A second global records that a progress line is showing, so the next
 * ordinary write wipes it first.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace zep::platform {
namespace {

ScopedConsoleCapture* g_capture = nullptr;
bool g_progressShown = false;

// Erases from the cursor to the end of the line.
constexpr char kEraseToEnd[] = "\x1b[K";

// The carriage return puts the cursor at the line's start, so the erase covers all of it.
void EraseProgress() {
  if (!g_progressShown) return;
  g_progressShown = false;
  std::fputs("\r", stderr);
  std::fputs(kEraseToEnd, stderr);
}

}  // namespace

void WriteStandardOutput(std::string_view bytes) {
  if (g_capture != nullptr) {
    g_capture->output_.append(bytes);
    g_capture->combined_.append(bytes);
    return;
  }
  EraseProgress();
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fflush(stdout);
}

void WriteStandardError(std::string_view bytes) {
  if (g_capture != nullptr) {
    g_capture->error_.append(bytes);
    g_capture->combined_.append(bytes);
    return;
  }
  std::fflush(stdout);
  EraseProgress();
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void ShowProgress(std::string_view text) {
  if (g_capture != nullptr || isatty(STDERR_FILENO) != 1) return;
  std::fflush(stdout);
  std::fputs("\r", stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputs(kEraseToEnd, stderr);  // what a longer line before left
  g_progressShown = true;
}

bool StandardOutputIsTerminal() { return g_capture == nullptr && isatty(STDOUT_FILENO) == 1; }

// Bypasses any capture, because appending to its strings could allocate.
void WriteStandardErrorWithoutAllocating(const char* bytes) {
  std::fflush(stdout);
  if (write(STDERR_FILENO, bytes, std::strlen(bytes)) < 0) {
    // Nothing more can be said.
  }
}

// Saving the outer capture before replacing it lets captures nest.
ScopedConsoleCapture::ScopedConsoleCapture() : previous_(g_capture) { g_capture = this; }

// Captures must end in reverse order of creation, or g_capture could point to a destroyed one.
ScopedConsoleCapture::~ScopedConsoleCapture() { g_capture = previous_; }

}  // namespace zep::platform
