#include "formats/csv_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "exercise/utc_time.h"
#include "repository_files.h"

namespace trellin {
namespace {

// 2005-02-28T23:30:00Z.
const std::int64_t kStart = daysFromCivil({2005, 2, 28}) * 86400 + 23 * 3600 + 30 * 60;

// The last sample stands after the last split, so it is in the tail lap.
TEST(CsvWriterTest, OneRowPerSampleWithItsLap) {
  Exercise exercise;
  exercise.interval = 240;
  exercise.samples = {141, 0, 153, 160};
  exercise.laps = {{0, 4800, 150}, {4800, 5000, 0}};
  EXPECT_EQ(renderCsv(exercise, kStart), std::string(kCsvHeader) +
                                             "\r\n"
                                             "2005-02-28T23:30:00Z,0,141,1\r\n"
                                             "2005-02-28T23:34:00Z,240,,1\r\n"
                                             "2005-02-28T23:38:00Z,480,153,2\r\n"
                                             "2005-02-28T23:42:00Z,720,160,3\r\n");
}

TEST(CsvWriterTest, HeaderOnlyWhenNoSampleHasATime) {
  Exercise exercise;
  exercise.samples = {141, 150};
  EXPECT_EQ(renderCsv(exercise, kStart), std::string(kCsvHeader) + "\r\n");
  exercise.interval = 30;
  exercise.samples.clear();
  EXPECT_EQ(renderCsv(exercise, kStart), std::string(kCsvHeader) + "\r\n");
}

// Files already written and the scripts that read them depend on these
// columns: a change here is a change of the format.
TEST(CsvWriterTest, TheHeaderIsTheDocumentedOne) {
  EXPECT_EQ(kCsvHeader, "time_utc,elapsed_s,heart_rate,lap");
  EXPECT_TRUE(mentions(repositoryFile("README.md"), kCsvHeader));
  EXPECT_TRUE(mentions(repositoryFile("man/trellin-export.1"), kCsvHeader));
}

}  // namespace
}  // namespace trellin
