#pragma once

namespace zep {

// The whole program: selects the message language, dispatches the command
// line, runs one command. Returns the exit status, 0 or 1.
int RunProgram(int argc, const char* const* argv);

// "zep-glyfbake version 1.3.1 (compiled at Mmm dd yyyy hh:mm:ss)\n"
const char* VersionLine();

}  // namespace zep
