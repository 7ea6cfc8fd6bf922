// One run of trellin-export: the command line, then each FILE read,
// converted and written in its turn. Problems are one line each on the
// error stream, naming the file (and the line of the file when there is
// one); one file's problem never stops the others.
#ifndef TRELLIN_EXPORT_EXPORT_RUN_H_
#define TRELLIN_EXPORT_EXPORT_RUN_H_

#include <ostream>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/problem_reporter.h"

namespace trellin {

// The name that begins each of its problem lines.
inline constexpr char kExportName[] = "trellin-export";

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitSomeNotExported = 1;
inline constexpr int kExitUsage = 2;

// The output name of `input`: its last component with a final ".hrm" (any
// case) replaced by `suffix` (".tcx", ".csv"), or `suffix` added to any
// other name; in `outputDirectory`, or beside the input when that is empty.
std::string outputPathFor(const std::string& input, std::string_view suffix,
                          const std::string& outputDirectory);

// Runs the whole program over argv (LF line ends on both streams): --help
// and --version ("trellin-export VERSION") print to `out`; a usage error prints one line and the
// usage to `err` and returns kExitUsage, as does an --output-dir that is no
// directory; a time zone that cannot be found (--time-zone, TZ, the Windows
// zone) prints one line and returns kExitUsage before any file. Otherwise
// every FILE is exported, a directory standing for the *.hrm files (any
// case) directly in it, in name order (one without any is reported):
// written under its output
// name through a temporary file renamed into place, an existing output
// replaced. A FILE named again (by another spelling of its name, or another
// name of the same file) is exported once, silently. A FILE that cannot be
// read, whose output name an earlier FILE of the run has written, whose
// output would replace one of the inputs, whose times the format cannot
// hold (fitTimesProblem), or whose output cannot be written, is reported and makes the result kExitSomeNotExported; warnings (laps out of order, samples
// without an interval, a start after the run began) are reported and change nothing. With
// --verbose, one line on `out` per file written. The TCX and FIT files name `version` as their program's.
int runExport(int argc, char** argv, std::string_view version, std::ostream& out,
              std::ostream& err);
// What a run makes of each file it would export.
enum class ExportMode {
  kWrite,      // renders the output and puts it in place
  kCheckOnly,  // makes every check, reports every line, renders and writes nothing
};

// The same with every file read and written through `files` (tests, the
// page). With ExportMode::kCheckOnly the lines on `err` and the result are
// those the run would give if every output could be put in place, and
// nothing is written, nor printed on `out` by --verbose; the page uses it to
// learn which files it can make before making any.
int runExport(int argc, char** argv, std::string_view version, std::ostream& out, std::ostream& err,
              FileSystem& files, ExportMode mode = ExportMode::kWrite);
// The same with each problem handed to `problems` (the page keeps them as
// values; a FILE's problems name it as fileName) and only the usage text
// on `usage`; the lines on `err` above are ProblemLines(err, kExportName),
// LF.
int runExport(int argc, char** argv, std::string_view version, std::ostream& out,
              std::ostream& usage, ProblemReporter& problems, FileSystem& files,
              ExportMode mode = ExportMode::kWrite);

}  // namespace trellin

#endif  // TRELLIN_EXPORT_EXPORT_RUN_H_
