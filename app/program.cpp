#include "app/program.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/command_line.h"
#include "app/config_template.h"
#include "app/font_converter.h"
#include "messages/message_catalogue.h"
#include "platform/console.h"
#include "platform/locale.h"
#include "platform/output_file.h"

namespace zep {
namespace {

constexpr const char* kProgramName = "zep-glyfbake";
constexpr const char* kVersion = "1.3.1";

int ShowVersion() {
  platform::WriteStandardOutput(VersionLine());
  return 0;
}

int ShowHelp() {
  platform::WriteStandardOutput(VersionLine());
  PrintInfo(MessageId::HelpText);
  return 0;
}

// The template follows the user's language alone, whatever the code page.
int WriteConfigTemplate(const std::string& path) {
  const bool japanese = platform::GetUserPrimaryLanguage() == platform::kLanguageJapanese;
  const char* text = ConfigTemplateText(japanese);
  if (!platform::WriteWholeFile(path, std::string_view(text, std::strlen(text)))) {
    PrintError(MessageId::CreateFailed, {FormatArgument::String(path)});
    return 1;
  }
  PrintInfo(MessageId::ConfigFileCreated, {FormatArgument::String(path)});
  return 0;
}

int RunConversion(const ConvertSettings& settings) {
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
  std::snprintf(line, sizeof line, "%s version %s (compiled at %s %s)\n", kProgramName, kVersion,
                __DATE__, __TIME__);
  return line;
}

int RunProgram(int argc, const char* const* argv) {
  SelectMessageLanguage();
  const CommandLine commandLine = ParseCommandLine(argc, argv);
  if (!commandLine.valid) return 1;
  if (commandLine.versionRequested) return ShowVersion();
  if (commandLine.helpRequested) return ShowHelp();
  if (commandLine.initRequested) return WriteConfigTemplate(commandLine.configPath);
  return RunConversion(commandLine.settings);
}

}  // namespace zep
