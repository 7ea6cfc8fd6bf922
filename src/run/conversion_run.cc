#include "run/conversion_run.h"

#include <string>

#include "base/platform.h"
#include "base/safe_file.h"
#include "base/text_forms.h"
#include "dump/dump_format.h"
#include "dump/dump_reader.h"
#include "dump/dump_rescue.h"
#include "dump/file_kind.h"
#include "dump/impossible_values.h"
#include "dump/record_decoder.h"
#include "run/config_reader.h"

namespace trellin {

namespace {

// Standard output: each line (text and CR LF) or mark is one write followed
// by a flush, so progress shows at once even when redirected. A failed
// stream is not retried; the run goes on and reports it once at the end.
class Console {
 public:
  explicit Console(std::ostream& out) : out_(out) {}

  void line(std::string_view text) {
    text_.assign(text);
    text_.append("\r\n");
    put(text_);
  }
  void put(std::string_view text) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    out_.flush();
    if (out_.fail() && failure_.empty()) failure_ = lastSystemErrorText();
  }
  // The system's reason for the first failed write, or "".
  const std::string& failure() const { return failure_; }

 private:
  std::ostream& out_;
  std::string text_;
  std::string failure_;
};

constexpr const char* kIgnoredArgumentsNote =
    "takes no arguments and ignores them; it converts the dump that config.ini in this folder "
    "names (manual: man trellin-convert, or README.txt on Windows; exporting: trellin-export "
    "--help)";

void printBanner(Console& console) {
  console.line("Trellin Data Converter");
  console.line("Converts Ambrix Coach HR data to '.hrm' files.");
  console.line("");
  console.line("");
  console.line("");
  console.line("Please Wait");
}

std::string dumpFile(const std::string& fileName) { return "dump file " + quoteName(fileName); }

Problem dumpProblem(ProblemKind kind, const std::string& fileName, std::string_view afterName) {
  return fileProblem(ProblemSubject::kDump, kind, fileName, 0,
                     dumpFile(fileName) + std::string(afterName));
}

// Without config.ini there is no name either; readConfiguration has said
// why it could not be read.
void reportOpenProblem(const DumpReader& reader, DumpOpenStatus status, bool configOpened,
                       const std::string& fileName, ProblemReporter& problems) {
  constexpr ProblemKind unopened = ProblemKind::kDumpUnopened;
  switch (status) {
    case DumpOpenStatus::kOpened:
      return;
    case DumpOpenStatus::kNoName:
      if (configOpened) {
        problems.report(
            configProblem(ProblemKind::kNoDumpNamed, 0, " names no dump file; nothing converted"));
      }
      return;
    case DumpOpenStatus::kIsDirectory:
      problems.report(dumpProblem(unopened, fileName, " is a directory; nothing converted"));
      return;
    case DumpOpenStatus::kNotRegularFile:
      problems.report(dumpProblem(unopened, fileName, " is not a regular file; nothing converted"));
      return;
    case DumpOpenStatus::kCannotOpen:
      problems.report(dumpProblem(
          unopened, fileName, " " + describeFailure(reader.openError()) + "; nothing converted"));
      return;
    case DumpOpenStatus::kChanged:
      problems.report(dumpProblem(unopened, fileName,
                                  " was replaced while it was being opened; nothing converted"));
      return;
  }
}

// One record as its lines name it: by its number in the dump, and by the
// exercise file it became once the sink has named it.
struct RecordInDump {
  const std::string& dumpName;
  int number;
  const std::optional<std::string>& exerciseFile;
};

Problem recordProblem(ProblemKind kind, const RecordInDump& record, std::string_view detail) {
  std::string text = dumpFile(record.dumpName) + ", record " + std::to_string(record.number);
  if (record.exerciseFile) text += " (exercise file " + quoteName(*record.exerciseFile) + ")";
  Problem problem = fileProblem(ProblemSubject::kRecord, kind, record.exerciseFile.value_or(""), 0,
                                text.append(": ").append(detail));
  problem.recordNumber = record.number;
  problem.addValue("record", record.number);
  return problem;
}

void reportBoundedCounts(const DecodeNotes& notes, const RecordInDump& record,
                         ProblemReporter& problems) {
  if (notes.lapCountByte) {
    Problem problem = recordProblem(ProblemKind::kLapCountTooLarge, record,
                                    "lap count " + std::to_string(*notes.lapCountByte) +
                                        " is more than " + std::to_string(kLapRows) +
                                        "; converted with " + std::to_string(kLapRows) + " laps");
    problem.addValue("lapCount", *notes.lapCountByte);
    problem.addValue("lapLimit", kLapRows);
    problems.report(problem);
  }
  if (notes.sampleCountByte) {
    Problem problem =
        recordProblem(ProblemKind::kSampleCountTooLarge, record,
                      "sample count " + std::to_string(*notes.sampleCountByte) + " is more than " +
                          std::to_string(kSampleSlots) + "; converted with " +
                          std::to_string(kSampleSlots) + " samples");
    problem.addValue("sampleCount", *notes.sampleCountByte);
    problem.addValue("sampleLimit", kSampleSlots);
    problems.report(problem);
  }
}

// Of the records converted, how many hold values no exercise can have.
struct RecordTally {
  int converted = 0;
  int impossible = 0;
  int lastPossible = 0;  // the number of the last possible record, 0: none
  // The line for counted records the dump does not hold, held back until
  // the run knows whether the file is a dump at all.
  std::optional<Problem> missing;
};

// Decodes and hands on the counted records, one "-" each. Stops at the
// first record the dump does not hold whole, since its missing bytes would
// have to be invented. A record's own lines come after the sink, which
// names its exercise file. On a shared terminal the marks leave their line
// open, so the next problem must break it.
RecordTally convertRecords(DumpReader& reader, int count, const std::string& fileName,
                           RecordSink& sink, Console& console, ProblemReporter& problems,
                           bool sharedTerminal) {
  RecordTally tally;
  ExerciseRecord record;
  for (int number = 1; number <= count; ++number) {
    const DecodeResult decoded = decodeRecord(reader, record);
    if (!decoded.complete) {
      // A cut dump and a count byte above the records held look alike
      // here, so both are one kind.
      tally.missing =
          dumpProblem(ProblemKind::kDumpRecordsMissing, fileName,
                      " holds only " + std::to_string(number - 1) + " of its " +
                          std::to_string(count) + " records; records " + std::to_string(number) +
                          " to " + std::to_string(count) + " not converted");
      tally.missing->addValue("counted", count);
      tally.missing->addValue("held", number - 1);
      return tally;
    }
    // Judged before the sink, which may change the record it is handed.
    if (holdsImpossibleValues(record)) {
      ++tally.impossible;
    } else {
      tally.lastPossible = number;
    }
    ++tally.converted;
    const std::optional<std::string> exerciseFile = sink.consume(record);
    reportBoundedCounts(decoded.notes, {fileName, number, exerciseFile}, problems);
    console.put(std::string_view(&kRecordMark, 1));
    if (sharedTerminal) problems.startNextOnNewLine();
  }
  return tally;
}

// A picture or a random file read as a dump converts into records whose
// dates and times mostly cannot be, while a real dump with a few damaged
// records stays below half. Every record is still converted; the verdict
// only tells the person what they most likely chose, after all else the
// run said, so that it is the last line they read.
// The one measure of "most": of `whole` records, at least half, and one.
bool atLeastHalf(int part, int whole) { return whole > 0 && 2 * part >= whole; }

bool verdictHolds(const RecordTally& tally) {
  return atLeastHalf(tally.impossible, tally.converted);
}

void reportVerdict(const RecordTally& tally, const std::string& fileName,
                   ProblemReporter& problems) {
  if (!verdictHolds(tally)) return;
  Problem problem = dumpProblem(ProblemKind::kNotADump, fileName,
                                ": " + std::to_string(tally.impossible) + " of " +
                                    std::to_string(tally.converted) +
                                    " records hold values no exercise can have; is it the "
                                    "monitor's dump?");
  problem.addValue("impossible", tally.impossible);
  problem.addValue("converted", tally.converted);
  problems.report(problem);
}

// "1 record", "77 records".
std::string recordsText(int count) {
  return std::to_string(count) + (count == 1 ? " record" : " records");
}

// Whole records after the counted ones that look like exercises: a cut
// moved the count byte into an exercise, or, when the size is still a whole
// number of records, the monitor kept older exercises its count leaves
// out. Only said; the count alone decides what is converted.
void reportRecordsBeyondCount(const RecordTally& tally, const RecordsJudged& after, int count,
                              std::int64_t fileSize, const std::string& fileName,
                              ProblemReporter& problems) {
  if (verdictHolds(tally) || after.possible == 0 || !atLeastHalf(after.possible, after.judged)) {
    return;
  }
  const bool more = wholeRecordsIn(fileSize) - count > after.judged;
  const std::string judged = (more ? "first " : "") + std::to_string(after.judged) +
                             (after.judged == 1 ? " whole record" : " whole records");
  const bool all = after.possible == after.judged;
  const bool one = after.possible == 1;
  std::string text = " counts ";
  if (count == 0) {
    text += "no records, but " +
            (all ? "its " + judged : std::to_string(after.possible) + " of its " + judged);
    text += one ? " looks like an exercise" : " look like exercises";
  } else {
    text += recordsText(count) + ", but " +
            (all ? "the " + judged : std::to_string(after.possible) + " of the " + judged) +
            " after them";
    text += one ? " looks like an exercise too" : " look like exercises too";
  }
  const bool likelyCut = (fileSize - kCountOffsetFromEnd) % kRecordSize != 0;
  if (likelyCut) {
    text += "; the dump was most likely cut short or damaged: copy it from the monitor again";
  } else {
    text += one ? "; it may be an older exercise the monitor kept, which its count leaves out"
                : "; they may be older exercises the monitor kept, which its count leaves out";
  }
  Problem problem = dumpProblem(ProblemKind::kDumpRecordsBeyondCount, fileName, text);
  problem.addValue("counted", count);
  problem.addValue("wholeAfter", after.judged);
  problem.addValue("possibleAfter", after.possible);
  // What a rescue converts: the whole records up to the last possible one.
  problem.addValue("seemsToHold", std::max(tally.lastPossible, after.lastPossibleCountable));
  problem.addValue("likelyCut", likelyCut ? "yes" : "no");
  problems.report(problem);
}

// Whether the file is at least not a dump in its records: none whole, or
// at least half of those converted (of those judged after the count when
// none was) impossible.
bool recordsSayNoDump(const RecordTally& tally, const RecordsJudged& after, std::int64_t fileSize) {
  if (wholeRecordsIn(fileSize) == 0) return true;
  if (tally.converted > 0) return verdictHolds(tally);
  return atLeastHalf(after.judged - after.possible, after.judged);
}

// The line naming what the file is instead, when its first bytes show a
// kind the converter knows; nullopt otherwise.
std::optional<Problem> namedFileProblem(std::string_view firstBytes, const std::string& fileName) {
  const FileKind kind = recogniseFileKind(firstBytes);
  if (kind == FileKind::kUnknown) return std::nullopt;
  if (kind == FileKind::kText) {
    if (const std::optional<std::string> named = dumpNamedBySettings(firstBytes)) {
      Problem problem = dumpProblem(ProblemKind::kNotADump, fileName,
                                    " is a converter settings file, not a dump; the dump it "
                                    "names is " +
                                        quoteName(*named));
      problem.addValue("fileKind", "settings-file");
      problem.addValue("fileKindWords", "a converter settings file");
      problem.addValue("namedDump", *named);
      return problem;
    }
  }
  Problem problem =
      dumpProblem(ProblemKind::kNotADump, fileName,
                  " is " + std::string(fileKindWords(kind)) + ", not a dump of the monitor");
  problem.addValue("fileKind", std::string(fileKindName(kind)));
  problem.addValue("fileKindWords", std::string(fileKindWords(kind)));
  return problem;
}

}  // namespace

