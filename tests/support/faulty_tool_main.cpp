// The program as installed, but publishing through FaultyCalls as
// ZEP_TEST_FAULT describes it ("rename 3 fail", "any 12 kill", ...; see
// FaultyCalls::Take): for the tests that fail or kill a whole run at one
// of its system calls. The installed program reads no such variable.
#include <cstdio>
#include <cstdlib>

#include "app/program.h"
#include "platform/signals.h"
#include "platform/system_calls.h"
#include "tests/support/faulty_calls.h"

int main(int argc, char** argv) {
  zep::testing::FaultyCalls calls;
  const char* fault = std::getenv("ZEP_TEST_FAULT");
  if (fault != nullptr && !calls.Take(fault)) {
    std::fprintf(stderr, "ZEP_TEST_FAULT: no fault '%s'\n", fault);
    return 2;
  }
  const zep::platform::ScopedSystemCalls faulty(calls);
  zep::platform::SetUpSignals();
  return zep::RunProgram(argc, argv);
}
