/*
 * Runs whole conversions against small dumps built in code and checks the console text, the
 * problem lines and the records or files that come out. Some runs work in a real temporary
 * directory with a sink that only records what it is handed, and the others run over a
 * MemoryFileSystem with the real HrmWriter. Each test writes config.ini and the dump first, then
 * runs, then compares the collected results, since the run reads both inputs itself. Most
 * expectations follow from one layout: the records stand one after the other, and four bytes close
 * the dump, the first of them being the record count. Cutting bytes from the end therefore moves
 * the count into what was record data, which several tests rely on.
 */
#include "run/conversion_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "dump/dump_rescue.h"
#include "dump_builder.h"
#include "memory_file_system.h"
#include "output/hrm_writer.h"
#include "problem_values.h"
#include "test_support.h"

namespace trellin {
namespace {

// What one run left behind. The run helpers fill different parts: runIn fills the records, the
// configuration and the sink count through RecordingSink, while runWithWriter sets only status,
// console and errors, so the other fields keep their defaults there.
struct RunResult {
  // Starts at a value the run does not return, so a result whose status was not filled in fails
  // the check for 0.
  int status = -1;
  std::string console;
  std::string errors;
  std::vector<ExerciseRecord> records;
  // How much console text had been written when each record arrived.
  std::vector<std::size_t> consoleSizes;
  ConverterConfig config;
  // Counts calls of the sink creator; one run over a readable dump is expected to make exactly one
  // sink, not one per record.
  int sinksMade = 0;
  std::vector<WriterSettings> settings;

  // Splits the error text into lines. Checks of the exact line ends compare `errors` itself
  // instead.
  std::vector<std::string> problemLines() const { return linesOf(errors); }
};

// A sink that writes no files and keeps a copy of each record as it arrives. It holds references
// to the result and the console stream, so both must outlive the run that owns the sink; runIn
// keeps them as locals around the call.
class RecordingSink : public RecordSink {
 public:
  RecordingSink(RunResult& result, const std::ostringstream& console)
      : result_(result), console_(console) {}
  // Names no exercise file, so the record's lines name none.
  std::optional<std::string> consume(ExerciseRecord& record) override {
    result_.records.push_back(record);
    // Taken while the run is still waiting for consume to return, so the size shows which marks
    // were already written. Record 1 must see the count line and no mark, record 2 one mark, and
    // so on.
    result_.consoleSizes.push_back(console_.str().size());
    return std::nullopt;
  }
  void useWriterSettings(const WriterSettings& settings) override {
    result_.settings.push_back(settings);
  }

 private:
  RunResult& result_;
  const std::ostringstream& console_;
};

// Runs over the real file system with a RecordingSink. The overload called here takes no
// FileSystem, so config.ini and the dump are found by relative name and the working directory must
// be `directory` for the whole call.
RunResult runIn(const std::filesystem::path& directory) {
  ScopedWorkingDirectory inside(directory);
  RunResult result;
  std::ostringstream console;
  std::ostringstream errors;
  result.status = runConversion(
      [&](const ConverterConfig& config, ProblemReporter&) {
        // The configuration reaches a test only through this callback, so it is copied here,
        // before the first record is consumed.
        result.config = config;
        ++result.sinksMade;
        return std::make_unique<RecordingSink>(result, console);
      },
      console, errors);
  result.console = console.str();
  result.errors = errors.str();
  return result;
}

// A run with the real writer over `files`, its console and problem lines
// kept.
RunResult runWithWriter(MemoryFileSystem& files) {
  // The same `files` serves as the input of the run and as the place the writer puts its exercise
  // files, so a caller can look through it afterwards for what was written.
  RunResult result;
  std::ostringstream console;
  std::ostringstream errors;
  result.status = runConversion(
      [&](const ConverterConfig& config, ProblemReporter& problems) {
        return std::make_unique<HrmWriter>(config, problems, files);
      },
      console, errors, files);
  result.console = console.str();
  result.errors = errors.str();
  return result;
}

// The write helpers use relative names while run() enters dir() by itself, so the inputs are found
// only as long as the working directory is dir() when a test writes them.
class ConversionRunTest : public WorkspaceTest {
 protected:
  RunResult run() { return runIn(dir()); }
  static void writeConfig(const std::string& text) { writeFile("config.ini", text); }
  static void writeDump(const std::string& bytes) { writeFile("dump.bin", bytes); }
};

TEST_F(ConversionRunTest, ConvertsEveryCountedRecordWithAMarkAfterEach) {
  writeConfig(configText("dump.bin", 7, 44));
  std::vector<RecordBuilder> dump;
  // The days 10, 11 and 12 tell the three records apart, so a record skipped, repeated or out of
  // order shows up in the day check below.
  for (int i = 0; i < 3; ++i) dump.push_back(plausibleRecord().date(5, 10 + i));
  writeDump(makeDump(dump));

  const RunResult result = run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, consoleText(3, 3));
  EXPECT_EQ(result.errors, "");
  EXPECT_EQ(result.sinksMade, 1);
  EXPECT_EQ(result.config.startYear, 7);
  EXPECT_EQ(result.config.restingHeartRate, 44);
  ASSERT_EQ(result.records.size(), 3u);
  // The length of the console text before the first mark. A mark is one byte, so record i, counted
  // from 0, must arrive when the console is exactly i bytes longer than this.
  const std::size_t beforeMarks = consoleText(3, 0).size();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(result.records[i].day, 10 + static_cast<int>(i));
    EXPECT_EQ(result.consoleSizes[i], beforeMarks + i);
  }
}

