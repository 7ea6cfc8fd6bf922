/*
 * Reduces a list of exercises to figures and puts those figures into English. summarizeTraining
 * and monthTotals each walk the list on their own, but both take the day from localStart and the
 * length from trainingSeconds, so their figures agree unless a cap is reached. The append
 * functions add to the end of the caller's string, and summaryLine joins them into one sentence.
 */
#include "formats/training_summary.h"

#include <algorithm>
#include <string_view>

#include "base/text_forms.h"
#include "exercise/utc_time.h"

namespace trellin {

namespace {

constexpr std::string_view kMonthNames[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};

// "2,439": the thousands apart, as a person reads a large count.
void appendGrouped(std::string& out, std::int64_t value) {
  std::string digits;
  appendDecimal(digits, value);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: in "2439" that is before the 4,
    // giving "2,439". The test on `i` keeps "999" from starting with a comma. A minus sign would
    // be counted as a digit, so the value must be 0 or more.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
}

}  // namespace

std::int64_t trainingSeconds(const Exercise& exercise) {
  return std::clamp<std::int64_t>(lastElapsedSeconds(exercise), 0, kMaxTrainingSeconds);
}

TrainingSummary summarizeTraining(std::span<const Exercise> exercises) {
  TrainingSummary summary;
  for (const Exercise& exercise : exercises) {
    const std::int64_t day = floorDiv(exercise.localStart, kSecondsPerDay);
    // `exercises` still holds the count before this one, so 0 marks the first exercise. Without
    // that case the initial 0 would win the minimum against every day after 1970. The increment
    // must therefore stay below these two lines.
    summary.firstDay = summary.exercises == 0 ? day : std::min(summary.firstDay, day);
    summary.lastDay = summary.exercises == 0 ? day : std::max(summary.lastDay, day);
    ++summary.exercises;
    // Capping after each addition keeps both terms at or below 2^52, so their sum cannot overflow.
    summary.seconds = std::min(summary.seconds + trainingSeconds(exercise), kMaxTrainingSeconds);
  }
  return summary;
}

// Makes one entry per exercise, sorts them by month and merges neighbours. Exercises of 3600 s and
// 1800 s in one December become a single entry of 2 exercises and 5400 s.
std::vector<MonthTotal> monthTotals(std::span<const Exercise> exercises) {
  std::vector<MonthTotal> months;
  for (const Exercise& e : exercises) {
    const CivilDate date = civilFromDays(floorDiv(e.localStart, kSecondsPerDay));
    months.push_back({monthIndex(date.year, date.month), 1, trainingSeconds(e)});
  }
  std::sort(months.begin(), months.end(),
            [](const MonthTotal& a, const MonthTotal& b) { return a.month < b.month; });
  std::vector<MonthTotal> summed;
  for (const MonthTotal& month : months) {
    // Comparing with the last entry alone is enough because equal months are adjacent after the
    // sort.
    if (summed.empty() || summed.back().month != month.month) {
      summed.push_back(month);
    } else {
      ++summed.back().exercises;
      summed.back().seconds = std::min(summed.back().seconds + month.seconds, kMaxTrainingSeconds);
    }
  }
  return summed;
}

std::string_view monthName(int month, bool shortMonth) {
  // The clamp keeps the index inside the table: 0 gives January and 13 gives December. The view
  // points into static text, so it stays valid after the call.
  const std::string_view name = kMonthNames[std::clamp(month, 1, 12) - 1];
  return shortMonth ? name.substr(0, 3) : name;
}

void appendLongDate(std::string& out, std::int64_t days, bool shortMonth) {
  const CivilDate date = civilFromDays(days);
  appendDecimal(out, date.day);
  out += ' ';
  out += monthName(date.month, shortMonth);
  out += ' ';
  if (date.year >= 0) {
    appendYear(out, date.year);
  } else {
    appendDecimal(out, date.year);
  }
}

void appendDaySpan(std::string& out, const TrainingSummary& summary, bool shortMonth) {
  // Without this, an empty summary would be written as the day 0, 1 January 1970.
  if (summary.exercises == 0) return;
  appendLongDate(out, summary.firstDay, shortMonth);
  if (summary.lastDay != summary.firstDay) {
    out += " to ";
    appendLongDate(out, summary.lastDay, shortMonth);
  }
}

void appendMonthAndYear(std::string& out, std::int64_t index) {
  const CivilDate first = firstDayOfMonth(index);
  out += monthName(first.month);
  out += ' ';
  appendDecimal(out, first.year);
}

void appendTrainingTime(std::string& out, std::int64_t seconds) {
  // Rounding comes before the split into hours, so 3599 s becomes 60 minutes and reads "1 h", not
  // "60 min".
  const std::int64_t minutes = (seconds + 30) / 60;
  const std::int64_t hours = minutes / 60;
  if (hours > 0) {
    appendGrouped(out, hours);
    out += " h";
    if (minutes % 60 == 0) return;
    out += ' ';
  }
  appendDecimal(out, minutes % 60);
  out += " min";
}

std::string summaryLine(const TrainingSummary& summary) {
  // An empty history has no days to name, so the sentence below would have a gap between its
  // commas.
  if (summary.exercises == 0) return "no exercises";
  std::string line;
  appendGrouped(line, summary.exercises);
  line += summary.exercises == 1 ? " exercise, " : " exercises, ";
  appendDaySpan(line, summary);
  line += ", ";
  appendTrainingTime(line, summary.seconds);
  line += " in all";
  return line;
}

}  // namespace trellin
