/*
 * Checks list rows and their order on exercises built by hand, with expected values that can be
 * worked out from the inputs. One exercise has laps and readings, the other has neither and starts
 * long before 1970.
 */
#include "exercise/exercise_figures.h"

#include <gtest/gtest.h>

#include "exercise/utc_time.h"

namespace trellin {
namespace {

std::int64_t at(std::int64_t year, int month, int day, std::int64_t seconds) {
  return daysFromCivil({year, month, day}) * kSecondsPerDay + seconds;
}

TEST(ExerciseFiguresTest, TheRowOfAnExercise) {
  Exercise exercise;
  exercise.localStart = at(2005, 3, 8, 7 * 3600 + 5 * 60);
  exercise.interval = 5;
  exercise.samples = {0, 120, 131, 0};  // 20 s; readings of 120 and 131
  // The last sample, at 15 s, stands before the last split, so no tail lap joins the two. The
  // length is (3755 + 9) / 10 = 376 s, and the average leaves out the zeros: (251 + 1) / 2 = 126.
  exercise.laps = {{0, 150, 0}, {150, 3755, 0}};  // to 375.5 s: ends at 6:16
  const ExerciseFigures figures = exerciseFigures(exercise);
  EXPECT_EQ(figures.date, "2005-03-08");
  EXPECT_EQ(figures.month, "2005-03");
  EXPECT_EQ(figures.start, "7:05:00");
  EXPECT_EQ(figures.duration, "0:06:16");
  EXPECT_EQ(figures.laps, 2);
  EXPECT_EQ(figures.samples, 4);
  EXPECT_EQ(figures.averageHeartRate, 126);
  EXPECT_EQ(figures.lowestHeartRate, 120);
  EXPECT_EQ(figures.highestHeartRate, 131);

  // No laps, no readings, a year of three digits, over a day long: one lap
  // over the samples, the hours past 23.
  Exercise bare;
  bare.localStart = at(987, 12, 31, 23 * 3600 + 59 * 60 + 59);
  bare.interval = 60;
  // 1500 samples of 60 s make 90000 s, which must read as 25 hours and not wrap into a day.
  bare.samples.assign(25 * 60, 0);
  const ExerciseFigures plain = exerciseFigures(bare);
  EXPECT_EQ(plain.date, "0987-12-31");
  EXPECT_EQ(plain.month, "0987-12");
  EXPECT_EQ(plain.start, "23:59:59");
  EXPECT_EQ(plain.duration, "25:00:00");
  EXPECT_EQ(plain.laps, 1);
  EXPECT_EQ(plain.averageHeartRate, 0);
  EXPECT_EQ(plain.lowestHeartRate, 0);
  EXPECT_EQ(plain.highestHeartRate, 0);
}

TEST(ExerciseFiguresTest, TimeOrderIsByStartThenByName) {
  Exercise early;
  early.localStart = at(1999, 12, 31, 0);
  Exercise late;
  late.localStart = at(2000, 1, 1, 0);
  // The names sort the other way round from the starts, so this holds only if the start is
  // compared first.
  EXPECT_TRUE(startsBefore(early, "99123101.hrm", late, "00010101.hrm"));
  EXPECT_FALSE(startsBefore(late, "00010101.hrm", early, "99123101.hrm"));
  EXPECT_TRUE(startsBefore(early, "a.hrm", early, "b.hrm"));
  // Equal in both start and name, neither comes first, as a sort's strict ordering needs.
  EXPECT_FALSE(startsBefore(early, "a.hrm", early, "a.hrm"));
}

}  // namespace
}  // namespace trellin