TEST_F(ConversionRunTest, ACountOfZeroEndsWithTheCountLine) {
  writeConfig(configText("dump.bin"));
  // The second argument sets the stored count apart from the number of records held: the dump has
  // one whole record, but its count byte says 0.
  writeDump(makeDump({plausibleRecord()}, 0));
  const RunResult result = run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, consoleText(0, 0));
  EXPECT_TRUE(result.records.empty());
  // The record after the count is only spoken of.
  EXPECT_EQ(
      result.errors,
      "trellin-convert: dump file \"dump.bin\" counts no records, but its 1 whole record looks "
      "like an exercise; it may be an older exercise the monitor kept, which its count "
      "leaves out\r\n");
}

// Values that are surely mistakes get one line each, and are read exactly
// as they always were.
TEST_F(ConversionRunTest, ConfigValuesThatAreSurelyMistakesGetAWarningAndReadAsBefore) {
  // The part every expected warning shares. The table holds only what follows it, beginning with
  // the line number within config.ini.
  const std::string warningStart = "trellin-convert: config file \"config.ini\", ";
  const struct {
    const char* lines;  // the second and third line of config.ini
    int startYear;
    int restingHeartRate;
    const char* warning;  // after "config file "config.ini", "; empty: none
  } cases[] = {
      {"StartYear=5\r\nRestHR=52", 5, 52, ""},
      {"StartYear=05\r\nRestHR=0", 5, 0, ""},
      {"StartYear=2005\r\nRestHR=52", 2005, 52,
       "line 2: StartYear reads as 2005; write its last two digits (5)"},
      {"StartYear=08\r\nRestHR=52", 0, 52,
       "line 2: StartYear \"08\" reads as 0: a leading 0 makes a number octal; write 8"},
      {"StartYear=010\r\nRestHR=52", 8, 52,
       "line 2: StartYear \"010\" reads as 8: a leading 0 makes a number octal; write 10"},
      {"StartYear=0x10\r\nRestHR=52", 16, 52,
       "line 2: StartYear \"0x10\" reads as 16: a leading 0x makes a number hexadecimal"},
      {"StartYear=4294967295\r\nRestHR=52", 2147483647, 52,
       "line 2: StartYear \"4294967295\" reads as 2147483647, the largest number that can be "
       "read"},
      {"StartYear=5\r\nRestingHeartRate=52", 5, 0,
       "line 3: RestHR cannot be read from \"te=52\", so it stays 0 (its label is too long: "
       "keep it to 13 characters)"},
      {"StartYear=five\r\nRestHR=52", 0, 0,
       "line 2: StartYear cannot be read from \"five\", so it and RestHR stay 0"},
      {"StartYear=5", 5, 0, "line 3: RestHR is missing, so it stays 0"},
      {"StartYear=\r\nRestHR=52", 0, 0, "line 2: StartYear has no value, so it and RestHR stay 0"},
      {"StartYear=5\r\nRestHR=300", 5, 300,
       "line 3: RestHR reads as 300, which is no resting heart rate"},
  };
  // Each case writes a config.ini of its own around the two lines under test and a dump of one
  // good record. The record must be converted whatever the values are, so a warning never stops a
  // run. The values follow C number rules: "010" is octal and gives 8, while "08" stops at the 8,
  // which is no octal digit, and gives 0.
  for (const auto& c : cases) {
    ScopedTempDir directory;
    writeFile(directory.path() / "config.ini",
              std::string("DumpFile=dump.bin\r\n") + c.lines + "\r\n");
    writeFile(directory.path() / "dump.bin", makeDump({plausibleRecord()}));

    const RunResult result = runIn(directory.path());
    EXPECT_EQ(result.console, consoleText(1, 1)) << c.lines;
    EXPECT_EQ(result.records.size(), 1u) << c.lines;
    EXPECT_EQ(result.config.startYear, c.startYear) << c.lines;
    EXPECT_EQ(result.config.restingHeartRate, c.restingHeartRate) << c.lines;
    // Compares the whole error text, so a case with an empty warning also proves that no line was
    // written, and the others that nothing follows their one line. A label that is too long shows
    // how the reading goes: 14 characters of "RestingHeartRate=52" are passed over and "te=52" is
    // left, which is no number.
    EXPECT_EQ(result.errors, *c.warning == '\0' ? "" : warningStart + c.warning + "\r\n")
        << c.lines;
  }
}

