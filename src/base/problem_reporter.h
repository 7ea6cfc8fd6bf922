// Where the runs send their problems. A run reports through the
// ProblemReporter its caller chose: ProblemLines writes each problem as
// one line, as the programs do on standard error; ProblemList keeps them
// as values, as the page does. Standard output and the exit status never
// change because of a problem.
#ifndef TRELLIN_BASE_PROBLEM_REPORTER_H_
#define TRELLIN_BASE_PROBLEM_REPORTER_H_

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"
#include "base/result.h"

namespace trellin {

class ProblemReporter {
 public:
  virtual ~ProblemReporter() = default;

  virtual void report(const Problem& problem) = 0;

  // Another stream on the same terminal has left a line unended, which the
  // next report must not continue. Means nothing to a reporter that writes
  // to no terminal.
  virtual void startNextOnNewLine() {}
};

// Writes each problem as problemLine(program) and `lineEnd`, one write and
// one flush per line, so it shows at once beside the progress. `out` must
// outlive the reporter.
class ProblemLines : public ProblemReporter {
 public:
  ProblemLines(std::ostream& out, std::string_view program, std::string_view lineEnd = "\r\n")
      : out_(out), program_(program), lineEnd_(lineEnd) {}

  void report(const Problem& problem) override;
  void startNextOnNewLine() override { startOnNewLine_ = true; }

 private:
  std::ostream& out_;
  std::string program_;
  std::string lineEnd_;
  std::string line_;
  bool startOnNewLine_ = false;
};

// Keeps every problem, in the order reported.
class ProblemList : public ProblemReporter {
 public:
  void report(const Problem& problem) override { problems_.push_back(problem); }
  const std::vector<Problem>& problems() const { return problems_; }

 private:
  std::vector<Problem> problems_;
};

// A file name as problem lines show it: in double quotes, valid UTF-8 as it
// stands, so that names in any language can be read. Escaped are '"' and
// '\' ("\"", "\\"), control bytes, NUL and DEL ("\x1b"), every byte that is
// not part of valid UTF-8 ("\xff"), and the characters that are controls or
// move or hide text on a terminal: C1 controls, U+2028, U+2029, U+061C,
// U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069 ("\u202e"). So a
// crafted name cannot send terminal escape sequences or disguise itself, and
// a name read from a UTF-16 file does not print a stream of NULs.
std::string quoteName(std::string_view name);

// What a failed file operation means for the file, as problem lines say it
// after the file's name: "cannot be opened (Permission denied)", "is a
// directory", "is marked read-only; left unchanged".
std::string describeFailure(const FileError& error);

}  // namespace trellin

#endif  // TRELLIN_BASE_PROBLEM_REPORTER_H_
