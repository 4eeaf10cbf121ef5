/*
 * Turns a failed write's path and errno into a printed system reason.
 */
#include "app/create_failure.h"

#include "messages/system_reason.h"
#include "platform/file_reading.h"

namespace zep {

void PrintCreateProblem(const std::string& path, int failedWith) {
  PrintSystemReason(platform::WriteProblem(path, failedWith));
}

}  // namespace zep
