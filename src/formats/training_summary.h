// The figures of a whole history of exercises at a glance, and their words:
// how many, from which day to which, and how long in all. Pure: the
// exercises' own starts by the monitor's clock and their lengths
// (lastElapsedSeconds), nothing of a zone or of today.
#ifndef TRELLIN_FORMATS_TRAINING_SUMMARY_H_
#define TRELLIN_FORMATS_TRAINING_SUMMARY_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "exercise/exercise.h"

namespace trellin {

// Sums of training time stop here (about 142 million years), so that no
// list of damaged files can overflow them.
inline constexpr std::int64_t kMaxTrainingSeconds = std::int64_t{1} << 52;

// A length of training: lastElapsedSeconds of an exercise, 0 to
// kMaxTrainingSeconds.
std::int64_t trainingSeconds(const Exercise& exercise);

struct TrainingSummary {
  std::int64_t exercises = 0;
  // Days from 1970-01-01 of the earliest and the latest start; both 0 when
  // there is no exercise.
  std::int64_t firstDay = 0;
  std::int64_t lastDay = 0;
  // The sum of trainingSeconds, at most kMaxTrainingSeconds.
  std::int64_t seconds = 0;
};

// The figures of `exercises`, in any order.
TrainingSummary summarizeTraining(std::span<const Exercise> exercises);

// One calendar month of a history, by the monitor's clock.
struct MonthTotal {
  std::int64_t month = 0;  // monthIndex
  std::int64_t exercises = 0;
  std::int64_t seconds = 0;  // the sum of trainingSeconds, at most kMaxTrainingSeconds
};

// Every month that holds the start of one of `exercises` (in any order),
// earliest first.
std::vector<MonthTotal> monthTotals(std::span<const Exercise> exercises);

// The summary in one line: "255 exercises, 1 March 2005 to 19 June 2006,
// 2,439 h 53 min in all"; one day is named once ("1 exercise, 5 March
// 2005, 45 min in all"); "no exercises" for none.
std::string summaryLine(const TrainingSummary& summary);

// Appends "D Month YYYY" (the month's English name; the year of four digits
// at least) of the day `days` from 1970-01-01, or "D Mon YYYY" with the
// month's first three letters when `shortMonth`.
void appendLongDate(std::string& out, std::int64_t days, bool shortMonth = false);

// Appends the days of `summary`: "1 March 2005 to 19 June 2006", one day
// once ("5 March 2005"), in appendLongDate's form; nothing for no exercise.
void appendDaySpan(std::string& out, const TrainingSummary& summary, bool shortMonth = false);

// Appends the month `index` (a monthIndex) as "March 2005".
void appendMonthAndYear(std::string& out, std::int64_t index);

// The English name of month 1..12, or its first three letters.
std::string_view monthName(int month, bool shortMonth = false);

// Appends a length of training in whole minutes, rounded half up: "2,439 h
// 53 min" (hours grouped by thousands), "3 h" on the hour, "45 min" under
// an hour, "0 min" for none. 0 <= seconds <= kMaxTrainingSeconds.
void appendTrainingTime(std::string& out, std::int64_t seconds);

}  // namespace trellin

#endif  // TRELLIN_FORMATS_TRAINING_SUMMARY_H_
