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
#include "memory_file_system.h"
#include "output/hrm_render.h"
#include "test_support.h"

namespace trellin {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh working directory of its own, since the writer
// writes to bare names.
class HrmWriterTest : public WorkspaceTest {
 protected:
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

  ExerciseRecord record_;
};

TEST_F(HrmWriterTest, AnEarlierFileIsReplacedWholly) {
  writeFile("01031401.hrm", std::string(50000, '~'));
  convert({RecordBuilder().date(3, 14)});
  const std::string written = readFile("01031401.hrm");
  EXPECT_TRUE(written.starts_with("[Params]\r\n"));
  EXPECT_TRUE(written.ends_with("\r\n[HRData]\r\n"));
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), exerciseFileLineCount(0, 0));
  EXPECT_EQ(written.find('~'), std::string::npos);
  EXPECT_EQ(fileNamesIn(dir()), std::vector<std::string>{"01031401.hrm"});
  EXPECT_EQ(errors_.str(), "");
}

// Whatever stands in the way of one file costs only its record: one line
// naming it, the obstacle as it was, no temporary file, and the dating has
// counted the record, so the next one of the same date still gets the next
// number (and, being on the reference date, the next year).
TEST_F(HrmWriterTest, AnObstacleAtANameCostsOnlyItsRecord) {
  enum Obstacle { kDirectory, kReadOnlyFile };
  const struct {
    const char* label;
    Obstacle obstacle;
  } cases[] = {{"directory", kDirectory}, {"read-only file", kReadOnlyFile}};
  for (const auto& c : cases) {
    ScopedTempDir scratch;
    ScopedWorkingDirectory inside(scratch.path());
    errors_.str("");
    if (c.obstacle == kDirectory) {
      fs::create_directory("01031401.hrm");
    } else {
      writeFile("01031401.hrm", "old content\r\n");
      fs::permissions("01031401.hrm",
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    convert({RecordBuilder().date(3, 14), RecordBuilder().date(3, 14)});

    const std::vector<std::string> problems = problemLines();
    ASSERT_EQ(problems.size(), 1u) << c.label << ": " << errors_.str();
    EXPECT_TRUE(problems[0].starts_with("trellin-convert: exercise file \"01031401.hrm\" "))
        << problems[0];
    if (c.obstacle == kDirectory) {
      EXPECT_TRUE(fs::is_directory("01031401.hrm")) << c.label;
    } else {
      // Said as the system says it, or, for a user the bits do not stop,
      // as the owner's mark; never called read-only when it is not.
      EXPECT_TRUE(problems[0].ends_with("is marked read-only; left unchanged") ||
                  problems[0].ends_with("cannot be replaced (Permission denied); left unchanged"))
          << problems[0];
      EXPECT_EQ(readFile("01031401.hrm"), "old content\r\n") << c.label;
    }
    EXPECT_TRUE(readFile("02031402.hrm").starts_with("[Params]\r\n")) << c.label;
    EXPECT_EQ(fileNamesIn(scratch.path()),
              (std::vector<std::string>{"01031401.hrm", "02031402.hrm"}))
        << c.label;
  }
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
    EXPECT_EQ(readFile("01031401.hrm"), expected) << "hourFlag " << c.hourFlag;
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
      {"01031401.hrm", true},        {"./01031401.hrm", true}, {"old/../01031401.hrm", true},
      {"OLD/../01031401.HRM", true},  // a case-blind file system would match
      {"old/01031401.hrm", false},
  };
  for (const auto& c : cases) {
    ScopedTempDir scratch;
    ScopedWorkingDirectory inside(scratch.path());
    errors_.str("");
    fs::create_directory("old");
    writeFile(c.dumpName, "dump bytes");
    const bool caseBlind = fs::exists("01031401.hrm");
    if (std::string(c.dumpName).starts_with("OLD") && !caseBlind) continue;
    convert({RecordBuilder().date(3, 14)}, 1, c.dumpName);

    EXPECT_EQ(readFile(c.dumpName), "dump bytes") << c.dumpName;
    EXPECT_EQ(problemLines().size(), c.blocked ? 1u : 0u) << c.dumpName << ": " << errors_.str();
    if (!c.blocked) {
      EXPECT_TRUE(readFile("01031401.hrm").starts_with("[Params]")) << c.dumpName;
    }
  }
}

#ifndef _WIN32
// The output folder is held open from the first record: when its name is
// moved and a link to another folder planted there, the later files still
// go into the folder that was opened, never through the link. POSIX only:
// Wine follows Unix links, and Windows keeps an open folder's name.
TEST_F(HrmWriterTest, FilesGoIntoTheFolderOpenedWhateverItsNameComesToMean) {
  fs::create_directory("out");
  fs::create_directory("elsewhere");
  ConverterConfig config;
  config.dumpFileName = "dump.bin";
  config.startYear = 1;
  WriterSettings settings;
  settings.folder = "out";
  HrmWriter writer(config, problems_);
  writer.useWriterSettings(settings);
  decodeRecordBytes(RecordBuilder().date(3, 14).bytes(), record_);
  writer.consume(record_);
  fs::rename("out", "moved");
  fs::create_directory_symlink("elsewhere", "out");
  decodeRecordBytes(RecordBuilder().date(3, 15).bytes(), record_);
  writer.consume(record_);

  EXPECT_EQ(fileNamesIn("moved"), (std::vector<std::string>{"01031401.hrm", "01031501.hrm"}));
  EXPECT_EQ(fileNamesIn("elsewhere"), std::vector<std::string>{});
  EXPECT_EQ(errors_.str(), "");
}
#endif

// The writer in memory: what the system is asked, and faults no real
// directory can be made to show without root.
class HrmWriterMemoryTest : public ::testing::Test {
 protected:
  void convert(int records, const WriterSettings& settings = {},
               const std::string& dumpFileName = "dump.bin") {
    ConverterConfig config;
    config.dumpFileName = dumpFileName;
    config.startYear = 1;
    config.restingHeartRate = 50;
    HrmWriter writer(config, problems_, files_);
    writer.useWriterSettings(settings);
    callsBeforeTheFirstRecord_ = files_.calls;
    for (int i = 0; i < records; ++i) {
      decodeRecordBytes(RecordBuilder().date(3, 14).bytes(), record_);
      writer.consume(record_);
    }
  }
  std::vector<std::string> problemLines() const { return linesOf(errors_.str()); }
  std::vector<std::string> exerciseFiles() const {
    std::vector<std::string> names;
    for (const std::string& name : files_.names()) {
      if (name.ends_with(".hrm")) names.push_back(name);
    }
    return names;
  }

  MemoryFileSystem files_;
  std::vector<std::string> callsBeforeTheFirstRecord_;
  std::ostringstream errors_;
  ProblemLines problems_{errors_, "trellin-convert"};
  ExerciseRecord record_;
};

// The folder is opened and the dump looked for at the first record only.
TEST_F(HrmWriterMemoryTest, NothingIsAskedOfTheSystemBeforeTheFirstRecord) {
  convert(0);
  EXPECT_EQ(callsBeforeTheFirstRecord_, std::vector<std::string>{});
  EXPECT_EQ(files_.calls, std::vector<std::string>{});
  convert(1);
  ASSERT_FALSE(files_.calls.empty());
  EXPECT_EQ(files_.calls.front(), "opendir .");
}

// A full disk costs the files that do not fit, each with the system's
// reason, and leaves no temporary file; the records after it still count.
TEST_F(HrmWriterMemoryTest, AFullDiskCostsOnlyTheFilesThatDoNotFit) {
  std::string one;
  ExerciseDating dating(1);
  decodeRecordBytes(RecordBuilder().date(3, 14).bytes(), record_);
  renderNextExerciseFile(record_, dating, 50, one);
  files_.diskSpace = one.size() + one.size() / 2;
  convert(3);
  EXPECT_EQ(exerciseFiles(), std::vector<std::string>{"01031401.hrm"});
  EXPECT_EQ(files_.names(), std::vector<std::string>{"01031401.hrm"});
  EXPECT_EQ(problemLines(),
            (std::vector<std::string>{
                "trellin-convert: exercise file \"02031402.hrm\" cannot be written (No space left "
                "on device)",
                "trellin-convert: exercise file \"03031403.hrm\" cannot be written (No space left "
                "on device)"}));
}

// The settings' folder gets the files; the dump standing in it under an
// exercise file's name is not replaced, and a folder that cannot be opened
// costs each record its file.
TEST_F(HrmWriterMemoryTest, FilesGoToTheSettingsFolderAndNeverOverTheDump) {
  files_.addDirectory("out");
  files_.addFile("out/01031401.hrm", "dump bytes");
  WriterSettings settings;
  settings.folder = "out";
  settings.newFileMode = 0640;
  convert(2, settings, "out/01031401.hrm");
  EXPECT_EQ(files_.contentOf("out/01031401.hrm"), "dump bytes");
  EXPECT_TRUE(files_.contentOf("out/02031402.hrm").starts_with("[Params]\r\n"));
  EXPECT_EQ(files_.find("out/02031402.hrm")->mode, 0640u);
  EXPECT_EQ(problemLines(), std::vector<std::string>{
                                "trellin-convert: exercise file \"01031401.hrm\" not written: it "
                                "would replace the dump file"});

  errors_.str("");
  settings.folder = "missing";
  convert(2, settings);
  EXPECT_EQ(
      problemLines(),
      (std::vector<std::string>{
          "trellin-convert: exercise file \"01031401.hrm\" cannot be created (No such file or "
          "directory)",
          "trellin-convert: exercise file \"02031402.hrm\" cannot be created (No such file or "
          "directory)"}));
}

}  // namespace
}  // namespace trellin
