// One conversion run from start to end: configuration, banner, record count,
// one exercise record after the other, progress marks.
#ifndef TRELLIN_RUN_CONVERSION_RUN_H_
#define TRELLIN_RUN_CONVERSION_RUN_H_

#include <ostream>
#include <string_view>

#include "base/file_system.h"
#include "run/record_sink.h"

namespace trellin {

// How the run was started, beyond its streams.
struct RunSettings {
  // The first line on `errors` says that arguments are ignored and where
  // help is; nothing else changes.
  bool argumentsGiven = false;
  // `console` and `errors` are one terminal: a problem line that comes
  // while progress marks stand unended starts with a line end of its own,
  // on `errors`, so `console` gets not a byte more.
  bool consoleSharesTerminalWithErrors = false;
};

// The name that begins each of its problem lines.
inline constexpr char kConverterName[] = "trellin-convert";

// The console line that gives the dump's record count after it, and the
// mark the console shows after each record: what a front end that shows
// the run's progress (the page) follows.
inline constexpr std::string_view kCountLineStart = "Number of Files: ";
inline constexpr char kRecordMark = '-';

// Reads config.ini from the working directory, makes the sink with
// `sinkCreator`, opens the configured dump and hands each of its counted
// records to the sink. Writes the console text to `console` (one write and
// one flush per line or mark, CR LF line ends) and one line per problem to
// `errors`; a record's lines name the exercise file the sink named for
// it. Problems never change the console text: a dump that cannot be
// read shows a count of 0, and a dump that ends early shows its stored count
// but converts only its whole records. When at least half of the records
// converted (one or more) hold values no exercise can have
// (holdsImpossibleValues), the last problem of the run says the file may be
// no dump; they are converted all the same. When that holds, or the file
// has no whole record, and its first bytes show a kind of file it knows
// (recogniseFileKind, and the converter's own settings), one line naming
// that kind (kNotADump, with the values fileKind, fileKindWords and, for a
// settings file, namedDump) takes the place of that line and of the one
// for counted records it lacks. Otherwise, after the counted records the
// run reads on through the whole records after them (at most 255) and,
// when at least half of those, and one at least, look like exercises, ends
// with a line saying so (kDumpRecordsBeyondCount, with the values
// counted, wholeAfter, possibleAfter, seemsToHold: what rescueDump would
// count, and likelyCut: "yes" or "no"); they are not converted. Always
// returns 0.
int runConversion(const SinkCreator& sinkCreator, std::ostream& console, std::ostream& errors,
                  const RunSettings& settings = {});
// The same with config.ini and the dump read through `files` (tests); the
// sink writes wherever its creator points it.
int runConversion(const SinkCreator& sinkCreator, std::ostream& console, std::ostream& errors,
                  FileSystem& files, const RunSettings& settings = {});
// The same with each problem handed to `problems` (the page keeps them as
// values); the lines on `errors` above are ProblemLines(errors,
// kConverterName), CR LF.
int runConversion(const SinkCreator& sinkCreator, std::ostream& console, ProblemReporter& problems,
                  FileSystem& files, const RunSettings& settings = {});

}  // namespace trellin

#endif  // TRELLIN_RUN_CONVERSION_RUN_H_
