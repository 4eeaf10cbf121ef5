#include "app/create_failure.h"

#include "messages/message_catalogue.h"
#include "platform/file_reading.h"

namespace zep {

void PrintCreateProblem(const std::string& path, int failedWith) {
  const std::string problem = platform::WriteProblem(path, failedWith);
  if (!problem.empty()) PrintErrorDetail(MessageId::SystemReason, {FormatArgument::String(problem)});
}

}  // namespace zep
