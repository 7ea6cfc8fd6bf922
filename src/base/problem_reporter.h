// Says on standard error what went wrong: one line per problem, naming the
// file or record concerned. Standard output and the exit status never change
// because of a problem.
#ifndef TRELLIN_BASE_PROBLEM_REPORTER_H_
#define TRELLIN_BASE_PROBLEM_REPORTER_H_

#include <ostream>
#include <string>
#include <string_view>

#include "base/result.h"

namespace trellin {

class ProblemReporter {
 public:
  // Each problem becomes "PROGRAM: MESSAGE" and `lineEnd`. `out` must
  // outlive the reporter.
  ProblemReporter(std::ostream& out, std::string_view program, std::string_view lineEnd = "\r\n")
      : out_(out), prefix_(std::string(program) + ": "), lineEnd_(lineEnd) {}

  // Writes one line and flushes it, so it shows at once beside the progress.
  void report(std::string_view message);

  // Makes the next report begin with `lineEnd`: another stream on the same
  // terminal has left a line unended, which the report must not continue.
  void startNextOnNewLine() { startOnNewLine_ = true; }

 private:
  std::ostream& out_;
  std::string prefix_;
  std::string lineEnd_;
  std::string line_;
  bool startOnNewLine_ = false;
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
