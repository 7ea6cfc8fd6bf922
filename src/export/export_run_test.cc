#include "export/export_run.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "memory_file_system.h"
#include "output/hrm_render.h"
#include "test_support.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

// An exercise file as the converter writes it.
std::string exerciseFile(int index, int laps = 3, int samples = 10) {
  ExerciseRecord record;
  decodeRecordBytes(sampleRecord(index, laps, samples).bytes(), record);
  ExerciseDating dating(5);
  std::string text;
  renderNextExerciseFile(record, dating, 52, text);
  return text;
}

// `text` with the line that starts with `start` replaced by `line`.
std::string withLine(std::string text, const std::string& start, const std::string& line) {
  const std::size_t at = text.find("\r\n" + start);
  if (at == std::string::npos) return text;
  const std::size_t end = text.find("\r\n", at + 2);
  return text.replace(at + 2, end - at - 2, line);
}

struct Outcome {
  int status = -1;
  std::string out;
  std::vector<std::string> errors;
};

// The program over `files` with `arguments` after its name.
Outcome exportWith(FileSystem& files, std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "trellin-export");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  outcome.status =
      runExport(static_cast<int>(arguments.size()), argv.data(), "9.8.7", out, err, files);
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

  ScopedTempDir directory_;
  ScopedWorkingDirectory inside_{directory_.path()};
};

