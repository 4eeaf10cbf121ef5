#include "platform/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "platform/temporary_files.h"

namespace zep::platform {
namespace {

// The ending signals the process was not told to ignore: a shell starts
// background jobs with SIGINT ignored, and nohup ignores SIGHUP.
sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&signals, signal);
  }
  return signals;
}

sigset_t g_endingSignals;

// Waits for an ending signal, tidies up, and lets the signal end the process
// as it would have without us (the parent sees "killed by SIGINT").
void* EndOnSignal(void*) {
  int received = 0;
  while (sigwait(&g_endingSignals, &received) != 0) {
  }
  RemoveAllTemporaryFilesForGood();
  struct sigaction original = {};
  original.sa_handler = SIG_DFL;
  sigaction(received, &original, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, received);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(received);
  _exit(128 + received);  // not reached: the default action ends the process
}

// The waiting thread needs next to no stack, and a small one leaves room
// under a tight memory limit.
constexpr std::size_t kWaitingStack = 64 * 1024;

}  // namespace

void SetUpSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  g_endingSignals = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &g_endingSignals, nullptr);
  pthread_attr_t attributes;
  pthread_t waiter;
  bool started = pthread_attr_init(&attributes) == 0;
  started = started && pthread_attr_setstacksize(&attributes, kWaitingStack) == 0 &&
            pthread_create(&waiter, &attributes, EndOnSignal, nullptr) == 0;
  pthread_attr_destroy(&attributes);
  if (started) {
    pthread_detach(waiter);
  } else {
    // No thread to take the signals (no memory for one): they act as usual.
    pthread_sigmask(SIG_UNBLOCK, &g_endingSignals, nullptr);
  }
}

}  // namespace zep::platform
