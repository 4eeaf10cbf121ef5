#pragma once

#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/output_set.h"

namespace zep {

// The environment variable that asks for a dependency file when the
// configuration does not (the command line takes no further arguments).
inline constexpr const char* kDependencyFileVariable = "ZEP_GLYFBAKE_DEPFILE";

// Where a conversion writes its dependency file: the DependencyFile key, else
// ZEP_GLYFBAKE_DEPFILE; empty when neither names a path (an empty value
// names none).
std::string DependencyFilePath(const ConvertSettings& settings);

// `path` spelled as a name in a Make rule, the way GCC spells names in its
// own dependency files: a space or tab gets a backslash, and so do the
// backslashes right before it; '#' gets a backslash; '$' is doubled. A colon
// gets a backslash too, which GCC leaves out but Make needs inside a
// prerequisite; Ninja reads both spellings. A line break has no spelling.
std::string EscapeForMakeRule(const std::string& path);

// The part of `path` that GNU Make would read as more than a name, whatever
// the escape: one of ';', '|', '&', '=', '%', '*', '?', '['; a final
// backslash; a backslash before '#' or ':'; a leading '~'; a final
// "(member)". Empty when Make reads the escaped path back as it is.
std::string MisreadByMake(const std::string& path);

// The Make rule "target: prerequisites", each prerequisite once, in the order
// first given, one to a continued line.
std::string MakeRule(const std::string& target, const std::vector<std::string>& prerequisites);

// Whether `path` can hold the dependency file of a run that reads or writes
// `runFiles`: false, after printing DependencyFileClash, when it names one of
// them (links followed), which the rule would overwrite.
bool CheckDependencyFilePath(const std::string& path, const std::vector<std::string>& runFiles);

// Writes MakeRule(target, prerequisites) as the whole of the file `path`,
// one of `outputs`. False after printing the error: DependencyPathUnwritable
// for the first name holding a line break, DependencyPathMisread for the
// first that Make would misread (nothing written in either case), or
// CreateFailed naming `path` with the system's reason on the line after it.
bool WriteDependencyFile(platform::OutputSet& outputs, const std::string& path, const std::string& target,
                         const std::vector<std::string>& prerequisites);

}  // namespace zep
