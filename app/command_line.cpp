/*
 * Matches the first argument against a table of fixed words; whatever does not match becomes the
 * path of a configuration to convert.
 */
#include "app/command_line.h"

#include <cstring>

#include "config/settings.h"

namespace zep {
namespace {

struct CommandWord {
  const char* word;
  Command command;
};

constexpr CommandWord kCommandWords[] = {
    {"init", Command::Init},
    {"-v", Command::Version},
    {"--version", Command::Version},
    {"--help", Command::Help},
};

std::string ArgumentOr(int argc, const char* const* argv, int index, const char* fallback) {
  return argc > index ? argv[index] : fallback;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  if (argc >= 2) {
    for (const CommandWord& entry : kCommandWords) {
      if (std::strcmp(argv[1], entry.word) != 0) continue;
      const bool init = entry.command == Command::Init;
      return {entry.command, init ? ArgumentOr(argc, argv, 2, kDefaultConfigFileName) : std::string()};
    }
  }
  // A near miss such as "Init" or "--hlep" also ends here and is taken as a file name, since no
  // argument is rejected.
  return {Command::Convert, ArgumentOr(argc, argv, 1, kDefaultConfigFileName)};
}

}  // namespace zep
