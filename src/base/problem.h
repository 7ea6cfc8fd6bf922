// A problem as a value: what it is about, what kind it is, and its words.
// The programs print it as one line; the page places it beside what it is
// about. Every kind either program reports is listed here, so a front end
// can tell them apart without reading their words.
#ifndef TRELLIN_BASE_PROBLEM_H_
#define TRELLIN_BASE_PROBLEM_H_

#include <string>
#include <string_view>
#include <vector>

namespace trellin {

// What a problem is about, and so where a front end shows it.
enum class ProblemSubject {
  kRun,           // the run itself: its arguments, its streams, its settings
  kConfigFile,    // config.ini, perhaps one line of it
  kDump,          // the dump as a whole
  kRecord,        // one record of the dump, and the exercise file it became
  kExerciseFile,  // one exercise file: written by the converter, read by the export
};

// The kinds either program reports. Beside each kind the page can show
// (pageCanShow), the values every report of it adds (Problem::values), by
// the names its sentence on the page may use; "(when ...)" marks a value
// only some reports add, which no sentence may use.
enum class ProblemKind {
  // The converter's run
  kArgumentsIgnored,
  kStandardOutputUnwritable,
  kConfigUnreadable,
  kConfigTooLong,
  kConfigUtf16,
  kConfigValue,
  kNoDumpNamed,
  kDumpUnopened,
  kDumpTooShort,        // bytes (when its size could be measured): how long the file is
  kDumpRecordsMissing,  // counted: the records the dump counts; held: the whole ones it
                        // holds, all converted (records held + 1 to counted are not)
  kNotADump,  // at least half the records converted hold values no exercise can have, or the
              // file is named for what it is (a picture, a document, config.ini...).
              // No value every report adds. Of the records: impossible, converted (of how
              // many). Named: fileKind (file_kind.h's name, or "settings-file"),
              // fileKindWords (English, after "is"), namedDump (settings-file only)
  kDumpRecordsBeyondCount,  // whole records after the counted ones look like exercises:
                            // counted, wholeAfter (judged after the count), possibleAfter
                            // (of those, how many look like exercises), seemsToHold (what
                            // a rescue converts), likelyCut ("yes" | "no")
  kLapCountTooLarge,        // record (from 1), lapCount (the record's), lapLimit (converted with)
  kSampleCountTooLarge,     // record (from 1), sampleCount (the record's), sampleLimit (converted
                            // with)
  kExerciseFileUnwritten,
  // The export's run
  kUsage,
  kTimeZoneUnknown,
  kOutputFolderUnusable,
  kInputUnreadable,
  kExerciseFileInvalid,     // line (when the reason is on one line of the file)
  kExerciseFileNote,        // line (when the note is about one line of the file)
  kTimesOutsideDates,       // earliestYear, latestYear: the years the exports can write
  kTimesOutsideFit,         // earliestYear, latestYear: the years a FIT file's times lie in
                            // (its first and last seconds fall inside them, not at their
                            // ends); longestDays: the whole days a FIT recording may last
  kStartsAfterToday,        // startYear: the year the exercise starts in, by the monitor's clock
  kSamplesWithoutInterval,  // samples: how many the file holds, all left out
  kOutputRefused,
  kOutputUnwritten,
};

// One value a problem's text speaks of, by a name fixed once given (camelCase;
// listed beside its kind above), so that a front end can word the problem its
// own way without reading the text. Numbers are in decimal, with no sign but
// "-" and no grouping; a file name as it is, unquoted; the rest are names
// fixed once given, or English words where the name says so ("...Words").
struct ProblemValue {
  std::string name;
  std::string value;
};

struct Problem {
  ProblemSubject subject = ProblemSubject::kRun;
  ProblemKind kind{};
  // The file the subject is: config.ini, the dump, the exercise file (for a
  // record, the one it became, "" until the sink has named it); "" for the
  // run.
  std::string fileName;
  int recordNumber = 0;  // kRecord: from 1
  int line = 0;          // the line of the file it concerns; 0: none
  // The whole message after the program's name, as the line shows it.
  std::string text;
  // The values the text speaks of that a front end may need ("counted",
  // "fileKind"...): for every kind the page can show, those listed beside
  // the kind, in the order reported; none for the other kinds.
  std::vector<ProblemValue> values;

  // Adds the value `name` (a number in decimal).
  void addValue(std::string name, std::string value);
  void addValue(std::string name, long long number);
};

// A problem about the run itself.
Problem runProblem(ProblemKind kind, std::string text);
// A problem about the file `fileName` of `subject`; `line` 0 for the whole
// file.
Problem fileProblem(ProblemSubject subject, ProblemKind kind, std::string fileName, int line,
                    std::string text);

// Names for front ends, fixed once given: "record", "sample-count-too-large";
// "" for a value that is none of the enumeration's.
std::string_view problemSubjectName(ProblemSubject subject);
std::string_view problemKindName(ProblemKind kind);

// Whether a person using the page can meet a problem of `kind` there and
// act on it (correct the form, copy the dump again, choose another file):
// the page's tests meet each such kind and hold it to its sentence above the
// program's line. Each is one the page can show (pageCanShow).
bool personCanActOn(ProblemKind kind);

// Whether the page can meet a problem of `kind` at all, from what a person
// gives it (a dump or exercise files of any bytes and name, the form's
// values): it then says every such problem in a sentence of its own, in the
// person's language, worded from the values listed beside the kind (the
// catalogs' "problem" section, keyed by problemKindName). The rest only a
// console run meets.
bool pageCanShow(ProblemKind kind);

// The line a program prints for `problem`, without its line end:
// "PROGRAM: TEXT".
std::string problemLine(std::string_view program, const Problem& problem);

}  // namespace trellin

#endif  // TRELLIN_BASE_PROBLEM_H_
