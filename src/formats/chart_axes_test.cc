#include "formats/chart_axes.h"

#include <gtest/gtest.h>

#include "exercise/utc_time.h"

namespace trellin {
namespace {

// Clock seconds of 2005-03-05 at `hours`:`minutes`:`seconds`.
std::int64_t at(std::int64_t hours, std::int64_t minutes = 0, std::int64_t seconds = 0) {
  return daysFromCivil({2005, 3, 5}) * kSecondsPerDay + (hours * 60 + minutes) * 60 + seconds;
}

std::string label(std::int64_t clock, std::int64_t step) {
  std::string text;
  appendTickLabel(text, clock, step);
  return text;
}

// From a start at midnight each step is chosen at the duration where
// the one before would give an eleventh tick.
TEST(ChartAxesTest, TimeStepIsTheFirstWithAtMostTenTicks) {
  const struct {
    std::int64_t durationTenths;
    std::int64_t step;
    std::size_t ticks;
  } cases[] = {
      {0, 10, 1},         {50, 10, 1},
      {900, 10, 10},      {999, 10, 10},
      {1000, 15, 7},      {1350, 15, 10},
      {1500, 30, 6},      {2700, 30, 10},
      {3000, 60, 6},      {5400, 60, 10},
      {6000, 120, 6},     {10800, 120, 10},
      {12000, 300, 5},    {27000, 300, 10},
      {30000, 600, 6},    {54000, 600, 10},
      {60000, 900, 7},    {81000, 900, 10},
      {90000, 1800, 6},   {162000, 1800, 10},
      {180000, 3600, 6},  {288000, 3600, 9},  // 8 h
      {324000, 3600, 10}, {324010, 3600, 10},
      {360000, 7200, 6},  {648000, 7200, 10},      // 18 h
      {720000, 10800, 7}, {72 * 36000, 43200, 7},  // 3 days
  };
  for (const auto& c : cases) {
    const TimeAxis axis = timeAxis(at(0), c.durationTenths);
    EXPECT_EQ(axis.stepSeconds, c.step) << c.durationTenths;
    EXPECT_EQ(axis.ticks.size(), c.ticks) << c.durationTenths;
    EXPECT_EQ(axis.ticks.front(), at(0)) << c.durationTenths;
    for (std::size_t i = 1; i < axis.ticks.size(); ++i) {
      EXPECT_EQ(axis.ticks[i] - axis.ticks[i - 1], c.step) << c.durationTenths;
    }
  }
}

TEST(ChartAxesTest, TimeTicksFallOnTheClocksRoundTimes) {
  // The same 20 minutes have ten multiples of 2 min from 9:07:23, eleven
  // from 9:00.
  const TimeAxis offRound = timeAxis(at(9, 7, 23), 12000);
  EXPECT_EQ(offRound.stepSeconds, 120);
  EXPECT_EQ(offRound.ticks,
            (std::vector<std::int64_t>{at(9, 8), at(9, 10), at(9, 12), at(9, 14), at(9, 16),
                                       at(9, 18), at(9, 20), at(9, 22), at(9, 24), at(9, 26)}));
  EXPECT_EQ(timeAxis(at(9), 12000).stepSeconds, 300);
  // No multiple within: the start is the one tick.
  EXPECT_EQ(timeAxis(at(9, 7, 23), 50).ticks, std::vector<std::int64_t>{at(9, 7, 23)});
  EXPECT_EQ(timeAxis(at(9, 7, 23), 0).ticks, std::vector<std::int64_t>{at(9, 7, 23)});
  // Past midnight, and days for what lasts longer than 9 days.
  EXPECT_EQ(timeAxis(at(23, 50), 18000).ticks.back(), at(24, 20));
  const TimeAxis days = timeAxis(at(9), 30 * 864000);
  EXPECT_EQ(days.stepSeconds, 4 * kSecondsPerDay);
  EXPECT_LE(days.ticks.size(), 10u);
  EXPECT_EQ(timeAxis(at(9), 7 * 864000).stepSeconds, kSecondsPerDay);
}

TEST(ChartAxesTest, TickLabelsAreTheClockTime) {
  EXPECT_EQ(label(at(9), 600), "9:00");
  EXPECT_EQ(label(at(14, 5), 300), "14:05");
  EXPECT_EQ(label(at(9), 10), "9:00:00");
  EXPECT_EQ(label(at(9, 0, 10), 10), "9:00:10");
  EXPECT_EQ(label(at(9, 7, 23), 300), "9:07:23");  // a start off the step
  EXPECT_EQ(label(at(24, 15), 900), "0:15");
  EXPECT_EQ(label(at(24), 43200), "0:00");
  EXPECT_EQ(label(at(24), 2 * kSecondsPerDay), "03-06");
  EXPECT_EQ(label(at(-1), 3600), "23:00");  // the evening before
}

TEST(ChartAxesTest, HeartRateTicksAreRoundAndCoverTheReadings) {
  const struct {
    int lowest, highest;
    HeartRateAxis axis;
  } cases[] = {
      {40, 220, {25, 225, 25}},    // 20 would give ten ticks
      {100, 185, {100, 200, 20}},  // a usual exercise
      {60, 200, {60, 200, 20}},    // on multiples
      {120, 160, {120, 160, 5}},   // nine ticks of 5
      {120, 161, {120, 170, 10}},  // ten of 5: 10
      {1, 255, {0, 300, 50}},      // every reading there is
      {141, 153, {135, 155, 5}},   // widened to 20 bpm, below first
      {150, 150, {140, 160, 5}},   // one reading all along
      {143, 143, {130, 150, 5}},   // the same, off a multiple
      {90, 95, {80, 100, 5}},      // a few beats do not fill the height
      {1, 3, {0, 20, 5}},          // never under 0
  };
  for (const auto& c : cases) {
    const HeartRateAxis axis = heartRateAxis(c.lowest, c.highest);
    EXPECT_EQ(axis.low, c.axis.low) << c.lowest << ".." << c.highest;
    EXPECT_EQ(axis.high, c.axis.high) << c.lowest << ".." << c.highest;
    EXPECT_EQ(axis.step, c.axis.step) << c.lowest << ".." << c.highest;
    EXPECT_LE((axis.high - axis.low) / axis.step + 1, kMaxHeartRateTicks);
  }
  // Every range of readings that can occur.
  for (int lowest = 1; lowest <= 255; ++lowest) {
    for (int highest = lowest; highest <= 255; ++highest) {
      const HeartRateAxis axis = heartRateAxis(lowest, highest);
      ASSERT_TRUE(axis.low >= 0 && axis.low <= lowest && highest <= axis.high &&
                  axis.high - axis.low >= kMinHeartRateSpan && axis.low % axis.step == 0 &&
                  axis.high % axis.step == 0 &&
                  (axis.high - axis.low) / axis.step + 1 <= kMaxHeartRateTicks)
          << lowest << ".." << highest;
    }
  }
}

}  // namespace
}  // namespace trellin
