#include "export/export_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "export/export_checks.h"
#include "export/export_run.h"
#include "memory_file_system.h"
#include "output/hrm_render.h"
#include "problem_values.h"
#include "test_support.h"

namespace trellin {
namespace {

struct Input {
  std::string name;
  std::string bytes;
};

// One of each: a clean file, one FIT cannot hold, one after today, one
// without an interval, one with a warning of its reading, one that is none.
std::vector<Input> inputs() {
  return {
      {"clean.hrm", exerciseFile(0)},
      {"old.hrm", withLine(exerciseFile(1), "Date=", "Date=19950308")},
      {"future.hrm", withLine(exerciseFile(2), "Date=", "Date=20990503")},
      {"no-interval.hrm", withLine(exerciseFile(3, 0, 5), "Interval=", "Interval=0")},
      {"blank-end.hrm", exerciseFile(4) + "\r\n\r\n"},
      {"broken.hrm", "[Params]\r\nVersion=106\r\n"},
  };
}

const std::vector<std::string> kOptions = {"--sport", "running", "--utc-offset", "+01:00"};

ExportEngine engineOf(const std::vector<Input>& files) {
  const Command command = parseOptions(kOptions);
  EXPECT_EQ(command.kind, CommandKind::kExport) << command.error;
  ExportEngine engine(command.options, ZoneRules::fixed(3600), "9.8.7", secondsNow());
  for (const Input& input : files) engine.add(input.name, input.bytes);
  return engine;
}

// The engine says of each file, and makes of it, what trellin-export run
// on that file alone says and writes, format by format: the same bytes
// under the same name, the same lines (each once over all formats), and
// a file exactly for the formats whose run succeeds.
TEST(ExportEngineTest, SaysAndMakesWhatTheProgramDoesForEveryFormat) {
  const std::vector<Input> files = inputs();
  const ExportEngine engine = engineOf(files);
  for (const Input& input : files) {
    const ExportEngine::Entry* entry = engine.find(input.name);
    ASSERT_NE(entry, nullptr) << input.name;
    std::set<std::string> programLines;
    std::vector<ExportFormat> programFormats;
    for (const FormatEntry& format : kExportFormats) {
      MemoryFileSystem disk;
      disk.addFile(input.name, input.bytes);
      std::vector<std::string> words = {"trellin-export", "--format", std::string(format.name)};
      words.insert(words.end(), kOptions.begin(), kOptions.end());
      words.push_back(input.name);
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      std::ostringstream out;
      std::ostringstream err;
      const int status =
          runExport(static_cast<int>(words.size()), argv.data(), "9.8.7", out, err, disk);
      for (const std::string& line : linesOf(err.str())) programLines.insert(line);
      const std::optional<ExportFile> made = engine.file(input.name, format.format);
      std::string output =
          input.name.substr(0, input.name.size() - 4) + "." + std::string(format.name);
      if (status == kExitSuccess) {
        programFormats.push_back(format.format);
        ASSERT_TRUE(made) << input.name << " " << format.name;
        EXPECT_EQ(made->name, output);
        EXPECT_EQ(made->bytes, disk.contentOf(output)) << input.name << " " << format.name;
      } else {
        EXPECT_FALSE(made) << input.name << " " << format.name;
      }
    }
    EXPECT_EQ(entry->formats, programFormats) << input.name;
    std::set<std::string> engineLines;
    for (const Problem& problem : entry->problems) {
      EXPECT_TRUE(engineLines.insert(problemLine(kExportName, problem)).second)
          << "said twice: " << problem.text;
    }
    EXPECT_EQ(engineLines, programLines) << input.name;
  }
}

TEST(ExportEngineTest, ListsInTimeOrderTheUnreadableLastAndKeepsANameOnce) {
  std::vector<Input> files = inputs();
  files.push_back({"another-broken.hrm", "not an exercise file"});
  files.push_back({"clean.hrm", "a second file of a name already given"});
  const ExportEngine engine = engineOf(files);
  std::vector<std::string> order;
  for (const ExportEngine::Entry* entry : engine.inTimeOrder()) order.push_back(entry->name);
  // 1995, then the sample's records 0, 4 and 3 of 2005 (in the order of
  // their starts), then 2099.
  EXPECT_EQ(order,
            (std::vector<std::string>{"old.hrm", "clean.hrm", "blank-end.hrm", "no-interval.hrm",
                                      "future.hrm", "another-broken.hrm", "broken.hrm"}));
  EXPECT_EQ(engine.find("clean.hrm")->bytes, exerciseFile(0));
  EXPECT_EQ(engine.exercises().size(), 5u);
  EXPECT_EQ(engine.find("missing.hrm"), nullptr);
  EXPECT_FALSE(engine.file("missing.hrm", ExportFormat::kTcx));
}

TEST(ExportOptionsAloneTest, ReadAsTheCommandLineReadsThem) {
  const Command fine = parseOptions({"--sport", "biking", "--time-zone", "Europe/Berlin"});
  EXPECT_EQ(fine.kind, CommandKind::kExport);
  EXPECT_EQ(fine.options.sport, Sport::kBiking);
  EXPECT_EQ(fine.options.timeZone, "Europe/Berlin");
  EXPECT_TRUE(fine.options.files.empty());
  EXPECT_EQ(parseOptions({}).kind, CommandKind::kExport);
  EXPECT_EQ(parseOptions({"--utc-offset", "+25:00"}).kind, CommandKind::kUsageError);
  const Command withFile = parseOptions({"--sport", "running", "a.hrm"});
  EXPECT_EQ(withFile.kind, CommandKind::kUsageError);
  EXPECT_EQ(withFile.error, "not an option: \"a.hrm\"");
}

// Each kind of the export's that the page can show hands over the values
// its sentence there is worded from, with what its line says.
TEST(ExportEngineTest, EachProblemThePageCanShowCarriesItsValues) {
  std::vector<Input> files = inputs();
  // Half past midnight of the year 1 at UTC+1: before the year 1 in UTC.
  files.push_back({"year-one.hrm", withLine(withLine(exerciseFile(5), "Date=", "Date=00010101"),
                                            "StartTime=", "StartTime=0:30:00")});
  const ExportEngine engine = engineOf(files);
  const struct {
    const char* name;
    std::vector<std::string> values;
  } cases[] = {
      {"old.hrm", {"earliestYear=1998", "latestYear=2126", "longestDays=49"}},
      {"future.hrm", {"startYear=2099"}},
      {"no-interval.hrm", {"samples=5"}},
      {"blank-end.hrm", {"line=" + std::to_string(linesOf(exerciseFile(4)).size() + 1)}},
      {"broken.hrm", {"line=3"}},
      {"year-one.hrm", {"earliestYear=1", "latestYear=9999"}},
  };
  for (const auto& c : cases) {
    const ExportEngine::Entry* entry = engine.find(c.name);
    ASSERT_NE(entry, nullptr) << c.name;
    ASSERT_EQ(entry->problems.size(), 1u) << c.name;
    EXPECT_TRUE(pageCanShow(entry->problems[0].kind)) << c.name;
    EXPECT_EQ(valuesOf(entry->problems[0]), c.values) << c.name << ": " << entry->problems[0].text;
    expectSentenceValues(entry->problems[0]);
  }
}

}  // namespace
}  // namespace trellin
