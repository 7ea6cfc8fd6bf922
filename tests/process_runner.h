// Runs the real trellin-convert in a directory (POSIX only), for tests of
// the whole program as a user would start it.
#ifndef TRELLIN_TESTS_PROCESS_RUNNER_H_
#define TRELLIN_TESTS_PROCESS_RUNNER_H_

#ifndef _WIN32

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace trellin {

// What standard output is when no standardOutputPath is given.
enum class OutputKind {
  kCaptured,           // a file, read back into ProcessOutcome::standardOutput
  kClosed,             // no descriptor 1 at all
  kPipeWithoutReader,  // a pipe whose reader has gone before the run starts
  kPipeReadingOneByte  // a pipe whose reader takes one byte and goes, like `| head -c 1`
};

struct ProcessOptions {
  std::vector<std::string> arguments;
  // Largest file the converter may write, in bytes; 0 for no limit.
  rlim_t fileSizeLimit = 0;
  // Standard output goes here instead of being captured (e.g. /dev/full).
  std::string standardOutputPath;
  OutputKind standardOutput = OutputKind::kCaptured;
  // Standard error goes here instead of being captured.
  std::string standardErrorPath;
  // A run still going after this many seconds is ended by SIGALRM, so a
  // converter that hangs fails its test instead of stopping the suite.
  unsigned timeLimitSeconds = 120;
  // Runs the converter as this user and group (when started as root); 0
  // keeps the test's own.
  uid_t userId = 0;
};

struct ProcessOutcome {
  int exitStatus = -1;  // -1 when ended by a signal
  int signal = 0;
  // What the run printed; with kPipeReadingOneByte, the byte the reader took.
  std::string standardOutput;
  std::string standardError;
  long maxResidentKilobytes = 0;  // ru_maxrss of the child
  // Bytes the child obtained from read calls (Linux /proc/PID/io rchar), or
  // -1 where the system does not tell.
  std::int64_t bytesRead = -1;
};

// The rchar line of /proc/PID/io: every byte a process's read calls
// returned, whatever it read from.
inline std::int64_t bytesReadBy(pid_t process) {
  std::ifstream io("/proc/" + std::to_string(process) + "/io");
  for (std::string key; io >> key;) {
    std::int64_t value = -1;
    if (!(io >> value)) break;
    if (key == "rchar:") return value;
  }
  return -1;
}

inline ProcessOutcome runConverterIn(const std::filesystem::path& directory,
                                     const ProcessOptions& options = {}) {
  ScopedTempDir captures;  // outside `directory`, so it holds only the run's files
  const bool captured =
      options.standardOutputPath.empty() && options.standardOutput == OutputKind::kCaptured;
  const bool piped = options.standardOutputPath.empty() &&
                     (options.standardOutput == OutputKind::kPipeWithoutReader ||
                      options.standardOutput == OutputKind::kPipeReadingOneByte);
  const std::string outPath = options.standardOutputPath.empty()
                                  ? (captures.path() / "stdout").string()
                                  : options.standardOutputPath;
  const std::string errPath = options.standardErrorPath.empty()
                                  ? (captures.path() / "stderr").string()
                                  : options.standardErrorPath;

  int pipeEnds[2] = {-1, -1};
  if (piped && pipe(pipeEnds) != 0) return {};
  // A reader gone before the run: every write the converter makes meets a
  // pipe with no reader.
  if (options.standardOutput == OutputKind::kPipeWithoutReader && piped) {
    close(pipeEnds[0]);
    pipeEnds[0] = -1;
  }

  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(120);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, 2) < 0) _exit(121);
    if (err != 2) close(err);
    if (piped) {
      if (dup2(pipeEnds[1], 1) < 0) _exit(121);
      if (pipeEnds[0] >= 0) close(pipeEnds[0]);
      if (pipeEnds[1] != 1) close(pipeEnds[1]);
    } else if (options.standardOutput == OutputKind::kClosed &&
               options.standardOutputPath.empty()) {
      close(1);
    } else {
      const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, 1) < 0) _exit(121);
      if (out != 1) close(out);
    }
    if (options.fileSizeLimit > 0) {
      const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
    }
    // The converter must deal with these itself, whatever the test runner
    // left ignored.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (options.timeLimitSeconds > 0) alarm(options.timeLimitSeconds);
    if (options.userId != 0 && (setgid(options.userId) != 0 || setuid(options.userId) != 0)) {
      _exit(124);
    }
    std::vector<char*> argv;
    std::string program = TRELLIN_CONVERT_PATH;
    argv.push_back(program.data());
    std::vector<std::string> arguments = options.arguments;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(123);
  }
  ProcessOutcome outcome;
  if (piped) {
    close(pipeEnds[1]);
    if (pipeEnds[0] >= 0) {
      char byte = 0;
      if (read(pipeEnds[0], &byte, 1) == 1) outcome.standardOutput.assign(1, byte);
      close(pipeEnds[0]);
    }
  }
  // Waited for without reaping first, so that /proc still knows the child.
  siginfo_t ended{};
  waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT);
  outcome.bytesRead = bytesReadBy(child);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  outcome.maxResidentKilobytes = usage.ru_maxrss;
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  if (captured) outcome.standardOutput = readFile(outPath);
  if (options.standardErrorPath.empty()) outcome.standardError = readFile(errPath);
  return outcome;
}

}  // namespace trellin

#endif  // _WIN32
#endif  // TRELLIN_TESTS_PROCESS_RUNNER_H_
