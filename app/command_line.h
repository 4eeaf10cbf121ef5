#pragma once

#include <string>

namespace zep {

// What the first argument asks for.
enum class Command {
  Convert,  // anything that is not one of the words below, or no argument
  Init,     // "init"
  Version,  // "-v" or "--version"
  Help,     // "--help"
};

// The outcome of reading the command line; nothing is loaded or checked here.
struct CommandLine {
  Command command = Command::Convert;
  std::string path;  // the file "init" writes, or the configuration to convert
};

// Recognises "init", "-v", "--version" and "--help" (exact, case-sensitive).
// The file name is the argument after "init", or the first argument of a
// conversion; "glyfbake.config" without one. Further arguments are ignored.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace zep
