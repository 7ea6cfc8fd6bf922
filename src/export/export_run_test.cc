#include "export/export_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "exercise/exercise_reader.h"
#include "export/export_options.h"
#include "formats/csv_writer.h"
#include "formats/fit_writer.h"
#include "memory_file_system.h"
#include "output/hrm_render.h"
#include "repository_files.h"
#include "test_support.h"
#include "zones/local_time_rules.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

// What a run left to be seen. The status starts at -1, which equals none of the three exit codes,
// so an outcome that was never filled in cannot pass for a result.
struct Outcome {
  int status = -1;
  std::string out;
  std::vector<std::string> errors;
};

// The program over `files` with `arguments` after its name.
Outcome exportWith(FileSystem& files, std::vector<std::string> arguments,
                   ExportMode mode = ExportMode::kWrite) {
  // The name must go in before any pointer is taken: the insertion moves the strings, and may move
  // the whole array. The vector is a by-value parameter, so it keeps the characters alive until
  // the run has returned.
  arguments.insert(arguments.begin(), "trellin-export");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  // Ends argv with a null pointer, as main receives it. The count passed below leaves it out: for
  // {"a.hrm"} argc is 2 and argv has three entries.
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  // The version 9.8.7 turns up again in the expectations: in the --version text, in the TCX Author
  // element as 9 and 8, and in the arguments of renderFit.
  outcome.status =
      runExport(static_cast<int>(arguments.size()), argv.data(), "9.8.7", out, err, files, mode);
  outcome.out = out.str();
  outcome.errors = linesOf(err.str());
  return outcome;
}

// The program in a fresh working directory.
class ExportRunTest : public ::testing::Test {
 protected:
  Outcome run(std::vector<std::string> arguments) {
    return exportWith(systemFileSystem(), std::move(arguments));
  }
  const fs::path& dir() const { return directory_.path(); }

  // Must stay declared before inside_, whose initializer takes its path. Members are destroyed in
  // reverse order, so inside_ also ends while the directory object still exists.
  ScopedTempDir directory_;
  ScopedWorkingDirectory inside_{directory_.path()};
};

