#include "output/hrm_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "output/exercise_file.h"
#include "output/hrm_render.h"
#include "test_support.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh working directory of its own, since the writer
// writes to bare names.
class HrmWriterTest : public ::testing::Test {
 protected:
  static void write(const std::string& name, const std::string& bytes) { writeFile(name, bytes); }
  static std::string read(const std::string& name) { return readFile(name); }
  std::vector<std::string> namesHere() const { return fileNamesIn(directory_.path()); }
  std::vector<std::string> problemLines() const { return linesOf(errors_.str()); }

  // Decodes each record into the one ExerciseRecord and hands it to a
  // writer, as the run does.
  void convert(const std::vector<RecordBuilder>& records, std::int32_t startYear = 1,
               const std::string& dumpFileName = "dump.bin") {
    ConverterConfig config;
    config.dumpFileName = dumpFileName;
    config.startYear = startYear;
    config.restingHeartRate = 50;
    HrmWriter writer(config, problems_);
    for (const RecordBuilder& builder : records) {
      decodeRecordBytes(builder.bytes(), record_);
      writer.consume(record_);
    }
  }

  ScopedTempDir directory_;
  ScopedWorkingDirectory inside_{directory_.path()};
  std::ostringstream errors_;
  ProblemReporter problems_{errors_};
  ExerciseRecord record_;
};

TEST_F(HrmWriterTest, AnEarlierFileIsReplacedWhollyAlsoByShorterContent) {
  write("01031401.hrm", std::string(5000, 'x') + "\r\n");
  // A longer temporary file, as an interrupted run may leave, changes nothing.
  write(temporaryNameFor("01031401.hrm"), std::string(6000, 'z'));
  const std::string content = "[Params]\r\n\r\n[HRData]\r\n";
  EXPECT_EQ(writeExerciseFile("01031401.hrm", content), std::nullopt);
  EXPECT_EQ(read("01031401.hrm"), content);
  EXPECT_EQ(namesHere(), std::vector<std::string>{"01031401.hrm"});

  // And through the writer: a record without laps or samples, 51 lines.
  write("01031401.hrm", std::string(50000, '~'));
  convert({RecordBuilder().date(3, 14)});
  const std::string written = read("01031401.hrm");
  EXPECT_TRUE(written.starts_with("[Params]\r\n"));
  EXPECT_TRUE(written.ends_with("\r\n[HRData]\r\n"));
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 51);
  EXPECT_EQ(written.find('~'), std::string::npos);
  EXPECT_EQ(namesHere(), std::vector<std::string>{"01031401.hrm"});
  EXPECT_EQ(errors_.str(), "");
}

// The dating counts a record whose file fails, so the next one of the same
// date still gets the next number (and, being on the reference date, the
// next year).
TEST_F(HrmWriterTest, ANameTakenByADirectoryCostsOnlyItsRecord) {
  fs::create_directory("01031401.hrm");
  convert({RecordBuilder().date(3, 14), RecordBuilder().date(3, 14)});

  const std::vector<std::string> problems = problemLines();
  ASSERT_EQ(problems.size(), 1u) << errors_.str();
  EXPECT_NE(problems[0].find("01031401.hrm"), std::string::npos) << problems[0];
  EXPECT_TRUE(fs::is_directory("01031401.hrm"));
  EXPECT_FALSE(fs::exists(temporaryNameFor("01031401.hrm")));
  EXPECT_TRUE(read("02031402.hrm").starts_with("[Params]\r\n"));
  EXPECT_EQ(namesHere(), (std::vector<std::string>{"01031401.hrm", "02031402.hrm"}));
}

// A directory at the temporary name is not the writer's to remove: the
// record is reported and the directory stays.
TEST_F(HrmWriterTest, ADirectoryAtTheTemporaryNameIsLeftAlone) {
  fs::create_directory(temporaryNameFor("01031401.hrm"));
  convert({RecordBuilder().date(3, 14), RecordBuilder().date(3, 15)});

  const std::vector<std::string> problems = problemLines();
  ASSERT_EQ(problems.size(), 1u) << errors_.str();
  EXPECT_NE(problems[0].find("01031401.hrm"), std::string::npos) << problems[0];
  EXPECT_TRUE(fs::is_directory(temporaryNameFor("01031401.hrm")));
  EXPECT_FALSE(fs::exists("01031401.hrm"));
  EXPECT_TRUE(read("01031501.hrm").starts_with("[Params]\r\n"));
}

