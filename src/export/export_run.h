// One run of trellin-export: the command line, then each FILE read,
// converted and written in its turn. Problems are one line each on the
// error stream, naming the file (and the line of the file when there is
// one); one file's problem never stops the others.
#ifndef TRELLIN_EXPORT_EXPORT_RUN_H_
#define TRELLIN_EXPORT_EXPORT_RUN_H_

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/file_system.h"
#include "base/problem_reporter.h"
#include "exercise/exercise.h"
#include "export/export_options.h"
#include "words/words.h"
#include "zones/zone_rules.h"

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
// hold (fitTimesProblem), or whose output cannot be written, is reported and makes the result
// kExitSomeNotExported; warnings (laps out of order, samples without an interval, a start after the
// run began) are reported and change nothing. With --verbose, one line on `out` per file
// written. The TCX and FIT files name `version` as their program's.
int runExport(int argc, char** argv, std::string_view version, std::ostream& out,
              std::ostream& err);
// What a run makes of each file it would export.
enum class ExportMode {
  kWrite,      // renders the output and puts it in place
  kCheckOnly,  // makes every check, reports every line, renders and writes nothing
};

// The same with every file read and written through `files` (tests).
// With ExportMode::kCheckOnly the lines on `err` and the result are those
// the run would give if every output could be put in place, and nothing is
// written, nor printed on `out` by --verbose: a mode that learns which
// files it could make before making any.
int runExport(int argc, char** argv, std::string_view version, std::ostream& out, std::ostream& err,
              FileSystem& files, ExportMode mode = ExportMode::kWrite);
// The same with each problem handed to `problems` (a front end keeps them
// as values; a FILE's problems name it as fileName) and only the usage text
// on `usage`; the lines on `err` above are ProblemLines(err, kExportName),
// LF.
int runExport(int argc, char** argv, std::string_view version, std::ostream& out,
              std::ostream& usage, ProblemReporter& problems, FileSystem& files,
              ExportMode mode = ExportMode::kWrite);

// runExport's jobs, in its order, each for another mode or front end to
// reuse (the page's engine takes the zone, the checks and the bytes).
//
// 1. What a command that exports nothing prints and returns: a usage error
// (its problem, then the usage on `usage`: kExitUsage), --help or
// --version (on `out`); nullopt for an export. The command is
// parseCommandLine's (export_options.h).
std::optional<int> answerWithoutExport(const Command& command, std::string_view version,
                                       std::ostream& out, std::ostream& usage,
                                       ProblemReporter& problems);
// 2. The zone of the monitor's clock: --utc-offset's, --time-zone's, else
// the computer's; nullopt after reporting why it cannot be found
// (kTimeZoneUnknown, for which runExport returns kExitUsage).
std::optional<ZoneRules> exportZone(const ExportOptions& options, ProblemReporter& problems);
// 3. Whether --output-dir, when given, is a directory; false after
// reporting why not and writing the usage on `usage` (kExitUsage).
bool outputFolderUsable(const ExportOptions& options, FileSystem& files, std::ostream& usage,
                        ProblemReporter& problems);
// 4. Exports every FILE of `options` as runExport does (directories
// expanded, the plan, each file read, checked, rendered and written):
// kExitSuccess or kExitSomeNotExported.
int exportFiles(const ExportOptions& options, const ZoneRules& zone, std::string_view version,
                std::ostream& out, ProblemReporter& problems, FileSystem& files,
                ExportMode mode = ExportMode::kWrite);

// The bytes trellin-export writes for `exercise` in `format`, with `sport`
// and `zone`, for an exercise that checkExport has let through in that
// format: every check is made there, and the renderers refuse nothing.
// A chart's words are `language`'s; no other format has words of a
// language. Nothing is read or written.
std::string renderChecked(ExportFormat format, Sport sport, const ZoneRules& zone,
                          std::string_view version, const Exercise& exercise,
                          words::Language language = words::english());

}  // namespace trellin

#endif  // TRELLIN_EXPORT_EXPORT_RUN_H_
