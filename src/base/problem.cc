#include "base/problem.h"

#include <utility>

namespace trellin {

// No default branch: a new subject or kind without its name does not build.
// "" is for a value outside the enumeration.
std::string_view problemSubjectName(ProblemSubject subject) {
  switch (subject) {
    case ProblemSubject::kRun:
      return "run";
    case ProblemSubject::kConfigFile:
      return "config-file";
    case ProblemSubject::kDump:
      return "dump";
    case ProblemSubject::kRecord:
      return "record";
    case ProblemSubject::kExerciseFile:
      return "exercise-file";
  }
  return "";
}

std::string_view problemKindName(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kArgumentsIgnored:
      return "arguments-ignored";
    case ProblemKind::kStandardOutputUnwritable:
      return "standard-output-unwritable";
    case ProblemKind::kConfigUnreadable:
      return "config-unreadable";
    case ProblemKind::kConfigTooLong:
      return "config-too-long";
    case ProblemKind::kConfigUtf16:
      return "config-utf16";
    case ProblemKind::kConfigValue:
      return "config-value";
    case ProblemKind::kNoDumpNamed:
      return "no-dump-named";
    case ProblemKind::kDumpUnopened:
      return "dump-unopened";
    case ProblemKind::kDumpTooShort:
      return "dump-too-short";
    case ProblemKind::kDumpRecordsMissing:
      return "dump-records-missing";
    case ProblemKind::kNotADump:
      return "not-a-dump";
    case ProblemKind::kDumpRecordsBeyondCount:
      return "dump-records-beyond-count";
    case ProblemKind::kLapCountTooLarge:
      return "lap-count-too-large";
    case ProblemKind::kSampleCountTooLarge:
      return "sample-count-too-large";
    case ProblemKind::kExerciseFileUnwritten:
      return "exercise-file-unwritten";
    case ProblemKind::kUsage:
      return "usage";
    case ProblemKind::kTimeZoneUnknown:
      return "time-zone-unknown";
    case ProblemKind::kOutputFolderUnusable:
      return "output-folder-unusable";
    case ProblemKind::kInputUnreadable:
      return "input-unreadable";
    case ProblemKind::kExerciseFileInvalid:
      return "exercise-file-invalid";
    case ProblemKind::kExerciseFileNote:
      return "exercise-file-note";
    case ProblemKind::kTimesOutsideDates:
      return "times-outside-dates";
    case ProblemKind::kTimesOutsideFit:
      return "times-outside-fit";
    case ProblemKind::kStartsAfterToday:
      return "starts-after-today";
    case ProblemKind::kSamplesWithoutInterval:
      return "samples-without-interval";
    case ProblemKind::kOutputRefused:
      return "output-refused";
    case ProblemKind::kOutputUnwritten:
      return "output-unwritten";
  }
  return "";
}

void Problem::addValue(std::string name, std::string value) {
  values.push_back({std::move(name), std::move(value)});
}

void Problem::addValue(std::string name, long long number) {
  addValue(std::move(name), std::to_string(number));
}

bool personCanActOn(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kDumpTooShort:
    case ProblemKind::kDumpRecordsMissing:
    case ProblemKind::kNotADump:
    case ProblemKind::kDumpRecordsBeyondCount:
    case ProblemKind::kTimesOutsideFit:
    case ProblemKind::kStartsAfterToday:
    case ProblemKind::kSamplesWithoutInterval:
      return true;
    // What the page's own calls or its form rule out, or what leaves a
    // person nothing to do but read the line.
    case ProblemKind::kArgumentsIgnored:
    case ProblemKind::kStandardOutputUnwritable:
    case ProblemKind::kConfigUnreadable:
    case ProblemKind::kConfigTooLong:
    case ProblemKind::kConfigUtf16:
    case ProblemKind::kConfigValue:
    case ProblemKind::kNoDumpNamed:
    case ProblemKind::kDumpUnopened:
    case ProblemKind::kLapCountTooLarge:
    case ProblemKind::kSampleCountTooLarge:
    case ProblemKind::kExerciseFileUnwritten:
    case ProblemKind::kUsage:
    case ProblemKind::kTimeZoneUnknown:
    case ProblemKind::kOutputFolderUnusable:
    case ProblemKind::kInputUnreadable:
    case ProblemKind::kExerciseFileInvalid:
    case ProblemKind::kExerciseFileNote:
    case ProblemKind::kTimesOutsideDates:
    case ProblemKind::kOutputRefused:
    case ProblemKind::kOutputUnwritten:
      return false;
  }
  return false;
}

// The page runs the converter in a fresh folder with a config.ini it writes
// itself from its form (a year 1980 to 2079, a resting heart rate 0 to 250, a
// dump name of at most 48 bytes that is neither config.ini nor an exercise
// file's, else a stand-in) and the dump put beside it, on a console that
// never fails; and the export over the files it was given, with arguments it
// builds from its own lists. So no problem with the run's arguments, its
// standard output, config.ini, opening the dump or writing an exercise file
// into memory reaches it, and of the export none with its arguments, its time
// zone, its folders or its writing: the page neither lists nor writes files.
bool pageCanShow(ProblemKind kind) {
  switch (kind) {
    case ProblemKind::kDumpTooShort:
    case ProblemKind::kDumpRecordsMissing:
    case ProblemKind::kNotADump:
    case ProblemKind::kDumpRecordsBeyondCount:
    case ProblemKind::kLapCountTooLarge:
    case ProblemKind::kSampleCountTooLarge:
    case ProblemKind::kExerciseFileInvalid:
    case ProblemKind::kExerciseFileNote:
    case ProblemKind::kTimesOutsideDates:
    case ProblemKind::kTimesOutsideFit:
    case ProblemKind::kStartsAfterToday:
    case ProblemKind::kSamplesWithoutInterval:
      return true;
    case ProblemKind::kArgumentsIgnored:
    case ProblemKind::kStandardOutputUnwritable:
    case ProblemKind::kConfigUnreadable:
    case ProblemKind::kConfigTooLong:
    case ProblemKind::kConfigUtf16:
    case ProblemKind::kConfigValue:
    case ProblemKind::kNoDumpNamed:
    case ProblemKind::kDumpUnopened:
    case ProblemKind::kExerciseFileUnwritten:
    case ProblemKind::kUsage:
    case ProblemKind::kTimeZoneUnknown:
    case ProblemKind::kOutputFolderUnusable:
    case ProblemKind::kInputUnreadable:
    case ProblemKind::kOutputRefused:
    case ProblemKind::kOutputUnwritten:
      return false;
  }
  return false;
}

// Subject, file name, record number and line keep their defaults: kRun, "", 0 and 0.
Problem runProblem(ProblemKind kind, std::string text) {
  Problem problem;
  problem.kind = kind;
  problem.text = std::move(text);
  return problem;
}

// Leaves recordNumber at 0, so for kRecord the caller sets it on the returned value.
Problem fileProblem(ProblemSubject subject, ProblemKind kind, std::string fileName, int line,
                    std::string text) {
  Problem problem;
  problem.subject = subject;
  problem.kind = kind;
  problem.fileName = std::move(fileName);
  problem.line = line;
  problem.text = std::move(text);
  return problem;
}

std::string problemLine(std::string_view program, const Problem& problem) {
  std::string line(program);
  line.append(": ").append(problem.text);
  return line;
}

}  // namespace trellin
