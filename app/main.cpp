/*
 * Sets up signal handling, then runs the program and returns its result.
 */
#include "app/program.h"
#include "platform/signals.h"

int main(int argc, char** argv) {
  zep::platform::SetUpSignals();
  return zep::RunProgram(argc, argv);
}