TEST(ExportNamingTest, ReplacesAFinalHrmOrAddsTheSuffix) {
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
  const Outcome tcx = run({"a.hrm", "b.HRM", "--utc-offset", "+01:00"});
  EXPECT_EQ(tcx.status, 0);
  EXPECT_EQ(tcx.out, "");
  EXPECT_TRUE(tcx.errors.empty());
  const Outcome csv = run({"--format=csv", "--output-dir", "out", "--verbose", "a.hrm", "b.HRM"});
  EXPECT_EQ(csv.status, 0);
  EXPECT_EQ(csv.out, "\"a.hrm\" -> \"out/a.csv\"\n\"b.HRM\" -> \"out/b.csv\"\n");
  EXPECT_EQ(fileNamesIn(dir()),
            (std::vector<std::string>{"a.hrm", "a.tcx", "b.HRM", "b.tcx", "out"}));
  EXPECT_EQ(fileNamesIn(dir() / "out"), (std::vector<std::string>{"a.csv", "b.csv"}));
  EXPECT_EQ(readFile(dir() / "a.tcx").rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  EXPECT_EQ(readFile(dir() / "out" / "a.csv").rfind("time_utc,elapsed_s,heart_rate,lap\r\n", 0),
            0u);
}

TEST_F(ExportRunTest, AnOutputOfAnEarlierRunIsReplacedWholly) {
  writeFile(dir() / "a.hrm", exerciseFile(0, 0, 1));
  writeFile(dir() / "a.tcx", std::string(100000, '#'));
  EXPECT_EQ(run({"--utc-offset", "+00:00", "a.hrm"}).status, 0);
  const std::string tcx = readFile(dir() / "a.tcx");
  EXPECT_EQ(tcx.find('#'), std::string::npos);
  EXPECT_EQ(tcx.substr(tcx.size() - 26), "</TrainingCenterDatabase>\n");
}

// One file's problem costs only that file; the run says which and why.
TEST_F(ExportRunTest, FilesThatCannotBeExportedAreReportedAndTheOthersGoOn) {
  writeFile(dir() / "good.hrm", exerciseFile(0));
  writeFile(dir() / "bad.hrm", withLine(exerciseFile(1), "Date=", "Date=20051301"));
  writeFile(dir() / "big.hrm", std::string(1024 * 1024 + 1, '1'));
  fs::create_directory(dir() / "folder.hrm");
  const Outcome outcome = run(
      {"--utc-offset", "+00:00", "missing.hrm", "bad.hrm", "big.hrm", "folder.hrm", "good.hrm"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.errors,
            (std::vector<std::string>{
                "trellin-export: \"missing.hrm\" cannot be opened (No such file or directory)",
                "trellin-export: \"bad.hrm\", line 5: impossible date 20051301",
                "trellin-export: \"big.hrm\": larger than 1 MiB: not an exercise file",
                "trellin-export: \"folder.hrm\" is a directory",
            }));
  EXPECT_TRUE(fs::exists(dir() / "good.tcx"));
  EXPECT_FALSE(fs::exists(dir() / "bad.tcx"));
  EXPECT_FALSE(fs::exists(dir() / "big.tcx"));
}

TEST_F(ExportRunTest, NeverWritesOneOutputTwiceNorOverAnInput) {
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
  ASSERT_EQ(outcome.errors.size(), 2u);
  EXPECT_EQ(
      outcome.errors[0],
      "trellin-export: \"out/a.tcx\" not written for \"other/a.hrm\": an earlier file of this "
      "run was exported under that name");
  // The first one's output stays.
  EXPECT_EQ(readFile(dir() / "out" / "a.tcx"), [&] {
    run({"--utc-offset", "+00:00", "a.hrm"});
    return readFile(dir() / "a.tcx");
  }());

  const std::string input = readFile(dir() / "c.tcx");
  const Outcome overInput = run({"--utc-offset", "+00:00", "c.tcx", "c.hrm"});
  EXPECT_EQ(overInput.status, 1);
  EXPECT_EQ(overInput.errors,
            (std::vector<std::string>{
                "trellin-export: \"c.tcx\" not written for \"c.hrm\": it is one of the inputs"}));
  EXPECT_EQ(readFile(dir() / "c.tcx"), input);
  EXPECT_TRUE(fs::exists(dir() / "c.tcx.tcx"));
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
  const std::size_t oneOutput = clean.contentOf("out/a.tcx").size();

  MemoryFileSystem files;
  files.addDirectory("out");
  for (const char* name : {"a.hrm", "b.hrm", "c.hrm"}) files.addFile(name, exerciseFile(0));
  files.addFile("d.hrm", exerciseFile(0, 3, 60));  // a larger output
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
  EXPECT_EQ(files.names(),
            (std::vector<std::string>{"a.hrm", "b.hrm", "c.hrm", "d.hrm", "out", "out/a.tcx"}));
  EXPECT_EQ(files.contentOf("out/a.tcx"), clean.contentOf("out/a.tcx"));
}

TEST_F(ExportRunTest, WarningsKeepTheExitStatus) {
  writeFile(dir() / "a.hrm", withLine(exerciseFile(0, 0, 5), "Interval=", "Interval=0"));
  const Outcome outcome = run({"--utc-offset", "+00:00", "--format", "csv", "a.hrm"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.errors,
            (std::vector<std::string>{"trellin-export: \"a.hrm\": Interval=0 names no interval, "
                                      "so its 5 samples are left out"}));
  EXPECT_EQ(readFile(dir() / "a.csv"), "time_utc,elapsed_s,heart_rate,lap\r\n");
}

TEST_F(ExportRunTest, UsageErrorsExitWithTwoAndWriteNothing) {
  writeFile(dir() / "a.hrm", exerciseFile(0));
  const struct {
    std::vector<std::string> arguments;
    const char* line;
  } cases[] = {
      {{}, "trellin-export: no FILE given"},
      {{"--utc-offset", "+00:00"}, "trellin-export: no FILE given"},
      {{"--bogus", "a.hrm"}, "trellin-export: unknown option \"--bogus\""},
      {{"-x", "a.hrm"}, "trellin-export: unknown option \"-x\""},
      {{"a.hrm", "--format"}, "trellin-export: --format needs a value"},
      {{"--format", "gpx", "a.hrm"}, "trellin-export: --format \"gpx\": not tcx or csv"},
      {{"--sport", "Running", "a.hrm"},
       "trellin-export: --sport \"Running\": not running, biking or other"},
      {{"--utc-offset", "+1:00", "a.hrm"},
       "trellin-export: --utc-offset \"+1:00\": not +HH:MM or -HH:MM"},
      {{"--output-dir", "nowhere", "a.hrm"},
       "trellin-export: --output-dir \"nowhere\": no such directory"},
      {{"--output-dir", "a.hrm", "a.hrm"},
       "trellin-export: --output-dir \"a.hrm\": no such directory"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 2) << c.line;
    EXPECT_EQ(outcome.out, "") << c.line;
    ASSERT_GE(outcome.errors.size(), 2u) << c.line;
    EXPECT_EQ(outcome.errors[0], c.line);
    EXPECT_EQ(outcome.errors[1].rfind("usage: trellin-export", 0), 0u) << c.line;
  }
  EXPECT_EQ(fileNamesIn(dir()), std::vector<std::string>{"a.hrm"});
}

TEST_F(ExportRunTest, HelpAndVersionGoToStandardOutput) {
  const Outcome help = run({"--help", "--format", "csv"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: trellin-export [OPTIONS] FILE...\n", 0), 0u);
  EXPECT_TRUE(help.errors.empty());
  const Outcome version = run({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "trellin-export 9.8.7\n");
}

}  // namespace
}  // namespace trellin