// The writer checks the owner-write bit itself, so this holds also for a
// user whose writes the bits do not stop.
TEST_F(HrmWriterTest, AReadOnlyFileKeepsItsContent) {
  write("01031401.hrm", "old content\r\n");
  fs::permissions("01031401.hrm",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  convert({RecordBuilder().date(3, 14), RecordBuilder().date(3, 15)});

  const std::vector<std::string> problems = problemLines();
  ASSERT_EQ(problems.size(), 1u) << errors_.str();
  EXPECT_NE(problems[0].find("01031401.hrm"), std::string::npos) << problems[0];
  EXPECT_EQ(read("01031401.hrm"), "old content\r\n");
  EXPECT_FALSE(fs::exists(temporaryNameFor("01031401.hrm")));
  EXPECT_TRUE(read("01031501.hrm").starts_with("[Params]\r\n"));
  EXPECT_EQ(namesHere(), (std::vector<std::string>{"01031401.hrm", "01031501.hrm"}));
}

TEST_F(HrmWriterTest, ConsumeChangesTheRecordInPlaceAndWritesWhatItRenders) {
  const struct {
    int hourFlag;
    int expectedHour;
  } cases[] = {{128, 17}, {129, 5}, {0, 5}};
  for (const auto& c : cases) {
    RecordBuilder builder;
    builder.date(3, 14).set(offset::kHourFlag, c.hourFlag).startTime(5, 7, 0);
    builder.set(offset::kSampleCount, 3).laps({{.lapFieldA = 120, .minutes = 4}});
    for (int i = 0; i < kSampleSlots; ++i) builder.sample(i, 100 + i);
    fs::remove("01031401.hrm");
    convert({builder});

    EXPECT_EQ(record_.startHour, c.expectedHour) << "hourFlag " << c.hourFlag;
    for (int k = 0; k < kSampleSlots; ++k) {
      EXPECT_EQ(record_.samples[static_cast<std::size_t>(k)], 100 + kSampleSlots - 1 - k)
          << "hourFlag " << c.hourFlag << ", slot " << k;
    }
    // The file is the rendering of the record as consume left it, with the
    // date text and the resting heart rate of the run.
    std::string expected;
    renderExerciseFile(record_, "20010314", 50, expected);
    EXPECT_EQ(read("01031401.hrm"), expected) << "hourFlag " << c.hourFlag;
  }
  EXPECT_EQ(errors_.str(), "");
}

// A dump named like an exercise file is read, never written over or
// removed; a dump elsewhere under the same name is no obstacle.
TEST_F(HrmWriterTest, TheDumpIsNeverReplaced) {
  const struct {
    const char* dumpName;
    bool blocked;
  } cases[] = {
      {"01031401.hrm", true},
      {"./01031401.hrm", true},
      {"01031401.hrm.tmp", true},
      {"old/01031401.hrm", false},
  };
  for (const auto& c : cases) {
    errors_.str("");
    for (const auto& entry : fs::directory_iterator(directory_.path()))
      fs::remove_all(entry.path());
    fs::create_directory("old");
    write(c.dumpName, "dump bytes");
    convert({RecordBuilder().date(3, 14)}, 1, c.dumpName);

    EXPECT_EQ(read(c.dumpName), "dump bytes") << c.dumpName;
    EXPECT_EQ(problemLines().size(), c.blocked ? 1u : 0u) << c.dumpName << ": " << errors_.str();
    if (!c.blocked) {
      EXPECT_TRUE(read("01031401.hrm").starts_with("[Params]")) << c.dumpName;
    }
  }
}

}  // namespace
}  // namespace trellin