// Whatever is wrong with the dump, the console shows the same text a run
// over the stored count (or none) would show, and stderr says why.
TEST_F(ConversionRunTest, ADumpThatCannotBeReadConvertsNothingAndSaysWhy) {
  enum Dump { kNone, kDirectory, kBytes };
  // The first case has a good dump beside the absent config.ini, so converting nothing there shows
  // that no dump name is assumed. The three-byte dump begins with 5, which must not be shown as a
  // count; its string is given a length because it holds zero bytes that would otherwise end it.
  const struct {
    const char* label;
    bool configFile;
    Dump dump;
    std::string dumpBytes;
    const char* problemPart;
  } cases[] = {
      {"no config.ini", false, kBytes, makeDump({plausibleRecord()}),
       "config file \"config.ini\" cannot be opened (No such file or directory)"},
      {"missing dump", true, kNone, "",
       "dump file \"dump.bin\" cannot be opened (No such file or directory)"},
      {"dump is a directory", true, kDirectory, "", "\"dump.bin\" is a directory"},
      {"empty dump", true, kBytes, "", "0 bytes long"},
      {"three-byte dump", true, kBytes, std::string("\x05\x00\x00", 3), "3 bytes long"},
  };
  // A fresh directory for each case, so that no config.ini or dump of an earlier case can be
  // opened by a later one.
  for (const auto& c : cases) {
    ScopedTempDir directory;
    if (c.configFile) writeFile(directory.path() / "config.ini", configText("dump.bin"));
    if (c.dump == kDirectory) std::filesystem::create_directory(directory.path() / "dump.bin");
    if (c.dump == kBytes) writeFile(directory.path() / "dump.bin", c.dumpBytes);

    const RunResult result = runIn(directory.path());
    EXPECT_EQ(result.status, 0) << c.label;
    // The last argument tells consoleText whether config.ini could be read, because the console
    // text differs when it could not. A fault of the dump alone leaves the text of a run with a
    // count of 0.
    EXPECT_EQ(result.console, consoleText(0, 0, c.configFile)) << c.label;
    EXPECT_TRUE(result.records.empty()) << c.label;
    const auto lines = result.problemLines();
    // Exactly one line per fault. The check ends the test when it fails, since the next one
    // indexes the first line.
    ASSERT_EQ(lines.size(), 1u) << c.label << ": " << result.errors;
    EXPECT_NE(lines[0].find(c.problemPart), std::string::npos) << c.label << ": " << lines[0];
  }
}

TEST_F(ConversionRunTest, ADumpEndingEarlyShowsItsCountButConvertsOnlyWholeRecords) {
  writeConfig(configText("dump.bin"));
  // Two records are held while the count byte says 5. The count line must show the stored 5, yet
  // only two marks may follow, one for each record that is whole.
  const std::string dump =
      makeDump({plausibleRecord().date(1, 1), plausibleRecord().date(1, 2)}, 5);
  writeDump(dump);

  const RunResult result = run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, consoleText(5, 2));
  EXPECT_EQ(result.records.size(), 2u);
  const auto lines = result.problemLines();
  ASSERT_EQ(lines.size(), 1u) << result.errors;
  EXPECT_NE(lines[0].find("holds only 2 of its 5 records; records 3 to 5"), std::string::npos)
      << lines[0];
  EXPECT_NE(lines[0].find("dump.bin"), std::string::npos) << lines[0];
}

TEST_F(ConversionRunTest, CountsBeyondTheTablesAreReportedPerRecord) {
  writeConfig(configText("dump.bin"));
  RecordBuilder tooMany = plausibleRecord();
  // Both counts lie above their limits, 44 laps and 60 samples. Only the second record has them,
  // so the lines must say record 2, which also shows that record numbers start at 1.
  tooMany.set(offset::kLapCount, 50).set(offset::kSampleCount, 61);
  writeDump(makeDump({plausibleRecord(), tooMany}));

  const RunResult result = run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.console, consoleText(2, 2));
  ASSERT_EQ(result.records.size(), 2u);
  // The sink keeps the record as it is handed over, so finding 44 and 60 here shows that the
  // counts are lowered before consume is called. A writer can therefore use them as table bounds.
  EXPECT_EQ(result.records[1].lapCount, 44);
  EXPECT_EQ(result.records[1].sampleCount, 60);
  const auto lines = result.problemLines();
  ASSERT_EQ(lines.size(), 2u) << result.errors;
  // This sink names no file, so the record number is followed directly by the fault, with no
  // exercise file in brackets between them.
  EXPECT_NE(lines[0].find("record 2: lap count 50"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("record 2: sample count 61"), std::string::npos) << lines[1];
}

