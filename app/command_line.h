#pragma once

#include <string>

#include "config/settings.h"

namespace zep {

// The outcome of reading the command line.
struct CommandLine {
  bool valid = false;             // recognised, and for a conversion the settings loaded
  bool initRequested = false;
  std::string configPath;         // the file "init" writes
  bool versionRequested = false;
  bool helpRequested = false;
  ConvertSettings settings;       // filled for a conversion
};

// Recognises "init", "-v", "--version" and "--help" (exact, case-sensitive);
// anything else is a conversion, for which the settings are loaded here.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace zep
