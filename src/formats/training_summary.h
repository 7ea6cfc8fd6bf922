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
#include "words/words.h"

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

// Each text below is in `language` (its catalog's history, date, duration
// and cldr sections); the English of each is shown.

// The summary in one line: "255 exercises, 1 March 2005 to 19 June 2006,
// 2,439 h 53 min in all"; one day is named once ("1 exercise, 5 March
// 2005, 45 min in all"); "no exercises" for none.
std::string summaryLine(const TrainingSummary& summary,
                        words::Language language = words::english());

// Appends "8 March 2005" (cldr.dateLong) of the day `days` from
// 1970-01-01, or "8 Mar 2005" (cldr.dateShort) when `shortMonth`.
void appendLongDate(std::string& out, std::int64_t days, bool shortMonth = false,
                    words::Language language = words::english());

// Appends the days of `summary`: "1 March 2005 to 19 June 2006" (date.span),
// one day once ("5 March 2005"), in appendLongDate's form; nothing for no
// exercise.
void appendDaySpan(std::string& out, const TrainingSummary& summary, bool shortMonth = false,
                   words::Language language = words::english());

// Appends the month `index` (a monthIndex) as "March 2005" (cldr.monthYear).
void appendMonthAndYear(std::string& out, std::int64_t index,
                        words::Language language = words::english());

// The name of month 1..12 standing alone, full or short (cldr
// monthsWideAlone, monthsShortAlone): "March", "Mar".
std::string_view monthName(int month, bool shortMonth = false,
                           words::Language language = words::english());

// The days.{year, month, day, weekday} of the day `days` from 1970-01-01,
// for a date pattern.
words::DateTimeParts dateParts(std::int64_t days);

// Appends a length of training in whole minutes, rounded half up: "2,439 h
// 53 min" (hours grouped as the language groups), "3 h" on the hour, "45
// min" under an hour, "0 min" for none (duration.*). 0 <= seconds <=
// kMaxTrainingSeconds.
void appendTrainingTime(std::string& out, std::int64_t seconds,
                        words::Language language = words::english());

}  // namespace trellin

#endif  // TRELLIN_FORMATS_TRAINING_SUMMARY_H_
