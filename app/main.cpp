/*
 * Does the process-wide setup first, then returns RunProgram's result as the exit status.
 */
#include "app/program.h"
#include "platform/memory_limit.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  zep::platform::SetUpSignals();
  zep::platform::ShareHeapUnderAddressLimit();
  return zep::RunProgram(argc, argv);
}