// With the real writer, a record's lines come after its file was named and
// name it; the same run through a ProblemList gives each problem as a value
// with what it is about, which is all a front end needs to place it. On a
// shared terminal the first line after a mark starts a line of its own.
TEST(ConversionRunMemoryTest, ARecordsLinesNameItsExerciseFileAndCarryItAsData) {
  // With the start year 5 from config.ini, month 4 and day 9 give the file name 05040901.hrm that
  // the lines below must hold.
  RecordBuilder tooMany = plausibleRecord().date(4, 9);
  tooMany.set(offset::kLapCount, 45).set(offset::kSampleCount, 61);
  const std::string dump = makeDump({plausibleRecord().date(4, 2), tooMany}, 3);
  // Generic in what it reports to, so a stream and a ProblemList each pick their own overload of
  // runConversion. Each call builds its own file system, so the second run does not meet the
  // exercise files of the first.
  const auto run = [&](auto&& reportTo) {
    MemoryFileSystem files;
    files.addFile("config.ini", configText("dump.bin", 5));
    files.addFile("dump.bin", dump);
    std::ostringstream console;
    runConversion(
        [&](const ConverterConfig& config, ProblemReporter& problems) {
          return std::make_unique<HrmWriter>(config, problems, files);
        },
        console, reportTo, files, {.consoleSharesTerminalWithErrors = true});
    // Holds for both ways of reporting: the line ends added for the shared terminal go to the
    // error stream, and the console text stays that of a count of 3 and two marks.
    EXPECT_EQ(console.str(), consoleText(3, 2));
  };

  std::ostringstream errors;
  run(errors);
  // The blank starts follow the marks. The mark of record 1 is still unended when the lap line
  // comes, so that line starts with a line end; the sample line follows a finished line and needs
  // none. Then the mark of record 2 is written, and the line on missing records needs one again.
  EXPECT_EQ(
      errors.str(),
      "\r\ntrellin-convert: dump file \"dump.bin\", record 2 (exercise file \"05040901.hrm\"): "
      "lap count 45 is more than 44; converted with 44 laps\r\n"
      "trellin-convert: dump file \"dump.bin\", record 2 (exercise file \"05040901.hrm\"): "
      "sample count 61 is more than 60; converted with 60 samples\r\n"
      "\r\ntrellin-convert: dump file \"dump.bin\" holds only 2 of its 3 records; records 3 to 3 "
      "not converted\r\n");

  ProblemList list;
  run(list);
  // The values expected in the order of the printed lines. A problem about a record is placed by
  // its exercise file and number, one about the dump by the dump's name and the number 0.
  const struct {
    ProblemSubject subject;
    ProblemKind kind;
    const char* fileName;
    int recordNumber;
  } expected[] = {
      {ProblemSubject::kRecord, ProblemKind::kLapCountTooLarge, "05040901.hrm", 2},
      {ProblemSubject::kRecord, ProblemKind::kSampleCountTooLarge, "05040901.hrm", 2},
      {ProblemSubject::kDump, ProblemKind::kDumpRecordsMissing, "dump.bin", 0},
  };
  ASSERT_EQ(list.problems().size(), std::size(expected));
  std::vector<std::string> lines = linesOf(errors.str());
  std::erase(lines, "");  // the shared terminal's line breaks
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const Problem& problem = list.problems()[i];
    EXPECT_EQ(problem.subject, expected[i].subject) << i;
    EXPECT_EQ(problem.kind, expected[i].kind) << i;
    EXPECT_EQ(problem.fileName, expected[i].fileName) << i;
    EXPECT_EQ(problem.recordNumber, expected[i].recordNumber) << i;
    // Turning the value into text must give the very line the first run printed, so the two ways
    // of reporting cannot drift apart in wording.
    EXPECT_EQ(problemLine(kConverterName, problem), lines[i]) << i;
  }
}

