#include "platform/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <thread>

#include "platform/temporary_files.h"

namespace zep::platform {
namespace {

// The ending signals the process was not told to ignore: a shell starts
// background jobs with SIGINT ignored, and nohup ignores SIGHUP.
sigset_t EndingSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current = {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) sigaddset(&signals, signal);
  }
  return signals;
}

// Waits for an ending signal, tidies up, and lets the signal end the process
// as it would have without us (the parent sees "killed by SIGINT").
void EndOnSignal(sigset_t signals) {
  int received = 0;
  while (sigwait(&signals, &received) != 0) {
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

}  // namespace

void SetUpSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  const sigset_t signals = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread(EndOnSignal, signals).detach();
}

}  // namespace zep::platform
