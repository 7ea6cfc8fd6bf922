// Says on standard error what went wrong: one line per problem, naming the
// file or record concerned. Standard output and the exit status never change
// because of a problem.
#ifndef TRELLIN_RUN_PROBLEM_REPORTER_H_
#define TRELLIN_RUN_PROBLEM_REPORTER_H_

#include <ostream>
#include <string>
#include <string_view>

namespace trellin {

class ProblemReporter {
 public:
  explicit ProblemReporter(std::ostream& out) : out_(out) {}

  // Writes "trellin-convert: " and `message` as one line, then flushes.
  void report(std::string_view message) {
    std::string line = "trellin-convert: ";
    line.append(message);
    line.append("\r\n");
    out_.write(line.data(), static_cast<std::streamsize>(line.size()));
    out_.flush();
  }

 private:
  std::ostream& out_;
};

}  // namespace trellin

#endif  // TRELLIN_RUN_PROBLEM_REPORTER_H_
