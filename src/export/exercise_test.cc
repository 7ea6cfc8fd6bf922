/*
 * Checks how laps and samples are placed in time, on small exercises built by withLaps. Lap times
 * are in tenths and intervals in seconds, so {0, 600} with interval 30 ends at the third sample.
 * The cases sit on the edges, where one tenth or one second changes the result.
 */
#include "export/exercise.h"

#include <gtest/gtest.h>

#include "export/utc_time.h"

namespace trellin {
namespace {

Exercise withLaps(std::vector<Lap> laps, std::size_t samples, std::int64_t interval) {
  Exercise exercise;
  exercise.interval = interval;
  // The rate is the same throughout, since these tests look at times and not at readings.
  exercise.samples.assign(samples, 120);
  exercise.laps = std::move(laps);
  return exercise;
}

TEST(ExerciseTest, PlacesEachSampleInTheLapWhoseSpanHoldsIt) {
  // In the lap of 0 s case, the sample at 30 s is at 300 tenths, where laps 0 and 1 both end, so
  // it passes both and lands in lap 2.
  const struct {
    const char* label;
    Exercise exercise;
    std::vector<std::size_t> lapOf;
  } cases[] = {
      // Samples at 0, 30, 60, 90, 120 s; laps end at 60.0 s and 90.5 s.
      {"a sample on a split starts the next lap",
       withLaps({{0, 600}, {600, 905}}, 5, 30),
       {0, 0, 1, 1, 1}},
      {"a lap of 0 s holds no sample",
       withLaps({{0, 300}, {300, 300}, {300, 900}}, 4, 30),
       {0, 2, 2, 2}},
      {"samples after the last split go to the last lap", withLaps({{0, 100}}, 3, 30), {0, 0, 0}},
      {"no laps: one lap over all samples", withLaps({}, 3, 60), {0, 0, 0}},
      {"interval 0 places nothing", withLaps({{0, 600}}, 3, 0), {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lapOfEachSample(c.exercise, lapsForExport(c.exercise)), c.lapOf) << c.label;
  }
}

TEST(ExerciseTest, AFileWithoutLapsGetsOneLapOverAllSamples) {
  const std::vector<Lap> laps = lapsForExport(withLaps({}, 4, 30));
  ASSERT_EQ(laps.size(), 1u);
  EXPECT_EQ(laps[0].startTenths, 0);
  // 4 samples * 30 s * 10.
  EXPECT_EQ(laps[0].endTenths, 1200);
  EXPECT_EQ(laps[0].averageHeartRate, 0);
  EXPECT_EQ(lapsForExport(withLaps({}, 0, 30))[0].endTenths, 0);
  EXPECT_EQ(lapsForExport(withLaps({}, 5, 0))[0].endTenths, 0);
}

TEST(ExerciseTest, LastElapsedSecondsIsTheLaterOfLapEndAndLastSample) {
  EXPECT_EQ(lastElapsedSeconds(withLaps({{0, 905}}, 2, 30)), 91);  // rounded up
  // The lap ends at 10 s, but the fifth sample is at 4 * 30 = 120 s.
  EXPECT_EQ(lastElapsedSeconds(withLaps({{0, 100}}, 5, 30)), 120);
  EXPECT_EQ(lastElapsedSeconds(withLaps({}, 0, 30)), 0);
}

TEST(ExerciseTest, TimesMustStayWithinTheYearsXmlDatesHold) {
  const Exercise exercise = withLaps({{0, 905}}, 2, 30);  // 91 s
  EXPECT_TRUE(timesFitDates(exercise, kEarliestTime));
  EXPECT_FALSE(timesFitDates(exercise, kEarliestTime - 1));
  // 91 s after this start is exactly the latest time; one second later no longer fits.
  EXPECT_TRUE(timesFitDates(exercise, kLatestTime - 91));
  EXPECT_FALSE(timesFitDates(exercise, kLatestTime - 90));
}

}  // namespace
}  // namespace trellin
