/*
 * Tests how an Exercise is laid out in time: its laps, the sample that holds at a moment, and its
 * end. Laps are in tenths of a second and the interval in seconds, with sample i at i * interval.
 * lapsForExport gives the laps the file has, plus a tail lap when samples go on past them, and
 * lapOfEachSample works on that list. An interval of 0 leaves samples without times, and several
 * tests fix the result for it.
 */
#include "exercise/exercise.h"

#include <gtest/gtest.h>

#include "exercise/utc_time.h"

namespace trellin {
namespace {

Exercise withLaps(std::vector<Lap> laps, std::size_t samples, std::int64_t interval) {
  Exercise exercise;
  exercise.interval = interval;
  // One value for all, as the lap tests look only at times; tests about readings put in their own
  // samples afterwards.
  exercise.samples.assign(samples, 120);
  exercise.laps = std::move(laps);
  return exercise;
}

TEST(ExerciseTest, PlacesEachSampleInTheLapWhoseSpanHoldsIt) {
  const struct {
    const char* label;
    Exercise exercise;
    // One index per sample into the list from lapsForExport, so the tail lap has an index too.
    std::vector<std::size_t> lapOf;
  } cases[] = {
      // Samples at 0, 30, 60, 90, 120 s; laps end at 60.0 s and 90.5 s, then
      // the tail lap.
      {"a sample on a split starts the next lap",
       withLaps({{0, 600}, {600, 905}}, 5, 30),
       {0, 0, 1, 1, 2}},
      {"a lap of 0 s holds no sample",
       withLaps({{0, 300}, {300, 300}, {300, 900}}, 4, 30),
       {0, 2, 2, 3}},
      {"samples after the last split go to the tail lap", withLaps({{0, 100}}, 3, 30), {0, 1, 1}},
      {"laps past the samples take no tail lap",
       withLaps({{0, 300}, {300, 3000}}, 3, 30),
       {0, 1, 1}},
      {"no laps: one lap over all samples", withLaps({}, 3, 60), {0, 0, 0}},
      {"interval 0 places nothing", withLaps({{0, 600}}, 3, 0), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lapOfEachSample(c.exercise, lapsForExport(c.exercise)), c.lapOf) << c.label;
  }
}

// Three samples at 30 s run to 900 tenths, but the time of the last one, 600, decides on a tail
// lap. With a split at 600 that sample is left over and a lap to 900 is added; with 601 it lies
// inside the lap, and the recording ends at 601.
TEST(ExerciseTest, TheLapsCoverTheRecording) {
  const struct {
    const char* label;
    Exercise exercise;
    std::vector<std::pair<std::int64_t, std::int64_t>> laps;
  } cases[] = {
      {"no laps: one lap over all samples", withLaps({}, 4, 30), {{0, 1200}}},
      {"no laps and no samples", withLaps({}, 0, 30), {{0, 0}}},
      {"no laps, interval 0", withLaps({}, 5, 0), {{0, 0}}},
      {"the last sample on the last split: a tail lap",
       withLaps({{0, 600}}, 3, 30),
       {{0, 600}, {600, 900}}},
      {"the last sample before the last split", withLaps({{0, 601}}, 3, 30), {{0, 601}}},
      {"interval 0 takes no tail lap", withLaps({{0, 600}}, 3, 0), {{0, 600}}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::int64_t, std::int64_t>> spans;
    for (const Lap& lap : lapsForExport(c.exercise))
      spans.emplace_back(lap.startTenths, lap.endTenths);
    EXPECT_EQ(spans, c.laps) << c.label;
    EXPECT_EQ(recordingEndTenths(c.exercise), c.laps.back().second) << c.label;
  }
  // The tail lap has no average; the file's own laps keep theirs.
  const std::vector<Lap> laps = lapsForExport(withLaps({{0, 600, 140}}, 3, 30));
  EXPECT_EQ(laps[0].averageHeartRate, 140);
  EXPECT_EQ(laps[1].averageHeartRate, 0);
}

TEST(ExerciseTest, AMomentReadsTheLatestSampleAtMostOneIntervalOld) {
  Exercise exercise = withLaps({}, 0, 30);
  exercise.samples = {100, 0, 110};  // at 0, 30 and 60 s
  const struct {
    std::int64_t tenths;
    // At 300 the sample of 0 counts, not the older 100. The last sample, at 600, still holds at
    // 900, exactly one interval later, but not at 901.
    int reading;
  } cases[] = {{0, 100}, {299, 100}, {300, 0}, {450, 0}, {600, 110}, {900, 110}, {901, 0}, {-1, 0}};
  for (const auto& c : cases) EXPECT_EQ(readingAt(exercise, c.tenths), c.reading) << c.tenths;
  exercise.interval = 0;
  EXPECT_EQ(readingAt(exercise, 0), 0);
}

TEST(ExerciseTest, ReadingsLeaveOutSamplesOfZeroAndSamplesWithoutTimes) {
  Exercise exercise = withLaps({}, 0, 30);
  exercise.samples = {0, 120, 0, 131, 255};
  const Readings readings = readingsOf(exercise);
  EXPECT_EQ(readings.count, 3);
  EXPECT_EQ(readings.lowest, 120);
  EXPECT_EQ(readings.highest, 255);
  EXPECT_EQ(readings.average, 169);  // 506 / 3 = 168.67, rounded half up

  exercise.samples = {120, 121};
  EXPECT_EQ(readingsOf(exercise).average, 121);  // 120.5 rounds up
  exercise.interval = 0;
  EXPECT_EQ(readingsOf(exercise).count, 0);
  EXPECT_EQ(readingsOf(exercise).average, 0);
}

TEST(ExerciseTest, LastElapsedSecondsIsTheEndOfTheRecording) {
  EXPECT_EQ(lastElapsedSeconds(withLaps({{0, 905}}, 2, 30)), 91);  // rounded up
  // The last sample is at 120 s and covers its interval, so the end is 5 * 30 = 150 s.
  EXPECT_EQ(lastElapsedSeconds(withLaps({{0, 100}}, 5, 30)), 150);
  EXPECT_EQ(lastElapsedSeconds(withLaps({}, 0, 30)), 0);
}

TEST(ExerciseTest, TimesMustStayWithinTheYearsXmlDatesHold) {
  const Exercise exercise = withLaps({{0, 905}}, 2, 30);  // 91 s
  EXPECT_TRUE(timesFitDates(exercise, kEarliestTime));
  EXPECT_FALSE(timesFitDates(exercise, kEarliestTime - 1));
  // Started here, the recording ends exactly on the latest time, which still fits; a start one
  // second later takes the end past it.
  EXPECT_TRUE(timesFitDates(exercise, kLatestTime - 91));
  EXPECT_FALSE(timesFitDates(exercise, kLatestTime - 90));
}

}  // namespace
}  // namespace trellin
