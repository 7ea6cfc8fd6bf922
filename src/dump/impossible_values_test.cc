#include "dump/impossible_values.h"

#include <gtest/gtest.h>

#include "dump/record_decoder.h"
#include "dump_builder.h"

namespace trellin {
namespace {

// Through the decoder, so that a field read from the wrong offset shows.
bool impossible(const RecordBuilder& builder) {
  ExerciseRecord record;
  decodeRecordBytes(builder.bytes(), record);
  return holdsImpossibleValues(record);
}

TEST(ImpossibleValuesTest, EachFieldIsJudgedAtItsBounds) {
  const struct {
    const char* field;
    int offset;
    int value;
    bool impossible;
  } cases[] = {
      {"month", offset::kMonth, 0, true},
      {"month", offset::kMonth, 1, false},
      {"month", offset::kMonth, 12, false},
      {"month", offset::kMonth, 13, true},
      {"day", offset::kDay, 0, true},
      {"day", offset::kDay, 1, false},
      {"day", offset::kDay, 31, false},
      {"day", offset::kDay, 32, true},
      {"hour", offset::kStartHour, 23, false},
      {"hour", offset::kStartHour, 24, true},
      {"minute", offset::kStartMinute, 59, false},
      {"minute", offset::kStartMinute, 60, true},
      {"second", offset::kStartSecond, 59, false},
      {"second", offset::kStartSecond, 60, true},
      {"second", offset::kStartSecond, 255, true},
  };
  ASSERT_FALSE(impossible(plausibleRecord()));
  for (const auto& c : cases) {
    RecordBuilder builder = plausibleRecord();
    builder.set(c.offset, c.value);
    EXPECT_EQ(impossible(builder), c.impossible) << c.field << " " << c.value;
  }
}

// What real dumps may hold and the converter takes as it comes: an hour of
// 12 that the flag makes 24, a lap's tenths of 10, counts above the tables.
TEST(ImpossibleValuesTest, TheHourFlagLapsAndCountsAreLeftOut) {
  RecordBuilder builder = plausibleRecord();
  builder.startTime(12, 0, 0).set(offset::kHourFlag, 128);
  builder.laps({{.lapFieldA = 200, .lapFieldB = 255, .hours = 99, .minutes = 99, .tenths = 10}});
  builder.set(offset::kLapCount, 255).set(offset::kSampleCount, 255);
  EXPECT_FALSE(impossible(builder));
}

}  // namespace
}  // namespace trellin
