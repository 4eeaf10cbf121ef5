#include "app/program.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/command_line.h"
#include "app/config_template.h"
#include "app/font_converter.h"
#include "config/settings.h"
#include "messages/console_text.h"
#include "messages/message_catalogue.h"
#include "platform/console.h"
#include "platform/locale.h"
#include "platform/output_file.h"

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
  if (!platform::WriteWholeFile(path, std::string_view(text, std::strlen(text)))) {
    PrintError(MessageId::CreateFailed, shownPath);
    return 1;
  }
  PrintInfo(MessageId::ConfigFileCreated, shownPath);
  return 0;
}

int RunConversion(const std::string& configPath) {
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
  return 0;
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

}  // namespace zep
