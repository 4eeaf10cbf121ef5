#include "app/command_line.h"

#include <cstring>

namespace zep {
namespace {

struct CommandWord {
  const char* word;
  void (*apply)(CommandLine& commandLine, int argc, const char* const* argv);
};

const CommandWord kCommandWords[] = {
    {"init",
     [](CommandLine& c, int argc, const char* const* argv) {
       c.initRequested = true;
       c.configPath = argc >= 3 ? argv[2] : kDefaultConfigFileName;
     }},
    {"-v", [](CommandLine& c, int, const char* const*) { c.versionRequested = true; }},
    {"--version", [](CommandLine& c, int, const char* const*) { c.versionRequested = true; }},
    {"--help", [](CommandLine& c, int, const char* const*) { c.helpRequested = true; }},
};

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine commandLine;
  if (argc >= 2) {
    for (const CommandWord& command : kCommandWords) {
      if (std::strcmp(argv[1], command.word) == 0) {
        command.apply(commandLine, argc, argv);
        commandLine.valid = true;
        return commandLine;
      }
    }
  }
  commandLine.valid = LoadSettings(argc, argv, commandLine.settings);
  return commandLine;
}

}  // namespace zep
