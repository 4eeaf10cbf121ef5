#include "app/program.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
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

// What a regular file already at `path` holds, as far as `init` cares:
// nothing there (or no regular file, which writing then reports), the
// template itself, or something else (the user's edits, or unreadable).
enum class ExistingFile { None, Template, Other };

ExistingFile ExistingFileAt(const std::string& path, std::string_view text) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return ExistingFile::None;
  if (static_cast<std::uint64_t>(status.st_size) != text.size()) return ExistingFile::Other;
  std::vector<std::uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return ExistingFile::Other;
  return std::equal(bytes.begin(), bytes.end(), text.begin(), text.end(),
                    [](std::uint8_t byte, char c) { return byte == static_cast<std::uint8_t>(c); })
             ? ExistingFile::Template
             : ExistingFile::Other;
}

// The template follows the user's language alone, whatever the console
// encoding. A file already there is never replaced: the template itself is
// left as it is, anything else refused.
int WriteConfigTemplate(const std::string& path) {
  const char* text = ConfigTemplateText(platform::UserLanguage());
  const FormatArgumentList shownPath = {FormatArgument::String(ConsoleTextForMessages(path))};
  switch (ExistingFileAt(path, text)) {
    case ExistingFile::Template:
      PrintInfo(MessageId::ConfigFileCreated, shownPath);
      return 0;
    case ExistingFile::Other:
      PrintError(MessageId::ConfigFileExists, shownPath);
      return 1;
    case ExistingFile::None:
      break;
  }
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
  // Printing the message can itself allocate and throw again; the fallback is a fixed literal, so
  // it is English in every language.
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

std::string CompileTimeText(std::int64_t secondsSinceEpoch) {
  // Month names of their own: strftime's follow the locale.
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm parts{};
  if (::gmtime_r(&time, &parts) == nullptr) return std::to_string(secondsSinceEpoch);
  char text[64];
  std::snprintf(text, sizeof text, "%s %2d %04d %02d:%02d:%02d", kMonths[parts.tm_mon], parts.tm_mday,
                parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
  return text;
}

const char* VersionLine() {
#ifdef ZEP_SOURCE_DATE_EPOCH
  static const std::string compiledAt = CompileTimeText(ZEP_SOURCE_DATE_EPOCH);
#else
  static const std::string compiledAt = __DATE__ " " __TIME__;
#endif
  static char line[128];
  std::snprintf(line, sizeof line, "%s version %s (compiled at %s)\n", kProgramName, ZEP_VERSION, compiledAt.c_str());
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
