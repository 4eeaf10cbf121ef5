#pragma once

#include <cstdint>
#include <string>

namespace zep {

// The whole program: selects the message language, dispatches the command
// line, runs one command. Returns the exit status, 0 or 1.
int RunProgram(int argc, const char* const* argv);

// "zep-glyfbake version 1.3.1 (compiled at Mmm dd yyyy hh:mm:ss)\n": the time
// SOURCE_DATE_EPOCH gave when the build was configured, else the compile
// time.
const char* VersionLine();

// A time in seconds since 1970 (UTC) as the compiler writes its own date and
// time: "Jan  3 2027 15:42:11", the day padded with a space.
std::string CompileTimeText(std::int64_t secondsSinceEpoch);

}  // namespace zep