TEST(ExportNamingTest, ReplacesAFinalHrmOrAddsTheSuffix) {
  // The rows mark the limits of the rule. In "a.hrm.txt" the .hrm is not final, "hrm" has no dot,
  // and the dot of "a.b/c" belongs to a directory, so all three get the suffix added. With an
  // output directory the input's own directory is dropped, and a slash already ending that
  // directory is not doubled.
  const struct {
    const char* input;
    const char* directory;
    const char* output;
  } cases[] = {
      {"05030101.hrm", "", "05030101.tcx"},
      {"runs/05030101.HRM", "", "runs/05030101.tcx"},
      {"a.Hrm", "", "a.tcx"},
      {"a.hrm.txt", "", "a.hrm.txt.tcx"},
      {"a.tcx", "", "a.tcx.tcx"},
      {"hrm", "", "hrm.tcx"},
      {"a.b/c", "", "a.b/c.tcx"},
      {"runs/a.hrm", "out", "out/a.tcx"},
      {"runs/a.hrm", "out/", "out/a.tcx"},
      {"/abs/a.hrm", "/tmp", "/tmp/a.tcx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outputPathFor(c.input, ".tcx", c.directory), c.output) << c.input;
  }
  EXPECT_EQ(outputPathFor("a.hrm", ".csv", ""), "a.csv");
}

TEST_F(ExportRunTest, ACleanRunWritesEachOutputAndSaysNothing) {
  writeFile(dir() / "a.hrm", exerciseFile(0));
  writeFile(dir() / "b.HRM", exerciseFile(1));
  fs::create_directory(dir() / "out");
  // Without --output-dir the results land beside the inputs; the CSV run below sends its own to
  // out, so the two runs do not mix.
  const Outcome tcx = run({"a.hrm", "b.HRM", "--utc-offset", "+01:00"});
  EXPECT_EQ(tcx.status, 0);
  EXPECT_EQ(tcx.out, "");
  EXPECT_TRUE(tcx.errors.empty());
  const Outcome csv = run({"--format=csv", "--output-dir", "out", "--verbose", "a.hrm", "b.HRM"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out, "\"a.hrm\" -> \"out/a.csv\"\n\"b.HRM\" -> \"out/b.csv\"\n");
  // Listed after both runs: the upper-case .HRM gave b.tcx, not b.HRM.tcx, and no temporary file
  // is left.
  EXPECT_EQ(fileNamesIn(dir()),
            (std::vector<std::string>{"a.hrm", "a.tcx", "b.HRM", "b.tcx", "out"}));
  EXPECT_EQ(fileNamesIn(dir() / "out"), (std::vector<std::string>{"a.csv", "b.csv"}));
  const std::string tcxText = readFile(dir() / "a.tcx");
  // rfind with position 0 can match at the very start alone, so a result of 0 means "begins with".
  // The same idiom serves in the tests below.
  EXPECT_EQ(tcxText.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  // The Author's version is the one --version prints.
  EXPECT_NE(tcxText.find("<VersionMajor>9</VersionMajor><VersionMinor>8</VersionMinor>"),
            std::string::npos);
  EXPECT_EQ(readFile(dir() / "out" / "a.csv").rfind(std::string(kCsvHeader) + "\r\n", 0), 0u);
}

TEST_F(ExportRunTest, AnOutputOfAnEarlierRunIsReplacedWholly) {
  writeFile(dir() / "a.hrm", exerciseFile(0, 0, 1));
  // Far longer than the TCX of an exercise with one sample and no laps. Were the new text written
  // over the old without cutting it off, a tail of # would remain.
  writeFile(dir() / "a.tcx", std::string(100000, '#'));
  EXPECT_EQ(run({"--utc-offset", "+00:00", "a.hrm"}).status, 0);
  const std::string tcx = readFile(dir() / "a.tcx");
  EXPECT_EQ(tcx.find('#'), std::string::npos);
  // The closing tag has 25 characters and the line feed makes 26, so the file must end exactly
  // there.
  EXPECT_EQ(tcx.substr(tcx.size() - 26), "</TrainingCenterDatabase>\n");
}

// One file's problem costs only that file; the run says which and why.
TEST_F(ExportRunTest, FilesThatCannotBeExportedAreReportedAndTheOthersGoOn) {
  writeFile(dir() / "good.hrm", exerciseFile(0));
  // The thirteenth month makes the date impossible. The line number in the expected message is
  // that of the Date line in the file.
  writeFile(dir() / "bad.hrm", withLine(exerciseFile(1), "Date=", "Date=20051301"));
  // One byte more than 1 MiB, the smallest size that must be refused.
  writeFile(dir() / "big.hrm", std::string(1024 * 1024 + 1, '1'));
  fs::create_directory(dir() / "folder.hrm");
  // The good file comes last, so its output proves that the run went on after four failures. The
  // error lines are expected in the order of the arguments.
  const Outcome outcome = run(
      {"--utc-offset", "+00:00", "missing.hrm", "bad.hrm", "big.hrm", "folder.hrm", "good.hrm"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            (std::vector<std::string>{
                "trellin-export: \"missing.hrm\" cannot be opened (No such file or directory)",
                "trellin-export: \"bad.hrm\", line 5: impossible date 20051301",
                "trellin-export: \"big.hrm\": larger than 1 MiB: not an exercise file",
                "trellin-export: \"folder.hrm\" is a directory without .hrm files",
            }));
  EXPECT_TRUE(fs::exists(dir() / "good.tcx"));
  EXPECT_FALSE(fs::exists(dir() / "bad.tcx"));
  EXPECT_FALSE(fs::exists(dir() / "big.tcx"));
}

TEST_F(ExportRunTest, NeverWritesOneOutputTwiceNorOverAnInput) {
  // Both files called a.hrm map to out/a.tcx, so the second to arrive must be refused, not written
  // over the first.
  writeFile(dir() / "a.hrm", exerciseFile(0));
  fs::create_directory(dir() / "other");
  writeFile(dir() / "other" / "a.hrm", exerciseFile(1));
  // An exercise file that was renamed like an output.
  writeFile(dir() / "c.tcx", exerciseFile(2));
  writeFile(dir() / "c.hrm", exerciseFile(3));
  fs::create_directory(dir() / "out");
  const Outcome outcome =
      run({"--utc-offset", "+00:00", "--output-dir", "out", "a.hrm", "other/a.hrm", "a.hrm"});
  EXPECT_EQ(outcome.status, 1);
  // The repeated a.hrm is done already, and says nothing.
  EXPECT_EQ(outcome.errors,
            std::vector<std::string>{
                "trellin-export: \"out/a.tcx\" not written for \"other/a.hrm\": an earlier file "
                "of this run was exported under that name"});
  // The first one's output stays.
  EXPECT_EQ(readFile(dir() / "out" / "a.tcx"), [&] {
    // Exports a.hrm alone, beside itself, to get the bytes out/a.tcx should hold. If other/a.hrm
    // had replaced that file, the two texts would differ. This run does not touch out, so it does
    // not matter which side of the comparison is evaluated first.
    run({"--utc-offset", "+00:00", "a.hrm"});
    return readFile(dir() / "a.tcx");
  }());

  // Kept from before the run, to show afterwards that the file was left as it was.
  const std::string input = readFile(dir() / "c.tcx");
  // c.tcx is itself an input, and its output is c.tcx.tcx. The output of c.hrm would be c.tcx, so
  // c.hrm is refused while c.tcx is still exported.
  const Outcome overInput = run({"--utc-offset", "+00:00", "c.tcx", "c.hrm"});
  EXPECT_EQ(overInput.status, 1);
  EXPECT_EQ(overInput.errors,
            (std::vector<std::string>{
                "trellin-export: \"c.tcx\" not written for \"c.hrm\": it is one of the inputs"}));
  EXPECT_EQ(readFile(dir() / "c.tcx"), input);
  EXPECT_TRUE(fs::exists(dir() / "c.tcx.tcx"));
}

// Another spelling of a name, or another name of the same file, is the
// same input: exported once, without a word.
TEST_F(ExportRunTest, AnInputNamedAgainIsExportedOnce) {
  fs::create_directory(dir() / "runs");
  writeFile(dir() / "runs" / "a.hrm", exerciseFile(0));
  // Not every file system has hard links. The error is taken as a value, not thrown, and the
  // linked name then stays out of the arguments.
  std::error_code noLinks;
  fs::create_hard_link(dir() / "runs" / "a.hrm", dir() / "runs" / "b.hrm", noLinks);
  fs::create_directory(dir() / "out");
  std::vector<std::string> arguments = {"--utc-offset", "+00:00",        "--output-dir",      "out",
                                        "runs/a.hrm",   "./runs//a.hrm", "runs/../runs/a.hrm"};
  if (!noLinks) arguments.push_back("runs/b.hrm");
  // A second spelling taken for a new input would be refused, as out/a.tcx is already written, and
  // the status would be 1. The link would show differently, as an extra out/b.tcx, which the
  // listing at the end rules out.
  const Outcome outcome = run(arguments);
  EXPECT_EQ(outcome.status, 0);
  // The streamed text is evaluated when the expectation fails, and then there is a first line to
  // show, so errors[0] does not reach into an empty vector.
  EXPECT_TRUE(outcome.errors.empty()) << outcome.errors[0];
  EXPECT_EQ(fileNamesIn(dir() / "out"), std::vector<std::string>{"a.tcx"});
}

// Output names that differ only in case are one name where the file system
// folds case (Windows), and two elsewhere.
TEST_F(ExportRunTest, OutputNamesCompareAsTheFileSystemComparesThem) {
  writeFile(dir() / "a.hrm", exerciseFile(0));
  // The two inputs sit in different directories so that both can exist even where a.hrm and A.hrm
  // would be one name; they meet in out.
  fs::create_directory(dir() / "sub");
  writeFile(dir() / "sub" / "A.hrm", exerciseFile(1));
  fs::create_directory(dir() / "out");
  const Outcome outcome =
      run({"--utc-offset", "+00:00", "--output-dir", "out", "a.hrm", "sub/A.hrm"});
#ifdef _WIN32
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            std::vector<std::string>{
                "trellin-export: \"out/A.tcx\" not written for \"sub/A.hrm\": an earlier file "
                "of this run was exported under that name"});
  EXPECT_EQ(fileNamesIn(dir() / "out"), std::vector<std::string>{"a.tcx"});
#else
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(fileNamesIn(dir() / "out"), (std::vector<std::string>{"A.tcx", "a.tcx"}));
#endif
}

// An input whose output name is as long as a name may be gets it.
TEST_F(ExportRunTest, AnOutputNameOfTheLongestLengthIsWritten) {
  FileSystem& system = systemFileSystem();
  const Result<std::size_t> told = system.nameLimit(system.workingDirectory());
  // If the system does not tell its limit, 255 is assumed. The lower bound of 8 keeps limit - 4
  // positive, so a stem is left before the suffix.
  const std::size_t limit = std::max<std::size_t>(told ? *told : 255, 8);
  std::string input(limit, 'n');
  // Replaces four characters with four, so the length stays at the limit: with 255, that is 251
  // times n and then .hrm. The output name is just as long, which leaves no room for a temporary
  // name made by adding to it.
  input.replace(limit - 4, 4, ".hrm");
  writeFileNamed(input, exerciseFile(0));
  const Outcome outcome = run({"--utc-offset", "+00:00", input});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(outcome.errors.empty()) << outcome.errors[0];
  std::string output = input;
  output.replace(limit - 4, 4, ".tcx");
  // The input and its output, and no temporary file.
  EXPECT_EQ(fileNamesIn(dir()).size(), 2u);
  EXPECT_TRUE(fs::exists(output));
}

// In memory: a failed read, a refused rename and a full disk each cost
// their own file, with the system's reason, and leave no temporary file;
// the other files go on.
TEST(ExportRunMemoryTest, EachFailedStepCostsOnlyItsFile) {
  const std::vector<std::string> options = {"--utc-offset", "+00:00", "--output-dir", "out"};
  MemoryFileSystem clean;
  clean.addDirectory("out");
  clean.addFile("a.hrm", exerciseFile(0));
  std::vector<std::string> arguments = options;
  arguments.push_back("a.hrm");
  ASSERT_EQ(exportWith(clean, arguments).status, 0);
  // The size of one output, measured in an undisturbed run, is the unit for the disk space below.
  const std::size_t oneOutput = clean.contentOf("out/a.tcx").size();

  MemoryFileSystem files;
  files.addDirectory("out");
  // The same exercise three times, so the outputs of a and c both have the measured size.
  for (const char* name : {"a.hrm", "b.hrm", "c.hrm"}) files.addFile(name, exerciseFile(0));
  files.addFile("d.hrm", exerciseFile(0, 3, 60));  // a larger output
  // Gets the operation and the last component of the name: c.tcx, not out/c.tcx. A returned text
  // refuses the operation and becomes the reason in the error line; an empty optional lets it go
  // on.
  files.refuse = [](const std::string& operation, const std::string& name) {
    if (operation == "read" && name == "b.hrm")
      return std::optional<std::string>("Input/output error");
    if (operation == "rename" && name == "c.tcx")
      return std::optional<std::string>("Permission denied");
    return std::optional<std::string>();
  };
  // Room for a's output and c's, which is removed again: not for d's.
  files.diskSpace = 2 * oneOutput;
  arguments = options;
  arguments.insert(arguments.end(), {"a.hrm", "b.hrm", "c.hrm", "d.hrm"});
  const Outcome outcome = exportWith(files, arguments);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            (std::vector<std::string>{
                "trellin-export: \"b.hrm\" cannot be read (Input/output error)",
                "trellin-export: \"out/c.tcx\" cannot be put in place (Permission denied)",
                "trellin-export: \"out/d.tcx\" cannot be written (No space left on device)",
            }));
  // Neither c nor d left anything in out, under its output name or a temporary one.
  EXPECT_EQ(files.names(),
            (std::vector<std::string>{"a.hrm", "b.hrm", "c.hrm", "d.hrm", "out", "out/a.tcx"}));
  EXPECT_EQ(files.contentOf("out/a.tcx"), clean.contentOf("out/a.tcx"));
}

// A FIT file holds no time before July 1998: such an exercise is refused
// with one line, and the others are still written, as the FIT writer makes
// them with the run's sport, offset and version.
TEST(ExportRunMemoryTest, FitRefusesAStartBeforeJuly1998AndWritesTheOthers) {
  MemoryFileSystem files;
  files.addFile("old.hrm", withLine(exerciseFile(1), "Date=", "Date=19950308"));
  files.addFile("new.hrm", exerciseFile(0));
  const Outcome outcome = exportWith(files, {"--format", "fit", "--sport", "running",
                                             "--utc-offset", "+01:00", "old.hrm", "new.hrm"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            std::vector<std::string>{"trellin-export: \"old.hrm\": starts on 1995-03-08, before "
                                     "July 1998, the earliest a FIT file can hold; export it as "
                                     "TCX"});
  EXPECT_EQ(files.names(), (std::vector<std::string>{"new.fit", "new.hrm", "old.hrm"}));
  const ReadResult read = readExercise(exerciseFile(0));
  // An assertion, not an expectation, because the exercise is dereferenced next.
  ASSERT_TRUE(read.exercise);
  // The start is recorded in local time. At +01:00 local clocks are 3600 seconds ahead of UTC, so
  // that much is taken off to get the start the writer needs.
  EXPECT_EQ(files.contentOf("new.fit"),
            renderFit(*read.exercise, Sport::kRunning, read.exercise->localStart - 3600, "9.8.7"));
}

// Checking only says, line for line and in its result, what writing says,
// for every format and every kind of line, and leaves the files as they were.
TEST(ExportRunMemoryTest, CheckingOnlySaysWhatWritingSaysAndWritesNothing) {
  const auto addInputs = [](MemoryFileSystem& files) {
    files.addFile("clean.hrm", exerciseFile(0));
    files.addFile("old.hrm", withLine(exerciseFile(1), "Date=", "Date=19950308"));
    files.addFile("future.hrm", withLine(exerciseFile(2), "Date=", "Date=20990503"));
    files.addFile("no-interval.hrm", withLine(exerciseFile(3, 0, 5), "Interval=", "Interval=0"));
    files.addFile("broken.hrm", "[Params]\r\nVersion=106\r\n");
    files.addFile("clean.tcx", "an input the output would replace");
  };
  const std::vector<std::string> inputs = {"clean.hrm",       "old.hrm",    "future.hrm",
                                           "no-interval.hrm", "broken.hrm", "missing.hrm"};
  for (const FormatEntry& entry : kExportFormats) {
    const std::string format(entry.name);
    std::vector<std::string> arguments = {"--format", format, "--utc-offset", "+01:00",
                                          "--verbose"};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    MemoryFileSystem written;
    addInputs(written);
    const Outcome writing = exportWith(written, arguments);
    MemoryFileSystem checked;
    addInputs(checked);
    const std::vector<std::string> before = checked.names();
    const Outcome checking = exportWith(checked, arguments, ExportMode::kCheckOnly);
    EXPECT_EQ(checking.status, writing.status) << format;
    EXPECT_EQ(checking.errors, writing.errors) << format;
    EXPECT_EQ(checking.out, "") << format;
    EXPECT_NE(writing.out, "") << format;
    EXPECT_EQ(checked.names(), before) << format;
    EXPECT_EQ(checked.contentOf("clean.tcx"), "an input the output would replace") << format;
  }
  // One file alone: the result says whether it can be written.
  MemoryFileSystem files;
  addInputs(files);
  const auto checkOne = [&](const char* format, const char* name) {
    return exportWith(files, {"--format", format, "--utc-offset", "Z", name},
                      ExportMode::kCheckOnly)
        .status;
  };
  EXPECT_EQ(checkOne("fit", "clean.hrm"), kExitSuccess);
  EXPECT_EQ(checkOne("fit", "old.hrm"), kExitSomeNotExported);
  EXPECT_EQ(checkOne("tcx", "old.hrm"), kExitSuccess);
  EXPECT_EQ(checkOne("csv", "future.hrm"), kExitSuccess);
  EXPECT_EQ(checkOne("svg", "broken.hrm"), kExitSomeNotExported);
}

// The file `format` writes of one exercise, under the program's `version`,
// with the options `more` too.
std::string exportedAs(std::string_view format, std::string_view version,
                       const std::vector<std::string>& more = {}) {
  MemoryFileSystem files;
  files.addFile("a.hrm", exerciseFile(0));
  std::vector<std::string> arguments = {"trellin-export", "--format", std::string(format),
                                        "--utc-offset",   "Z",        "a.hrm"};
  arguments.insert(arguments.begin() + 1, more.begin(), more.end());
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream err;
  runExport(static_cast<int>(arguments.size()), argv.data(), version, out, err, files);
  EXPECT_EQ(err.str(), "") << format;
  return files.contentOf("a." + std::string(format));
}

// What a format must have beyond its table entry and its case in the run's
// switch: a writer of its own (not another format's bytes under its
// suffix), a table that says whether its files name the program's version,
// the tests' comparison rule taking that version out exactly then, and an
// export case whose files are compared.
TEST(ExportRunMemoryTest, EachFormatHasItsOwnWriterVersionRuleAndCase) {
  const std::string cases = repositoryFile("tests/export/export_cases.cmake");
  const std::size_t ruleAt = cases.find("function(trellin_export_comparable");
  ASSERT_NE(ruleAt, std::string::npos);
  const std::string rule = cases.substr(ruleAt, cases.find("endfunction()", ruleAt) - ruleAt);
  std::vector<std::string> written;
  for (const FormatEntry& entry : kExportFormats) {
    const std::string name(entry.name);
    const std::string first = exportedAs(name, "1.0.0");
    EXPECT_FALSE(first.empty()) << name;
    EXPECT_EQ(std::count(written.begin(), written.end(), first), 0)
        << name << " writes the bytes of another format";
    written.push_back(first);
    EXPECT_EQ(first != exportedAs(name, "2.3.0"), entry.carriesVersion)
        << name << ": its files name the version unless the table says so, or the other way";
    EXPECT_EQ(rule.find("\\\\." + name + "$") != std::string::npos, entry.carriesVersion)
        << "trellin_export_comparable (tests/export/export_cases.cmake) must take the version "
           "out of exactly the formats whose files carry it: "
        << name;
    EXPECT_NE(cases.find("." + name + ";"), std::string::npos)
        << "no case of tests/export/export_cases.cmake writes a ." << name << " file";
  }
}

// --language changes the chart's words alone: every other format's bytes
// are the same in every language, and en is the default.
TEST(ExportRunMemoryTest, OnlyTheChartFollowsTheLanguage) {
  for (const FormatEntry& entry : kExportFormats) {
    const std::string name(entry.name);
    const std::string english = exportedAs(name, "1.0.0");
    EXPECT_EQ(exportedAs(name, "1.0.0", {"--language", "en"}), english) << name;
    const std::string german = exportedAs(name, "1.0.0", {"--language", "de"});
    if (entry.format == ExportFormat::kSvg) {
      EXPECT_NE(german.find(" xml:lang=\"de\">"), std::string::npos);
      EXPECT_NE(english.find(" xml:lang=\"en\">"), std::string::npos);
    } else {
      EXPECT_EQ(german, english) << name;
    }
  }
}

TEST_F(ExportRunTest, WarningsKeepTheExitStatus) {
  writeFile(dir() / "a.hrm", withLine(exerciseFile(0, 0, 5), "Interval=", "Interval=0"));
  const Outcome outcome = run({"--utc-offset", "+00:00", "--format", "csv", "a.hrm"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors,
            (std::vector<std::string>{"trellin-export: \"a.hrm\": Interval=0 names no interval, "
                                      "so its 5 samples are left out"}));
  // Compares the whole file: with no usable interval no sample row may follow the header, yet the
  // file is still made.
  EXPECT_EQ(readFile(dir() / "a.csv"), std::string(kCsvHeader) + "\r\n");
}

// A directory stands for the .hrm files directly in it, in name order,
// whatever the case of their suffix; one without any is reported.
TEST_F(ExportRunTest, ADirectoryStandsForTheExerciseFilesInIt) {
  fs::create_directories(dir() / "days" / "sub");
  // A directory with the name of an exercise file: inside a listed directory it must be neither
  // read nor entered.
  fs::create_directories(dir() / "days" / "d.hrm");
  fs::create_directories(dir() / "empty");
  // b.hrm is created before A.HRM, so an order by creation would not give the expected one.
  writeFile(dir() / "days" / "b.hrm", exerciseFile(1));
  writeFile(dir() / "days" / "A.HRM", exerciseFile(0));
  writeFile(dir() / "days" / "c.txt", "not an exercise file");
  writeFile(dir() / "days" / "sub" / "e.hrm", exerciseFile(2));

  // The status of 1 comes from the empty directory alone; both files in days are exported.
  const Outcome outcome = run({"--utc-offset", "Z", "--verbose", "days", "empty"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.out, "\"days/A.HRM\" -> \"days/A.tcx\"\n\"days/b.hrm\" -> \"days/b.tcx\"\n");
  EXPECT_EQ(outcome.errors, std::vector<std::string>{
                                "trellin-export: \"empty\" is a directory without .hrm files"});
  EXPECT_EQ(
      fileNamesIn(dir() / "days"),
      (std::vector<std::string>{"A.HRM", "A.tcx", "b.hrm", "b.tcx", "c.txt", "d.hrm", "sub"}));
  // The file one level down has no output: a directory stands for its direct entries, not for a
  // whole tree.
  EXPECT_EQ(fileNamesIn(dir() / "days" / "sub"), std::vector<std::string>{"e.hrm"});
}

// In memory: a directory that cannot be listed is reported with the
// system's reason, and the directories beside it are still exported.
TEST(ExportRunMemoryTest, ADirectoryThatCannotBeListedIsReported) {
  MemoryFileSystem files;
  files.addDirectory("days");
  files.addFile("days/a.hrm", exerciseFile(0));
  files.addDirectory("locked");
  files.addFile("locked/b.hrm", exerciseFile(1));
  files.refuse = [](const std::string& operation, const std::string& name) {
    return operation == "list" && name == "locked" ? std::optional<std::string>("Permission denied")
                                                   : std::nullopt;
  };
  // The locked directory is named first, so the export of days shows that the run continued past
  // it.
  const Outcome outcome = exportWith(files, {"--utc-offset", "Z", "locked", "days"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors, std::vector<std::string>{"trellin-export: \"locked\" cannot be "
                                                     "listed (Permission denied)"});
  EXPECT_EQ(files.names(), (std::vector<std::string>{"days", "days/a.hrm", "days/a.tcx", "locked",
                                                     "locked/b.hrm"}));
}

// No monitor recorded the future; the file is still exported.
TEST_F(ExportRunTest, AStartAfterTodayIsWarnedAbout) {
  writeFile(dir() / "a.hrm", withLine(exerciseFile(0), "Date=", "Date=20990503"));
  const Outcome outcome = run({"--utc-offset", "+01:00", "a.hrm"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors,
            std::vector<std::string>{
                "trellin-export: \"a.hrm\": it starts on 2099-05-03, after today; was the start "
                "year in the converter's config.ini right?"});
  EXPECT_TRUE(fs::exists(dir() / "a.tcx"));

  // Later today is not after today (near midnight the date may have become
  // yesterday's by the run: still no warning).
  const std::chrono::year_month_day today{
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  // Puts the date into the eight digits of a Date line: 7 March 2031 gives 20310000 + 300 + 7 =
  // 20310307. The month and day go through unsigned because chrono has no direct conversion to
  // int.
  const std::string date =
      std::to_string(static_cast<int>(today.year()) * 10000 +
                     static_cast<int>(static_cast<unsigned>(today.month())) * 100 +
                     static_cast<int>(static_cast<unsigned>(today.day())));
  std::string later = withLine(exerciseFile(0), "Date=", "Date=" + date);
  // The last second of the day is later than nearly any moment at which the test runs, so a
  // comparison by time instead of by date would warn. The date above was taken in UTC, and the run
  // gets the offset Z to match.
  writeFile(dir() / "b.hrm", withLine(later, "StartTime=", "StartTime=23:59:59"));
  const Outcome laterToday = run({"--utc-offset", "Z", "b.hrm"});
  EXPECT_EQ(laterToday.status, 0);
  EXPECT_TRUE(laterToday.errors.empty()) << laterToday.errors.front();
}

// What is wrong is parseCommandLine's to say (export_options_test.cc); the
// run adds the usage, writes nothing and exits with 2, for its own
// --output-dir checks as for those.
TEST_F(ExportRunTest, UsageErrorsExitWithTwoAndWriteNothing) {
  writeFile(dir() / "a.hrm", exerciseFile(0));
  // The first two rows fail on the command line itself, the last two on the output directory: one
  // that does not exist and one that is a plain file.
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{}, "trellin-export: no FILE given"},
      {{"--format", "gpx", "a.hrm"}, "trellin-export: --format \"gpx\": not tcx, csv, fit or svg"},
      {{"--output-dir", "nowhere", "a.hrm"},
       "trellin-export: --output-dir \"nowhere\": no such directory"},
      {{"--output-dir", "a.hrm", "a.hrm"},
       "trellin-export: --output-dir \"a.hrm\": is not a directory"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.line;
    EXPECT_EQ(outcome.out, "") << c.line;
    // Stops before the two lines are indexed if there are fewer.
    ASSERT_GE(outcome.errors.size(), 2u) << c.line;
    EXPECT_EQ(outcome.errors[0], c.line);
    EXPECT_EQ(outcome.errors[1].rfind("usage: trellin-export", 0), 0u) << c.line;
  }
  EXPECT_EQ(fileNamesIn(dir()), std::vector<std::string>{"a.hrm"});
}

TEST_F(ExportRunTest, HelpAndVersionGoToStandardOutput) {
  // The first entry spells out its type, from which the element type of the list is deduced; the
  // bare braces after it then convert to that type. In the last entry a.hrm does not exist, yet no
  // error is expected: -h after a FILE still wins before any file is read.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help", "--format", "csv"}, {"-h"}, {"a.hrm", "-h"}}) {
    const Outcome help = run(arguments);
    EXPECT_EQ(help.status, 0) << arguments[0];
    EXPECT_EQ(help.out.rfind("usage: trellin-export [OPTIONS] FILE...\n", 0), 0u) << arguments[0];
    EXPECT_TRUE(help.errors.empty()) << arguments[0];
  }
  // A build may carry no zone data; then the version is empty and the second line is not printed.
  const std::string_view zones = carriedZoneDataVersion();
  const std::string versionText =
      "trellin-export 9.8.7\n" +
      (zones.empty() ? std::string()
                     : "time-zone data " + std::string(zones) + " (IANA), built in\n");
  for (const char* option : {"--version", "-V"}) {
    const Outcome version = run({option});
    EXPECT_EQ(version.status, 0) << option;
    EXPECT_EQ(version.out, versionText) << option;
  }
  EXPECT_TRUE(fileNamesIn(dir()).empty());
  // Unique abbreviations are the options they begin.
  EXPECT_EQ(run({"--vers"}).out, versionText);
}

// Standard output that takes nothing (a full device) is an error of its own.
TEST_F(ExportRunTest, StandardOutputThatCannotBeWrittenIsAnError) {
  writeFile(dir() / "a.hrm", exerciseFile(0));
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--help"},
                                                    {"--version"},
                                                    {"--verb", "--utc-offset=+00:00", "a.hrm"}}) {
    std::vector<std::string> words = arguments;
    // The argv is built by hand because exportWith makes its own output stream, and this test
    // needs one that is already broken. As there, the name goes in before the pointers are taken.
    words.insert(words.begin(), "trellin-export");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::ostringstream out;
    out.setstate(std::ios::badbit);  // as a stream whose every write fails
    std::ostringstream err;
    // Even --help and --version must end with 1 instead of 0 when their text could not be
    // delivered.
    EXPECT_EQ(runExport(static_cast<int>(words.size()), argv.data(), "1", out, err), 1);
    EXPECT_EQ(linesOf(err.str()),
              std::vector<std::string>{"trellin-export: standard output cannot be written"});
  }
  // The verbose run failed to print its line but had still written the output.
  EXPECT_TRUE(fs::exists(dir() / "a.tcx"));
}

// A zone that names nothing stops the run before any file, with one line.
TEST_F(ExportRunTest, AnUnknownZoneStopsTheRun) {
  writeFile(dir() / "a.hrm", exerciseFile(0));
  const Outcome outcome = run({"--time-zone", "Nowhere/Zone", "a.hrm"});
  EXPECT_EQ(outcome.status, 2);
  // Comparing the whole vector also shows that no usage text follows, unlike the other errors that
  // exit with 2.
  EXPECT_EQ(outcome.errors,
            std::vector<std::string>{
                "trellin-export: --time-zone \"Nowhere/Zone\": no such time zone, nor a POSIX TZ "
                "rule; give --time-zone NAME (such as Europe/Berlin) or --utc-offset +HH:MM"});
  EXPECT_EQ(fileNamesIn(dir()), std::vector<std::string>{"a.hrm"});

#ifndef _WIN32
  // A mistyped TZ is no silent UTC.
  const char* previous = std::getenv("TZ");
  // Copied before setenv, which may invalidate the text getenv points to. After that, previous
  // serves just to tell a TZ that was unset from one that was empty.
  const std::string saved = previous ? previous : "";
  setenv("TZ", "Europe/Berln", 1);
  const Outcome mistyped = run({"a.hrm"});
  // TZ is put back before anything is checked, because the ASSERT below leaves the test at once on
  // failure and would otherwise pass the wrong zone on to later tests.
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  EXPECT_EQ(mistyped.status, 2);
  ASSERT_EQ(mistyped.errors.size(), 1u);
  EXPECT_EQ(mistyped.errors[0].rfind("trellin-export: TZ \"Europe/Berln\": no such time zone", 0),
            0u);
  EXPECT_EQ(fileNamesIn(dir()), std::vector<std::string>{"a.hrm"});
#endif
}

}  // namespace
}  // namespace trellin
