#pragma once

#include <string>

namespace zep {

// The line after CreateFailed: why `path` could not be written, in the
// system's words (see platform::WriteProblem and SystemReasonText); nothing when the system names
// no reason. `failedWith` is errno as the failed write left it.
void PrintCreateProblem(const std::string& path, int failedWith);

}  // namespace zep
