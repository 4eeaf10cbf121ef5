#pragma once

#include <map>
#include <string>
#include <vector>

namespace zep::testing {

// What one run of the real executable printed and returned.
struct ToolRun {
  int exitStatus = -1;  // -1 when it did not exit normally (a crash)
  std::string output;
  std::string error;
};

// Runs zep-glyfbake with `arguments` in `workingDirectory`, with exactly the
// given environment (nothing inherited), and collects both streams.
ToolRun RunTool(const std::vector<std::string>& arguments,
                const std::map<std::string, std::string>& environment = {},
                const std::string& workingDirectory = ".");

}  // namespace zep::testing
