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
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace trellin {

struct ProcessOptions {
  std::vector<std::string> arguments;
  // Largest file the converter may write, in bytes; 0 for no limit.
  rlim_t fileSizeLimit = 0;
  // Standard output goes here instead of being captured (e.g. /dev/full).
  std::string standardOutputPath;
};

struct ProcessOutcome {
  int exitStatus = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string standardOutput;
  std::string standardError;
};

inline ProcessOutcome runConverterIn(const std::filesystem::path& directory,
                                     const ProcessOptions& options = {}) {
  ScopedTempDir captures;  // outside `directory`, so it holds only the run's files
  const std::string outPath = options.standardOutputPath.empty()
                                  ? (captures.path() / "stdout").string()
                                  : options.standardOutputPath;
  const std::string errPath = (captures.path() / "stderr").string();

  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(120);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(121);
    if (options.fileSizeLimit > 0) {
      const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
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
  int status = 0;
  waitpid(child, &status, 0);
  ProcessOutcome outcome;
  if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  if (options.standardOutputPath.empty()) outcome.standardOutput = readFile(outPath);
  outcome.standardError = readFile(errPath);
  return outcome;
}

// The names of the files in a directory, sorted.
inline std::vector<std::string> fileNamesIn(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace trellin

#endif  // _WIN32
#endif  // TRELLIN_TESTS_PROCESS_RUNNER_H_
