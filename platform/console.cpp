#include "platform/console.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace zep::platform {
namespace {

ScopedConsoleCapture* g_capture = nullptr;

}  // namespace

void WriteStandardOutput(std::string_view bytes) {
  if (g_capture != nullptr) {
    g_capture->output_.append(bytes);
    g_capture->combined_.append(bytes);
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void WriteStandardError(std::string_view bytes) {
  if (g_capture != nullptr) {
    g_capture->error_.append(bytes);
    g_capture->combined_.append(bytes);
    return;
  }
  std::fflush(stdout);
  std::fwrite(bytes.data(), 1, bytes.size(), stderr);
}

void WriteStandardErrorWithoutAllocating(const char* bytes) {
  std::fflush(stdout);
  if (write(STDERR_FILENO, bytes, std::strlen(bytes)) < 0) {
    // Nothing more can be said.
  }
}

ScopedConsoleCapture::ScopedConsoleCapture() : previous_(g_capture) { g_capture = this; }

ScopedConsoleCapture::~ScopedConsoleCapture() { g_capture = previous_; }

}  // namespace zep::platform