// The verdict judges the records converted, those counted and held whole,
// and needs at least half of them impossible; with none converted there is
// nothing to judge.
TEST(ConversionRunMemoryTest, AtLeastHalfTheRecordsConvertedImpossibleEndsWithAVerdict) {
  const RecordBuilder real = plausibleRecord();
  // Month 13 makes the record one that no exercise can be.
  const RecordBuilder impossible = plausibleRecord().date(13, 8);
  const std::string verdictStart = "trellin-convert: dump file \"dump.bin\": ";
  const std::string verdictEnd =
      " records hold values no exercise can have; is it the monitor's dump?";
  // The limit is reached when twice the impossible records are at least the converted ones: 1 of 3
  // gives 2 against 3 and stays silent, 1 of 2 gives 2 against 2 and speaks. Only converted
  // records enter the sum, so with two held and one counted the line says 1 of 1. Taking 300 bytes
  // off the front leaves the count byte in place but no whole record, so only the missing records
  // are reported.
  const struct {
    const char* label;
    std::string dump;
    std::vector<std::string> problems;
  } cases[] = {
      {"none of two", makeDump({real, real}), {}},
      {"one of three", makeDump({real, impossible, real}), {}},
      {"one of two", makeDump({impossible, real}), {verdictStart + "1 of 2" + verdictEnd}},
      {"two of three",
       makeDump({impossible, real, impossible}),
       {verdictStart + "2 of 3" + verdictEnd}},
      {"one counted of two held",
       makeDump({impossible, real}, 1),
       {verdictStart + "1 of 1" + verdictEnd}},
      {"the impossible one held but not counted", makeDump({real, impossible}, 1), {}},
      {"a count of 0", makeDump({impossible}, 0), {}},
      {"no record whole",
       makeDump({impossible}, 2).substr(300),
       {"trellin-convert: dump file \"dump.bin\" holds only 0 of its 2 records; records 1 to 2 "
        "not converted"}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.addFile("config.ini", configText("dump.bin", 5));
    files.addFile("dump.bin", c.dump);
    const RunResult result = runWithWriter(files);
    EXPECT_EQ(result.status, 0) << c.label;
    // Compares all lines of the run at once, so a problem line that a case does not list fails it
    // too.
    EXPECT_EQ(result.problemLines(), c.problems) << c.label;
  }
}

// The verdict comes after every other line, that of standard output too,
// and reaches a front end as a problem about the dump.
TEST(ConversionRunMemoryTest, TheVerdictIsTheLastProblemAndIsAboutTheDump) {
  // Takes the reporter as an argument so that the same run can be printed once and kept as values
  // once; the texts of the first are compared with the problems of the second.
  const auto run = [](ProblemReporter& problems) {
    MemoryFileSystem files;
    files.addFile("config.ini", configText("dump.bin", 5));
    // Both records are impossible, one by its time of 25:61:61 and one by a date of zeros, and the
    // count of 3 is one more than the dump holds. One run thus brings together the line on missing
    // records, the one on standard output and the verdict.
    files.addFile(
        "dump.bin",
        makeDump({plausibleRecord().startTime(25, 61, 61), plausibleRecord().date(0, 0)}, 3));
    // A stream without a buffer is in a failed state from the start, so the console text is lost
    // but the records must still be converted and judged.
    std::ostream unwritable(nullptr);  // every write fails
    runConversion(
        [&](const ConverterConfig& config, ProblemReporter& reporter) {
          return std::make_unique<HrmWriter>(config, reporter, files);
        },
        unwritable, problems, files);
  };

  std::ostringstream errors;
  ProblemLines lines(errors, kConverterName);
  run(lines);
  const std::vector<std::string> printed = linesOf(errors.str());
  ASSERT_EQ(printed.size(), 3u) << errors.str();
  EXPECT_TRUE(printed[0].find("holds only 2 of its 3 records") != std::string::npos) << printed[0];
  EXPECT_TRUE(printed[1].starts_with("trellin-convert: standard output cannot be written ("))
      << printed[1];
  // Says 2 of 2, not 2 of 3: the record that is missing from the dump was not converted and does
  // not count.
  EXPECT_EQ(printed[2],
            "trellin-convert: dump file \"dump.bin\": 2 of 2 records hold values no exercise can "
            "have; is it the monitor's dump?");

  ProblemList list;
  run(list);
  ASSERT_EQ(list.problems().size(), 3u);
  const Problem& verdict = list.problems().back();
  EXPECT_EQ(verdict.subject, ProblemSubject::kDump);
  EXPECT_EQ(verdict.kind, ProblemKind::kNotADump);
  EXPECT_EQ(problemKindName(verdict.kind), "not-a-dump");
  EXPECT_EQ(verdict.fileName, "dump.bin");
  EXPECT_EQ(problemLine(kConverterName, verdict), printed[2]);
}

// The name reaches the system as config.ini spells it: UTF-8 as it is, and
// a name that is not UTF-8 as its bytes stand on POSIX, in the ANSI code
// page on Windows (Latin-1's 0xe9 is é in every Western one). Beside each
// dump lies a file under the name a trimmed, re-encoded or cut name would
// become, holding another count. Both are written under UTF-8 names, as the
// converter opens them.
TEST_F(ConversionRunTest, TheDumpIsOpenedUnderItsNameAsConfigured) {
  // The name as config.ini has it, the name the file must be opened under, and the wrong name a
  // faulty treatment would produce. For instance, reading the two UTF-8 bytes c3 a9 as Latin-1 and
  // encoding them again gives c3 83 c2 a9.
  const struct {
    std::string name;
    std::string opened;
    std::string altered;
  } cases[] = {
      {" leading space.bin", " leading space.bin", "leading space.bin"},
      {"inner space.bin", "inner space.bin", "inner"},
      {"caf\xc3\xa9.bin", "caf\xc3\xa9.bin", "caf\xc3\x83\xc2\xa9.bin"},
#ifdef _WIN32
      {"caf\xe9.bin", "caf\xc3\xa9.bin", "caf\xc3\x83\xc2\xa9.bin"},
#else
      {"caf\xe9.bin", "caf\xe9.bin", "caf\xc3\xa9.bin"},
#endif
      {"folder/dump.bin", "folder/dump.bin", "dump.bin"},
  };
  for (const auto& c : cases) {
    ScopedTempDir directory;
    std::filesystem::create_directory(directory.path() / "folder");
    writeFile(directory.path() / "config.ini", configText(c.name));
    {
      // The files are written by relative name, so the directory has to be entered first. The
      // block ends this before runIn enters the directory for the run.
      ScopedWorkingDirectory inside(directory.path());
      writeFileNamed(c.opened, makeDump({plausibleRecord()}));
      // Two records here against one in the right file: opening the wrong one would show a count
      // of 2 and fail the console check, instead of passing unnoticed.
      writeFileNamed(c.altered, makeDump({plausibleRecord(), plausibleRecord()}));
    }

    const RunResult result = runIn(directory.path());
    // The configuration handed to the sink already carries the name in the form used for opening,
    // which differs from the bytes in config.ini only for the Latin-1 name on Windows.
    EXPECT_EQ(result.config.dumpFileName, c.opened);
    EXPECT_EQ(result.console, consoleText(1, 1)) << c.name;
    EXPECT_EQ(result.records.size(), 1u) << c.name;
    EXPECT_EQ(result.errors, "") << c.name;
  }
}

// The whole run in memory with the real writer: faults of the inputs that
// a real directory shows only to root or by chance, and the calls a run
// makes. A run that converts nothing asks nothing for writing.
std::vector<RecordBuilder> sampleRecords(int count) {
  // Records with small tables, built from their index; callers change single ones afterwards to
  // make them impossible.
  std::vector<RecordBuilder> records;
  for (int i = 0; i < count; ++i) records.push_back(sampleRecord(i, 2, 10));
  return records;
}

// A run with the real writer over `files`, its problems kept as values.
std::vector<Problem> problemsOfRun(MemoryFileSystem& files) {
  // Reports into a list instead of a stream, and returns the problems by value because the list
  // ends with this function.
  ProblemList problems;
  std::ostringstream console;
  runConversion(
      [&](const ConverterConfig& config, ProblemReporter& reporter) {
        return std::make_unique<HrmWriter>(config, reporter, files);
      },
      console, problems, files);
  return problems.problems();
}

// A cut moves the count byte into an exercise. The whole records after the
// counted ones are spoken of when at least half of them look like
// exercises, and only then; what is converted stays the count's.
TEST(ConversionRunMemoryTest, WholeRecordsBeyondTheCountAreSpokenOfAndNotConverted) {
  const std::string start = "trellin-convert: dump file \"dump.bin\"";
  const std::string cut =
      "; the dump was most likely cut short or damaged: copy it from the monitor again";
  const std::string older =
      "; they may be older exercises the monitor kept, which its count leaves out";
  const std::string six = makeDump(sampleRecords(6));
  // Five whole records and 300 bytes of the sixth. The fourth byte from the end is where the count
  // is read, and here it lies inside the broken record, so setting it to 2 changes no whole
  // record. Two are converted and three whole ones remain after them.
  std::string cutToTwo = six.substr(0, 5 * kRecordSize + 300);
  cutToTwo[cutToTwo.size() - 4] = 2;
  // Three whole records with a count of 9: the count now exceeds what is held, so records 4 to 9
  // are missing and nothing can lie beyond the count.
  std::string cutToNine = six.substr(0, 3 * kRecordSize + 100);
  cutToNine[cutToNine.size() - 4] = 9;
  std::vector<RecordBuilder> twoOfThreeAfter = sampleRecords(4);
  // With a count of 1, the records at index 1 to 3 come after the counted one. This one is made
  // impossible, which leaves two of three.
  twoOfThreeAfter[2].date(0, 0);
  std::vector<RecordBuilder> oneOfTwoAfter = sampleRecords(4);
  // With a count of 2, the records at index 2 and 3 come after. One of them stays possible, which
  // is exactly half and still enough for the line.
  oneOfTwoAfter[3].date(0, 0);
  std::vector<RecordBuilder> noneOfTwoAfter = sampleRecords(4);
  noneOfTwoAfter[2].date(0, 0);
  noneOfTwoAfter[3].date(0, 0);
  const struct {
    const char* label;
    std::string dump;
    int converted;
    std::vector<std::string> problems;
  } cases[] = {
      {"cut by one byte: a count of 0",
       six.substr(0, six.size() - 1),
       0,
       {start + " counts no records, but its 6 whole records look like exercises" + cut}},
      {"a count smaller than the records held",
       cutToTwo,
       2,
       {start + " counts 2 records, but the 3 whole records after them look like exercises too" +
        cut}},
      {"a count larger: the records missing, nothing after them",
       cutToNine,
       3,
       {start + " holds only 3 of its 9 records; records 4 to 9 not converted"}},
      {"a whole size: older exercises",
       makeDump(sampleRecords(4), 2),
       2,
       {start + " counts 2 records, but the 2 whole records after them look like exercises too" +
        older}},
      {"two of three after possible",
       makeDump(twoOfThreeAfter, 1),
       1,
       {start +
        " counts 1 record, but 2 of the 3 whole records after them look like exercises too" +
        older}},
      {"one of two after possible",
       makeDump(oneOfTwoAfter, 2),
       2,
       {start + " counts 2 records, but 1 of the 2 whole records after them looks like an "
                "exercise too; it may be an older exercise the monitor kept, which its count "
                "leaves out"}},
      {"none of two after possible", makeDump(noneOfTwoAfter, 2), 2, {}},
      {"the verdict holds: nothing said of those after",
       makeDump({plausibleRecord().date(0, 0), plausibleRecord(), plausibleRecord()}, 1),
       1,
       {start + ": 1 of 1 records hold values no exercise can have; is it the monitor's dump?"}},
      {"the whole dump", six, 6, {}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.addFile("config.ini", configText("dump.bin", 5));
    files.addFile("dump.bin", c.dump);
    const RunResult result = runWithWriter(files);
    // Reads the count straight from the bytes of the case, as the run must. The cast keeps a byte
    // above 127 from turning negative.
    const int countByte = static_cast<unsigned char>(c.dump[c.dump.size() - 4]);
    EXPECT_EQ(result.console, consoleText(countByte, c.converted)) << c.label;
    EXPECT_EQ(result.problemLines(), c.problems) << c.label;
    // The 2 stands for config.ini and the dump; each converted record adds one file. Writing a
    // record beyond the count would therefore raise the number.
    EXPECT_EQ(static_cast<int>(files.names().size()), 2 + c.converted) << c.label;
  }
}

// The problem carries what a front end words its own way.
TEST(ConversionRunMemoryTest, RecordsBeyondTheCountCarryTheirFigures) {
  MemoryFileSystem files;
  files.addFile("config.ini", configText("dump.bin", 5));
  // Five records, of which the first will be counted. Of the four after it the last is made
  // impossible, so wholeAfter is 4 and possibleAfter is 3, and seemsToHold is 4 because the last
  // record is left out.
  std::vector<RecordBuilder> records = sampleRecords(5);
  records[4].date(0, 0);               // not an exercise, so not rescued
  records[4].set(kRecordSize - 1, 1);  // the count byte once the last byte is cut
  const std::string dump = makeDump(records);
  files.addFile("dump.bin", dump.substr(0, dump.size() - 1));
  const std::vector<Problem> problems = problemsOfRun(files);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].kind, ProblemKind::kDumpRecordsBeyondCount);
  EXPECT_EQ(problems[0].subject, ProblemSubject::kDump);
  std::vector<std::string> values;
  for (const ProblemValue& value : problems[0].values) {
    values.push_back(value.name + "=" + value.value);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"counted=1", "wholeAfter=4", "possibleAfter=3",
                                              "seemsToHold=4", "likelyCut=yes"}));
}