int runConversion(const SinkCreator& sinkCreator, std::ostream& console, std::ostream& errors,
                  const RunSettings& settings) {
  return runConversion(sinkCreator, console, errors, systemFileSystem(), settings);
}

int runConversion(const SinkCreator& sinkCreator, std::ostream& console, std::ostream& errors,
                  FileSystem& files, const RunSettings& settings) {
  ProblemLines problems(errors, kConverterName);
  return runConversion(sinkCreator, console, problems, files, settings);
}

int runConversion(const SinkCreator& sinkCreator, std::ostream& console, ProblemReporter& problems,
                  FileSystem& files, const RunSettings& settings) {
  Console out(console);
  // Callers may pass anything and get the same run; a person who typed
  // --help learns why nothing else happened.
  if (settings.argumentsGiven) {
    problems.report(runProblem(ProblemKind::kArgumentsIgnored, kIgnoredArgumentsNote));
  }

  ConverterConfig config;
  const bool configOpened = readConfiguration(config, problems, files);
  if (configOpened) out.line("Config Opened");

  std::unique_ptr<RecordSink> sink = sinkCreator(config, problems);

  DumpReader reader(files);
  const DumpOpenStatus openStatus = reader.open(config.dumpFileName);
  reportOpenProblem(reader, openStatus, configOpened, config.dumpFileName, problems);
  WriterSettings writerSettings;
  writerSettings.newFileMode = newFileModeFrom(reader.mode());
  sink->useWriterSettings(writerSettings);

  printBanner(out);

  const int count = reader.recordCount();
  if (openStatus == DumpOpenStatus::kOpened && reader.fileSize() < kCountOffsetFromEnd) {
    Problem problem =
        dumpProblem(ProblemKind::kDumpTooShort, config.dumpFileName,
                    (reader.fileSize() < 0 ? std::string(" has no size that can be measured")
                                           : " is " + std::to_string(reader.fileSize()) +
                                                 " bytes long, too short for a record count") +
                        "; nothing converted");
    if (reader.fileSize() >= 0) problem.addValue("bytes", reader.fileSize());
    problems.report(problem);
  }
  std::string countLine(kCountLineStart);
  appendDecimal(countLine, count);
  out.line(countLine);

  const RecordTally tally = convertRecords(reader, count, config.dumpFileName, *sink, out, problems,
                                           settings.consoleSharesTerminalWithErrors);

  // Read on, past what the count covers, for standard error alone.
  const RecordsJudged after = judgeRecordsAfterCount(reader, count);
  std::optional<Problem> named;
  if (openStatus == DumpOpenStatus::kOpened && reader.fileSize() >= kCountOffsetFromEnd &&
      recordsSayNoDump(tally, after, reader.fileSize())) {
    named = namedFileProblem(reader.firstBytes(), config.dumpFileName);
  }
  // A file named for what it is is not told to be copied again.
  if (tally.missing && !named) problems.report(*tally.missing);
  if (!out.failure().empty()) {
    problems.report(runProblem(ProblemKind::kStandardOutputUnwritable,
                               "standard output cannot be written (" + out.failure() + ")"));
  }
  if (named) {
    problems.report(*named);
  } else {
    reportVerdict(tally, config.dumpFileName, problems);
    reportRecordsBeyondCount(tally, after, count, reader.fileSize(), config.dumpFileName, problems);
  }
  return 0;
}

}  // namespace trellin
