/*
 * Runs the tool as a real child process under chosen conditions and gathers its output and how it
 * ended. RunTool prepares the arguments, environment and capture paths before fork; the child then
 * opens its streams, applies limits and the user switch, resets its signals and calls execve. The
 * parent meanwhile reads the terminal if there is one, waits for the child, and only then reads
 * the capture files. A setup step that fails in the parent returns a default ToolRun, while one
 * checked in the child ends it with status 127.
 */
#include "tests/support/run_tool.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "tests/support/temp_directory.h"

namespace zep::testing {
namespace {

// Copies the ids out, since getpwnam's record is static storage that a later lookup may overwrite.
bool FindNobody(uid_t& user, gid_t& group) {
  const passwd* entry = getpwnam("nobody");
  if (entry == nullptr) return false;
  user = entry->pw_uid;
  group = entry->pw_gid;
  return true;
}

// Runs in the child between fork and exec (the test process has one thread).
bool ApplyOptions(const RunOptions& options, uid_t user, gid_t group) {
  // Sets the soft and hard limits alike, so an unprivileged child cannot raise them again. The
  // limit also counts for the files that capture the child's streams.
  if (options.fileSizeLimit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit), static_cast<rlim_t>(options.fileSizeLimit)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
  }
  if (options.addressSpaceLimit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.addressSpaceLimit), static_cast<rlim_t>(options.addressSpaceLimit)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return false;
  }
  if (options.unprivileged) {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) return false;
  }
  return true;
}

}  // namespace

bool BuiltWithAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
  // GCC defines this macro, while Clang answers through __has_feature. That test is nested because
  // a compiler without __has_feature could not parse the call in the same condition.
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#else
  return false;
#endif
#else
  return false;
#endif
}

bool CanRunUnprivileged() {
  uid_t user;
  gid_t group;
  return geteuid() == 0 && FindNobody(user, group);
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment,
                const std::string& workingDirectory, const RunOptions& options) {
  uid_t user = 0;
  gid_t group = 0;
  if (options.unprivileged && !FindNobody(user, group)) return {};
  // Removed when RunTool returns, so both streams must be read into the result before that.
  TempDirectory captures;
  const std::string outputPath = captures.Path() + "/stdout";
  const std::string errorPath = captures.Path() + "/stderr";

  std::vector<std::string> argumentStrings = {options.fault.empty() ? ZEP_GLYFBAKE_PATH : ZEP_GLYFBAKE_FAULTY_PATH};
  argumentStrings.insert(argumentStrings.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environmentStrings;
  if (!options.fault.empty()) environmentStrings.push_back("ZEP_TEST_FAULT=" + options.fault);
  for (const auto& [name, value] : environment) environmentStrings.push_back(name + "=" + value);
  // Sanitizer builds keep their options in the child.
  for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
    // A value the caller gave for the same name wins over the inherited one.
    if (const char* value = std::getenv(name); value && !environment.count(name)) {
      environmentStrings.push_back(std::string(name) + "=" + value);
    }
  }
  // The pointers lead into the strings themselves, so neither vector of strings may change before
  // execve; the closing null is how execve finds the end.
  auto pointers = [](std::vector<std::string>& strings) {
    std::vector<char*> result;
    for (auto& s : strings) result.push_back(s.data());
    result.push_back(nullptr);
    return result;
  };
  std::vector<char*> argv = pointers(argumentStrings);
  std::vector<char*> envp = pointers(environmentStrings);

  int closedPipe[2] = {-1, -1};
  if (options.outputToClosedPipe && pipe(closedPipe) != 0) return {};
  const bool usesTerminal = options.errorToTerminal || options.outputToTerminal;
  const int terminal = usesTerminal ? posix_openpt(O_RDWR | O_NOCTTY) : -1;
  if (usesTerminal && (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0)) return {};
  // Copied at once, because ptsname returns a static buffer.
  const std::string terminalName = usesTerminal ? ptsname(terminal) : "";
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (options.outputToClosedPipe) close(closedPipe[0]);
    if (terminal >= 0) close(terminal);
    // The terminal takes precedence when a closed pipe is asked for too.
    const int out = options.outputToTerminal     ? open(terminalName.c_str(), O_RDWR | O_NOCTTY)
                    : options.outputToClosedPipe ? closedPipe[1]
                                                 : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // dup shares one file offset between the streams, so they interleave; opening the file a
    // second time would let them overwrite each other.
    const int err = options.errorToTerminal ? open(terminalName.c_str(), O_RDWR | O_NOCTTY)
                    : options.mergeStreams  ? dup(out)
                                            : open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    // Leaves by _exit, because returning would run the destructor of captures in the child and
    // delete the directory the parent still reads.
    if (out < 0 || err < 0 || in < 0 || chdir(workingDirectory.c_str()) != 0) _exit(127);
    // Comes after the opens, so the capture files are created before the user switch and under the
    // original limits.
    if (!ApplyOptions(options, user, group)) _exit(127);
    // The tool starts as from a shell prompt, whatever the test process
    // inherited (a background job ignores SIGINT) or blocks.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) std::signal(signal, SIG_DFL);
    // The signal mask survives execve, so a signal blocked in the test process would otherwise
    // stay blocked in the tool.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const rlimit noCore{0, 0};  // SIGQUIT dumps none
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (options.outputToClosedPipe) {
    close(closedPipe[0]);  // nobody reads: the child's writes meet a closed pipe
    close(closedPipe[1]);
  }
  // Called before waitpid, so the process id cannot be reused even if the child has already ended.
  // It also comes before the terminal is read.
  if (child > 0 && options.whileRunning) options.whileRunning(child, outputPath);
  ToolRun run;
  std::string shown;
  if (usesTerminal) {
    // Read until the child's side is closed, so it never waits on a full terminal.
    char chunk[4096];
    // Linux reports the closed far side as a read error rather than 0, and either one ends the
    // loop.
    for (ssize_t read = 0; (read = ::read(terminal, chunk, sizeof chunk)) > 0;) shown.append(chunk, read);
    close(terminal);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child) {
    // Only one of these applies: a child ended by SIGTERM gives signal 15 and keeps exitStatus at
    // -1.
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  // With a closed pipe, or merged streams for the error side, no such file was created and the
  // text comes back empty.
  run.output = options.outputToTerminal ? shown : ReadFileBytes(outputPath);
  run.error = options.errorToTerminal ? shown : ReadFileBytes(errorPath);
  return run;
}

std::string ConfigText(const ConfigSettings& settings) {
  std::string text;
  for (const auto& [key, value] : settings) text += key + " = " + value + "\n";
  return text;
}

// Page 7 of "font" gives font_07.png and page 12 gives font_12.png.
std::string PageFileName(const std::string& base, std::uint32_t page) {
  return base + (page < 10 ? "_0" : "_") + std::to_string(page) + ".png";
}

}  // namespace zep::testing
