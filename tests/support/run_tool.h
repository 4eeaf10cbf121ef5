#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zep::testing {

// What one run of the real executable printed and returned.
struct ToolRun {
  int exitStatus = -1;  // -1 when it did not exit normally (a crash, or a signal)
  int signal = 0;       // the signal that ended it, if one did
  std::string output;   // with RunOptions::mergeStreams, both streams in the order written
  std::string error;
};

// Conditions the child runs under, for tests of failing output.
struct RunOptions {
  long long fileSizeLimit = -1;      // RLIMIT_FSIZE in bytes; below 0 keeps the limit
  bool unprivileged = false;         // run as the user and group "nobody" (the tests run as root)
  bool mergeStreams = false;         // standard error into the same file as standard output, as `2>&1` does
  long long addressSpaceLimit = -1;  // RLIMIT_AS in bytes; below 0 keeps the limit
  bool outputToClosedPipe = false;   // standard output a pipe nobody reads, as `| head -0` leaves it
  bool errorToTerminal = false;      // standard error a pseudo-terminal; ToolRun::error holds what it showed
  // Publishing fails or ends at one system call, as FaultyCalls::Take reads
  // it ("rename 3 fail"): the run is of the test build of the program that
  // publishes through FaultyCalls. Empty: the installed program.
  std::string fault;
  bool outputToTerminal = false;  // standard output a pseudo-terminal; ToolRun::output holds what it showed
                                  // (with errorToTerminal, both hold all the terminal showed)
  // Called with the child's process id, and the file its standard output goes
  // to, while it runs; RunTool then waits for it.
  std::function<void(pid_t child, const std::string& outputFile)> whileRunning;
};

// Whether the tests were built with AddressSanitizer, which cannot run under
// an address space limit.
bool BuiltWithAddressSanitizer();

// Runs zep-glyfbake with `arguments` in `workingDirectory`, with exactly the
// given environment (nothing inherited), and collects both streams.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {},
                const std::string& workingDirectory = ".", const RunOptions& options = {});

// Configuration keys and values, in the order they are written.
using ConfigSettings = std::vector<std::pair<std::string, std::string>>;

// One "Key = value" line per setting, as a configuration file holds them.
std::string ConfigText(const ConfigSettings& settings);

// The file name of page `page` of a bake whose outputs start with `base`, as
// the README gives it: at least two digits (font_00.png, font_100.png).
std::string PageFileName(const std::string& base, std::uint32_t page);

// Whether RunOptions::unprivileged can work here: the process is root and the
// user "nobody" exists.
bool CanRunUnprivileged();

}  // namespace zep::testing
