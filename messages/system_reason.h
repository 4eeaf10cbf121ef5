#pragma once

#include <string>

namespace zep {

// Why the system refused a file operation, in the selected message language:
// `error` is an errno value or one of the reasons platform/output_set.h adds
// (no regular file, other hard links, no lock, an unfinished publishing).
std::string SystemReasonText(int error);

// The line under an error that says why, in the system's words: SystemReason
// with SystemReasonText(error). Nothing when `error` is 0.
void PrintSystemReason(int error);

}  // namespace zep
