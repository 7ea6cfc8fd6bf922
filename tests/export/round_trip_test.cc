// The export reader against the converter's own renderer: records rendered
// as exercise files and read back must give the record's start, interval,
// samples and laps, so the reader cannot drift from what the converter
// writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dump/record_decoder.h"
#include "dump_builder.h"
#include "exercise/exercise_reader.h"
#include "exercise/utc_time.h"
#include "output/exercise_dating.h"
#include "output/hrm_render.h"

namespace trellin {
namespace {

struct Rendered {
  ExerciseRecord record;  // as the writer left it: samples reversed, hour flag applied
  std::int64_t year = 0;
  std::string text;
};

// A year from 5 to 94 gives dates from 1980 to 2079.
Rendered render(const RecordBuilder& builder, int startYear) {
  Rendered rendered;
  decodeRecordBytes(builder.bytes(), rendered.record);
  ExerciseDating dating(startYear);
  renderNextExerciseFile(rendered.record, dating, 52, rendered.text);
  rendered.year = 100 * centuryOf(dating.currentYear()) + dating.currentYear();
  return rendered;
}

// The same file with its [IntTimes] entries in the other order (earliest
// first), as other writers of the layout keep them.
std::string withEntriesReversed(const std::string& text, int lapCount) {
  const std::size_t first = text.find("[IntTimes]\r\n") + 12;
  std::vector<std::string> entries;
  std::size_t at = first;
  for (int i = 0; i < lapCount; ++i) {
    std::size_t end = at;
    for (int line = 0; line < 3; ++line) end = text.find("\r\n", end) + 2;
    entries.push_back(text.substr(at, end - at));
    at = end;
  }
  std::reverse(entries.begin(), entries.end());
  std::string joined;
  for (const std::string& entry : entries) joined += entry;
  return text.substr(0, first) + joined + text.substr(at);
}

void expectSameExercise(const Rendered& rendered, const Exercise& exercise,
                        const std::string& label) {
  const ExerciseRecord& record = rendered.record;
  const CivilDate date{rendered.year, record.month, record.day};
  EXPECT_EQ(exercise.localStart, daysFromCivil(date) * 86400 + record.startHour * 3600 +
                                     record.startMinute * 60 + record.startSecond)
      << label;
  EXPECT_EQ(exercise.interval, intervalSeconds(record.intervalCode)) << label;
  const std::vector<int> samples(record.samples.begin(),
                                 record.samples.begin() + record.sampleCount);
  EXPECT_EQ(exercise.samples, samples) << label;
  ASSERT_EQ(exercise.laps.size(), static_cast<std::size_t>(record.lapCount)) << label;
  std::int64_t start = 0;
  for (int j = 0; j < record.lapCount; ++j) {
    const LapEntry& entry = record.laps[static_cast<std::size_t>(j)];
    const std::int64_t split =
        ((entry.hours() * 60 + entry.minutes()) * 60 + entry.seconds()) * 10 + entry.tenths();
    const Lap& lap = exercise.laps[static_cast<std::size_t>(j)];
    EXPECT_EQ(lap.startTenths, start) << label << " lap " << j;
    EXPECT_EQ(lap.endTenths, split) << label << " lap " << j;
    EXPECT_EQ(lap.averageHeartRate, entry.lapFieldB()) << label << " lap " << j;
    start = split;
  }
}

TEST(ExportRoundTripTest, ReadsBackWhatTheConverterWrites) {
  for (int index = 0; index < 40; ++index) {
    for (const int lapCount : {0, 1, kLapRows}) {
      for (const int sampleCount : {0, 1, kSampleSlots}) {
        RecordBuilder builder = sampleRecord(index, lapCount, sampleCount);
        // Hours 0 to 9, and 12 with the hour flag (24:MM:SS) now and then.
        const bool flagged = index % 7 == 3;
        builder.set(offset::kHourFlag, flagged ? 128 : 0);
        builder.set(offset::kStartHour, flagged ? 12 : index % 10);
        // Interval codes 0..4 and 5, which names no interval.
        builder.set(offset::kIntervalCode, index % 6);
        // Tenths of 10 or more in some laps, still rising.
        if (lapCount > 0 && index % 4 == 1) {
          builder.lapByte(lapCount, lapCount - 1, lapbyte::kTenths, 10 + index);
          builder.lapByte(lapCount, lapCount - 1, lapbyte::kHours, 200);
        }
        const Rendered rendered = render(builder, 5 + index % 90);
        const std::string label = "record " + std::to_string(index) + ", " +
                                  std::to_string(lapCount) + " laps, " +
                                  std::to_string(sampleCount) + " samples";
        for (const bool reversed : {false, true}) {
          const std::string text =
              reversed ? withEntriesReversed(rendered.text, lapCount) : rendered.text;
          const ReadResult result = readExercise(text);
          ASSERT_TRUE(result.exercise)
              << label << ": line " << result.problem.line << ": " << result.problem.message;
          EXPECT_TRUE(result.warnings.empty()) << label;
          expectSameExercise(rendered, *result.exercise, label + (reversed ? ", reversed" : ""));
        }
      }
    }
  }
}

}  // namespace
}  // namespace trellin
