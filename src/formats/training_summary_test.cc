#include "formats/training_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exercise/utc_time.h"

namespace trellin {
namespace {

// An exercise that starts at `hour` on the day and lasts `seconds`, its
// length given by one lap as a file without samples has it.
Exercise exerciseAt(CivilDate day, std::int64_t hour, std::int64_t seconds) {
  Exercise exercise;
  exercise.localStart = daysFromCivil(day) * kSecondsPerDay + hour * 3600;
  exercise.laps = {{0, seconds * 10, 0}};
  return exercise;
}

TEST(TrainingSummaryTest, TheLineNamesTheCountTheSpanAndTheTimeInAll) {
  // 2,439 h 53 min over 255 exercises, the latest first.
  std::vector<Exercise> history;
  for (int i = 0; i < 254; ++i) history.push_back(exerciseAt({2006, 6, 19}, 7, 9 * 3600));
  history.push_back(exerciseAt({2005, 3, 1}, 23, 2439 * 3600 + 53 * 60 - 254 * 9 * 3600));
  const struct {
    const char* label;
    std::vector<Exercise> exercises;
    const char* line;
  } cases[] = {
      {"none", {}, "no exercises"},
      {"one", {exerciseAt({2005, 3, 5}, 9, 45 * 60)}, "1 exercise, 5 March 2005, 45 min in all"},
      {"two on one day",
       {exerciseAt({2005, 3, 5}, 9, 3600), exerciseAt({2005, 3, 5}, 18, 7200 + 29)},
       "2 exercises, 5 March 2005, 3 h in all"},
      {"a history", history, "255 exercises, 1 March 2005 to 19 June 2006, 2,439 h 53 min in all"},
      {"years apart",
       {exerciseAt({2015, 12, 31}, 23, 60), exerciseAt({1999, 1, 1}, 0, 30)},
       "2 exercises, 1 January 1999 to 31 December 2015, 2 min in all"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(summaryLine(summarizeTraining(c.exercises)), c.line) << c.label;
  }  // In another language: its plural forms, dates, grouping and words.
  const words::Language* polish = words::languageNamed("pl-x-test");
  ASSERT_NE(polish, nullptr);
  EXPECT_EQ(summaryLine(summarizeTraining(history), *polish),
            "255 treningów, 1 marca 2005 – 19 czerwca 2006, łącznie 2439 godz. 53 min");
  EXPECT_EQ(summaryLine(summarizeTraining(cases[2].exercises), *polish),
            "2 treningi, 5 marca 2005, łącznie 3 h");
  std::string month;
  appendMonthAndYear(month, 2005 * 12 + 2, *polish);
  EXPECT_EQ(month, "marzec 2005");
}

TEST(TrainingSummaryTest, TheFiguresComeFromTheStartsByTheMonitorsClock) {
  // A start at 23:59:59 is that day's, one at midnight the next day's; the
  // length is lastElapsedSeconds: samples to 2:30 beyond a split at 1:00.
  Exercise samples;
  samples.localStart = daysFromCivil({2005, 3, 1}) * kSecondsPerDay + kSecondsPerDay - 1;
  samples.interval = 30;
  samples.samples = std::vector<int>(5, 120);
  samples.laps = {{0, 600, 0}};
  const Exercise midnight = exerciseAt({2005, 3, 2}, 0, 0);
  const std::vector<Exercise> both = {midnight, samples};
  const TrainingSummary summary = summarizeTraining(both);
  EXPECT_EQ(summary.exercises, 2);
  EXPECT_EQ(summary.firstDay, daysFromCivil({2005, 3, 1}));
  EXPECT_EQ(summary.lastDay, daysFromCivil({2005, 3, 2}));
  EXPECT_EQ(summary.seconds, 150);
  // Lengths no file can truly have add up to the cap, never past it.
  const Exercise endless = exerciseAt({2005, 3, 1}, 0, kMaxTrainingSeconds - 1);
  EXPECT_EQ(trainingSeconds(endless), kMaxTrainingSeconds - 1);
  EXPECT_EQ(trainingSeconds(exerciseAt({2005, 3, 1}, 0, kMaxTrainingSeconds * 4)),
            kMaxTrainingSeconds);
  const std::vector<Exercise> many(3, endless);
  EXPECT_EQ(summarizeTraining(many).seconds, kMaxTrainingSeconds);
}

TEST(TrainingSummaryTest, MonthsAreSummedByTheMonitorsCalendarEarliestFirst) {
  // Out of order, across a year's end; late on a month's last day is still that month.
  const std::vector<Exercise> history = {
      exerciseAt({2006, 1, 1}, 0, 600),
      exerciseAt({2005, 12, 31}, 23, 3600),
      exerciseAt({2005, 12, 1}, 7, 1800),
      exerciseAt({2005, 3, 9}, 6, 60),
  };
  const std::vector<MonthTotal> months = monthTotals(history);
  ASSERT_EQ(months.size(), 3u);
  EXPECT_EQ(months[0].month, 2005 * 12 + 2);
  EXPECT_EQ(months[0].exercises, 1);
  EXPECT_EQ(months[1].month, 2005 * 12 + 11);
  EXPECT_EQ(months[1].exercises, 2);
  EXPECT_EQ(months[1].seconds, 5400);
  EXPECT_EQ(months[2].month, 2006 * 12);
  EXPECT_EQ(months[2].seconds, 600);
  EXPECT_TRUE(monthTotals({}).empty());
}

TEST(TrainingSummaryTest, TimesAndDatesAsAPersonReadsThem) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } times[] = {
      {0, "0 min"},
      {29, "0 min"},
      {30, "1 min"},
      {3599, "1 h"},
      {3600, "1 h"},
      {3630, "1 h 1 min"},
      {999 * 3600, "999 h"},
      {1000 * 3600 + 60, "1,000 h 1 min"},
      {kMaxTrainingSeconds, "1,250,999,896,491 h 48 min"},
  };
  for (const auto& t : times) {
    std::string text;
    appendTrainingTime(text, t.seconds);
    EXPECT_EQ(text, t.text) << t.seconds;
  }
  const struct {
    CivilDate date;
    bool shortMonth;
    const char* text;
  } dates[] = {
      {{2005, 3, 1}, false, "1 March 2005"},
      {{2006, 9, 30}, true, "30 Sep 2006"},
      {{1, 1, 1}, false, "1 January 0001"},
      {{9999, 12, 31}, true, "31 Dec 9999"},
  };
  for (const auto& d : dates) {
    std::string text;
    appendLongDate(text, daysFromCivil(d.date), d.shortMonth);
    EXPECT_EQ(text, d.text);
  }
}

}  // namespace
}  // namespace trellin
