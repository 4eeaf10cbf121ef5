#include <csignal>

#include "app/program.h"

int main(int argc, char** argv) {
  // Beyond a file size limit a write then fails with EFBIG and is reported
  // like any failed write, instead of the signal ending the process midway.
  std::signal(SIGXFSZ, SIG_IGN);
  return zep::RunProgram(argc, argv);
}
