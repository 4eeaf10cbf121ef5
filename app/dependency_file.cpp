#include "app/dependency_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/create_failure.h"
#include "messages/message_catalogue.h"
#include "platform/environment.h"
#include "platform/output_set.h"

namespace zep {
namespace {

bool HoldsLineBreak(const std::string& path) { return path.find_first_of("\r\n") != std::string::npos; }

// Two names of one file: the same file once links are followed, or, for
// files that do not exist yet, the same path once spelt out.
bool SameFile(const std::string& a, const std::string& b) {
  const std::string finalA = platform::FinalPathOf(a);
  const std::string finalB = platform::FinalPathOf(b);
  struct stat statusA;
  struct stat statusB;
  if (stat(finalA.c_str(), &statusA) == 0 && stat(finalB.c_str(), &statusB) == 0) {
    return statusA.st_dev == statusB.st_dev && statusA.st_ino == statusB.st_ino;
  }
  std::error_code error;
  const std::filesystem::path spelledA = std::filesystem::weakly_canonical(finalA, error);
  if (error) return false;
  const std::filesystem::path spelledB = std::filesystem::weakly_canonical(finalB, error);
  return !error && spelledA == spelledB;
}

}  // namespace

std::string MisreadByMake(const std::string& path) {
  // ';' starts a recipe, '|' order-only prerequisites, '=' (first after the
  // colon) a target-specific variable, '%' a pattern rule, and '*', '?', '['
  // a glob that can match other files and not this one; '&' marks grouped
  // targets. No escape hides them from both Make and Ninja.
  const std::size_t special = path.find_first_of(";|&=%*?[");
  if (special != std::string::npos) return path.substr(special, 1);
  if (!path.empty() && path.back() == '\\') return "\\";  // it would escape the separator after it
  // A backslash right before '#' or ':' needs an escape of its own, which
  // Make reads and Ninja does not.
  for (std::size_t at = path.find_first_of("#:"); at != std::string::npos; at = path.find_first_of("#:", at + 1)) {
    if (at > 0 && path[at - 1] == '\\') return path.substr(at - 1, 2);
  }
  if (!path.empty() && path.front() == '~') return "~";  // Make puts a home directory in its place
  // "archive(member)" names a member of an archive.
  const std::size_t open = path.find('(');
  if (open != std::string::npos && !path.empty() && path.back() == ')') return path.substr(open);
  return "";
}

std::string DependencyFilePath(const ConvertSettings& settings) {
  if (!settings.dependencyFile.empty()) return settings.dependencyFile;
  return platform::GetEnvironmentVariable(kDependencyFileVariable).value_or("");
}

std::string EscapeForMakeRule(const std::string& path) {
  std::string escaped;
  std::size_t backslashes = 0;  // the run of backslashes just before the current character
  for (const char c : path) {
    switch (c) {
      case ' ':
      case '\t':
        escaped.append(backslashes + 1, '\\');
        break;
      case '#':
      case ':':
        escaped += '\\';
        break;
      case '$':
        escaped += '$';
        break;
      default:
        break;
    }
    escaped += c;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return escaped;
}

std::string MakeRule(const std::string& target, const std::vector<std::string>& prerequisites) {
  std::string rule = EscapeForMakeRule(target) + ":";
  std::vector<std::string> written;
  for (const std::string& prerequisite : prerequisites) {
    if (std::find(written.begin(), written.end(), prerequisite) != written.end()) continue;
    written.push_back(prerequisite);
    rule += " \\\n " + EscapeForMakeRule(prerequisite);
  }
  return rule + "\n";
}

bool CheckDependencyFilePath(const std::string& path, const std::vector<std::string>& runFiles) {
  const auto clash =
      std::find_if(runFiles.begin(), runFiles.end(), [&path](const std::string& file) { return SameFile(path, file); });
  if (clash == runFiles.end()) return true;
  PrintError(MessageId::DependencyFileClash, {FormatArgument::String(path)});
  return false;
}

bool WriteDependencyFile(platform::OutputSet& outputs, const std::string& path, const std::string& target,
                         const std::vector<std::string>& prerequisites) {
  std::vector<std::string> names{target};
  names.insert(names.end(), prerequisites.begin(), prerequisites.end());
  const auto unwritable = std::find_if(names.begin(), names.end(), HoldsLineBreak);
  if (unwritable != names.end()) {
    PrintError(MessageId::DependencyPathUnwritable, {FormatArgument::String(*unwritable)});
    return false;
  }
  for (const std::string& name : names) {
    const std::string misread = MisreadByMake(name);
    if (misread.empty()) continue;
    PrintError(MessageId::DependencyPathMisread, {FormatArgument::String(name), FormatArgument::String(misread)});
    return false;
  }
  const std::string rule = MakeRule(target, prerequisites);
  if (outputs.WritePieces(path, [&rule](const platform::WritePiece& write) { return write(rule); })) return true;
  PrintError(MessageId::CreateFailed, {FormatArgument::String(path)});
  PrintCreateProblem(path, outputs.Failure().error);
  return false;
}

}  // namespace zep
