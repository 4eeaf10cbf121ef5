#include "app/program.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/config_template.h"
#include "app/create_failure.h"
#include "app/font_converter.h"
#include "app/run_summary.h"
#include "config/settings.h"
#include "messages/console_text.h"
#include "messages/message_catalogue.h"
#include "platform/console.h"
#include "platform/file_reading.h"
#include "platform/locale.h"
#include "platform/output_set.h"

namespace zep {
namespace {

constexpr const char* kProgramName = "zep-glyfbake";

int ShowVersion() {
  platform::WriteStandardOutput(VersionLine());
  return 0;
}

int ShowHelp() {
  platform::WriteStandardOutput(VersionLine());
  PrintInfo(MessageId::HelpText);
  return 0;
}

// The template follows the user's language alone, whatever the console encoding.
int WriteConfigTemplate(const std::string& path) {
  const char* text = ConfigTemplateText(platform::UserLanguage());
  const FormatArgumentList shownPath = {FormatArgument::String(ConsoleTextForMessages(path))};
  errno = 0;
  if (!platform::WriteWholeFile(path, std::string_view(text, std::strlen(text)))) {
    const int failedWith = errno;
    PrintError(MessageId::CreateFailed, shownPath);
    PrintCreateProblem(path, failedWith);
    return 1;
  }
  PrintInfo(MessageId::ConfigFileCreated, shownPath);
  return 0;
}

// Running out of memory unwinds to here, releasing what the run held and
// removing its temporary files on the way; the report then has memory again,
// or is written without any.
int ReportOutOfMemory() {
  try {
    PrintError(MessageId::OutOfMemory);
  } catch (const std::exception&) {
    platform::WriteStandardErrorWithoutAllocating("Error: Out of memory.\n");
  }
  return 1;
}

// The closing line after "Succeeded.", for a person at a terminal only: a
// file or a pipe gets the output it always had.
void PrintRunSummary(RunSummary made, std::chrono::steady_clock::time_point started) {
  if (!platform::StandardOutputIsTerminal()) return;
  made.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  platform::WriteStandardOutput(RunSummaryText(made) + "\n");
}

int RunConversion(const std::string& configPath) {
  const auto started = std::chrono::steady_clock::now();
  ConvertSettings settings;
  if (!LoadSettings(configPath, settings)) return 1;
  auto converter = std::make_unique<FontConverter>();
  if (!converter->Initialize(settings)) return 1;
  converter->PrintFaceInfo();
  if (!converter->Convert()) {
    PrintError(MessageId::ConvertFailed);
    return 1;
  }
  PrintInfo(MessageId::Succeeded);
  PrintRunSummary(converter->Made(), started);
  return 0;
}

int RunCommand(int argc, const char* const* argv) {
  const CommandLine commandLine = ParseCommandLine(argc, argv);
  switch (commandLine.command) {
    case Command::Version:
      return ShowVersion();
    case Command::Help:
      return ShowHelp();
    case Command::Init:
      return WriteConfigTemplate(commandLine.path);
    case Command::Convert:
      break;
  }
  return RunConversion(commandLine.path);
}

}  // namespace

const char* VersionLine() {
  static char line[128];
  std::snprintf(line, sizeof line, "%s version %s (compiled at %s %s)\n", kProgramName, ZEP_VERSION, __DATE__,
                __TIME__);
  return line;
}

int RunProgram(int argc, const char* const* argv) {
  SelectMessageLanguage();
  try {
    return RunCommand(argc, argv);
  } catch (const std::bad_alloc&) {
    return ReportOutOfMemory();
  } catch (const std::length_error&) {
    return ReportOutOfMemory();  // a size beyond what a container can hold
  }
}

}  // namespace zep