// Each kind of the converter's that the page can show hands over the
// values its sentence there is worded from, with what its line says.
TEST(ConversionRunMemoryTest, EachProblemThePageCanShowCarriesItsValues) {
  RecordBuilder tooMany = plausibleRecord().date(4, 9);
  tooMany.set(offset::kLapCount, 45).set(offset::kSampleCount, 61);
  std::vector<RecordBuilder> beyond = sampleRecords(5);
  beyond[4].date(0, 0);
  beyond[4].set(kRecordSize - 1, 1);
  const std::string beyondCut = makeDump(beyond);
  // Each inner list belongs to one problem, so their number is also the number of problems
  // expected. The picture and the settings file give one list each: the line naming the kind
  // stands in place of the one on missing records, which would have added a second list.
  const struct {
    const char* label;
    std::string dump;
    std::vector<std::vector<std::string>> values;  // of each problem, in order
  } cases[] = {
      {"counts too large, then cut",
       makeDump({plausibleRecord().date(4, 2), tooMany}, 3),
       {{"record=2", "lapCount=45", "lapLimit=44"},
        {"record=2", "sampleCount=61", "sampleLimit=60"},
        {"counted=3", "held=2"}}},
      {"too short", "%PD", {{"bytes=3"}}},
      {"impossible records",
       makeDump({plausibleRecord().date(13, 8), plausibleRecord()}),
       {{"impossible=1", "converted=2"}}},
      {"a picture",
       "\x89PNG\r\n\x1a\n" + std::string(500, 'x'),
       {{"fileKind=png", "fileKindWords=a PNG picture"}}},
      {"the converter's settings",
       configText("d.bin"),
       {{"fileKind=settings-file", "fileKindWords=a converter settings file", "namedDump=d.bin"}}},
      {"whole records after the count",
       beyondCut.substr(0, beyondCut.size() - 1),
       {{"counted=1", "wholeAfter=4", "possibleAfter=3", "seemsToHold=4", "likelyCut=yes"}}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.addFile("config.ini", configText("dump.bin", 5));
    files.addFile("dump.bin", c.dump);
    const std::vector<Problem> problems = problemsOfRun(files);
    // Ends the test on a wrong number of problems, since the loop below uses the same index for
    // both lists.
    ASSERT_EQ(problems.size(), c.values.size()) << c.label;
    for (std::size_t i = 0; i < problems.size(); ++i) {
      EXPECT_TRUE(pageCanShow(problems[i].kind)) << c.label << " " << i;
      // Compared as an ordered list, so a value that is renamed, moved or added shows up here as
      // well as one that is missing.
      EXPECT_EQ(valuesOf(problems[i]), c.values[i]) << c.label << " " << i;
      expectSentenceValues(problems[i]);
    }
  }
}

// The 1-byte cut of the 255-exercise dump, rescued, gives the whole dump's
// files byte for byte.
TEST(ConversionRunMemoryTest, TheRescuedCutDumpGivesTheWholeDumpsFiles) {
  std::vector<RecordBuilder> records;
  // 255 is the largest number one count byte can hold, and 44 laps with 60 samples fill each
  // record to its limits, so this is the largest dump that can be counted.
  for (int i = 0; i < 255; ++i) records.push_back(sampleRecord(i, 44, 60));
  const std::string whole = makeDump(records);
  const RescuedDump rescued = rescueDump(std::string_view(whole).substr(0, whole.size() - 1));
  EXPECT_EQ(rescued.records, 255);
  std::vector<std::string> written[2];
  // Points into `whole` and `rescued`, which both live until the end of the test, so neither dump
  // is copied for the two runs.
  const std::string* dumps[2] = {&whole, &rescued.bytes};
  for (int k = 0; k < 2; ++k) {
    MemoryFileSystem files;
    files.addFile("config.ini", configText("dump.bin", 5));
    files.addFile("dump.bin", *dumps[k]);
    const RunResult result = runWithWriter(files);
    // No line at all also for the rescued dump: its new count must match its records, or the run
    // would speak of records missing or left over.
    EXPECT_EQ(result.errors, "");
    for (const std::string& name : files.names()) {
      // Each entry joins the name and the contents, so a file that has the right bytes under a
      // wrong name is also a difference. The dump is left out because it is an input, not a
      // result.
      if (name != "dump.bin") written[k].push_back(name + "\n" + files.contentOf(name));
    }
  }
  EXPECT_EQ(written[0].size(), 256u);  // config.ini and the 255
  // A plain comparison, so a failure does not print the contents of hundreds of files. The entries
  // are compared in the order that names() gives them.
  EXPECT_TRUE(written[0] == written[1]);
}

// A file that is no dump is named for what it is, in place of the lines
// that would send the person to copy the monitor again; one of no kind
// known keeps them, and one under 4 bytes is too short as before.
TEST(ConversionRunMemoryTest, AFileThatIsNoDumpIsNamedForWhatItIs) {
  const std::string start = "trellin-convert: dump file \"dump.bin\" ";
  const std::string pdf = "%PDF-1.4\n" + std::string(500, 'x') + "\n%%EOF\n";
  // In the case of no known kind the bytes are written as two strings, since "\x06ab" in one
  // literal would be read as a single longer escape. The eight bytes have 05 as the fourth from
  // the end, which is why that line speaks of 5 records. In the settings case config.ini still
  // names dump.bin; d.bin is only the name found inside the bytes read as the dump.
  const struct {
    const char* label;
    std::string bytes;
    std::vector<std::string> problems;
    std::string fileKind;
  } cases[] = {
      {"a PDF document", pdf, {start + "is a PDF document, not a dump of the monitor"}, "pdf"},
      {"the converter's settings",
       configText("d.bin"),
       {start + "is a converter settings file, not a dump; the dump it names is \"d.bin\""},
       "settings-file"},
      {"an exercise file",
       "[Params]\r\nVersion=106\r\nMonitor=1\r\n",
       {start + "is an exercise file converted earlier, not a dump of the monitor"},
       "exercise-file"},
      {"a text file",
       "Three lines\nof plain text\nhere\n",
       {start + "is a text file, not a dump of the monitor"},
       "text"},
      {"of no kind known",
       std::string("\x01\x02\x03\x04\x05\x06", 6) + "ab",
       {start + "holds only 0 of its 5 records; records 1 to 5 not converted"},
       ""},
      {"under 4 bytes",
       "%PD",
       {start + "is 3 bytes long, too short for a record count; nothing converted"},
       ""},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.addFile("config.ini", configText("dump.bin", 5));
    files.addFile("dump.bin", c.bytes);
    std::vector<std::string> lines;
    // Stays empty unless one of the problems carries a value of that name, which is what the two
    // cases without a kind expect.
    std::string fileKind;
    const std::vector<Problem> problems = problemsOfRun(files);
    for (const Problem& problem : problems) {
      lines.push_back(problemLine(kConverterName, problem));
      for (const ProblemValue& value : problem.values) {
        if (value.name == "fileKind") fileKind = value.value;
      }
    }
    EXPECT_EQ(lines, c.problems) << c.label;
    EXPECT_EQ(fileKind, c.fileKind) << c.label;
    // Only a recognised file has to end with kNotADump; the other two cases keep their own kinds
    // of problem, which the lines above have already checked.
    if (!c.fileKind.empty()) {
      EXPECT_EQ(problems.back().kind, ProblemKind::kNotADump) << c.label;
    }
  }
}

TEST(ConversionRunMemoryTest, InputFaultsAndTheCallsOfARun) {
  // setUp changes a good set of inputs just before the run, so each case differs from the clean
  // one by a single fault.
  const struct {
    const char* label;
    std::function<void(MemoryFileSystem&)> setUp;
    std::string console;
    std::vector<std::string> problems;
  } cases[] = {
      {"clean", [](MemoryFileSystem&) {}, consoleText(1, 1), {}},
      {"config.ini is a FIFO",
       [](MemoryFileSystem& m) {
         // The regular file has to go first, so that the FIFO can take over its name.
         m.removeFile(m.workingDirectory(), "config.ini").value();
         m.addFifo("config.ini");
       },
       consoleText(0, 0, false),
       {"trellin-convert: config file \"config.ini\" is not a regular file, so no dump file is "
        "named; nothing converted"}},
      {"the dump is refused",
       [](MemoryFileSystem& m) {
         // Returning a text makes the call fail with that text as the reason, and returning
         // nothing lets it through. Only the opening of the dump is refused, so config.ini is
         // still read and the console text is that of a readable configuration.
         m.refuse = [](const std::string& operation, const std::string& name) {
           return operation == "open" && name == "dump.bin"
                      ? std::optional<std::string>("Permission denied")
                      : std::nullopt;
         };
       },
       consoleText(0, 0),
       {"trellin-convert: dump file \"dump.bin\" cannot be opened (Permission denied); nothing "
        "converted"}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem files;
    files.addFile("config.ini", configText("dump.bin"));
    files.addFile("dump.bin", makeDump({plausibleRecord().date(3, 14)}));
    c.setUp(files);
    const RunResult result = runWithWriter(files);
    EXPECT_EQ(result.status, 0) << c.label;
    EXPECT_EQ(result.console, c.console) << c.label;
    EXPECT_EQ(result.problemLines(), c.problems) << c.label;
    const bool converted = c.problems.empty();
    // The clean case gives 01031401.hrm: month 3 and day 14 come from the record, and the 01
    // before them from the start year that configText uses when none is given.
    EXPECT_EQ(files.find("01031401.hrm") != nullptr, converted) << c.label;
    // Looks at each call the run made, not only at the files left over, so that a run with nothing
    // to convert fails even if it merely opened the directory or asked whether it may write there.
    for (const std::string& call : files.calls) {
      const bool forWriting = call.starts_with("opendir") || call.starts_with("create") ||
                              call.starts_with("access") || call.starts_with("identify");
      EXPECT_TRUE(converted || !forWriting) << c.label << ": " << call;
    }
  }
}

}  // namespace
}  // namespace trellin
