/*
 * Reduces a list of exercises to counts, day ranges and capped seconds, then turns those figures
 * into text in a chosen language. Days and months come from each exercise's local start by floor
 * division, and lengths pass through one clamp, so the whole-history and per-month sums follow the
 * same rules. The append functions add to the caller's string and build on one another, ending in
 * the one-line summary. Nothing is kept between calls.
 */
#include "formats/training_summary.h"

#include <algorithm>
#include <string_view>

#include "base/text_forms.h"
#include "exercise/utc_time.h"

namespace trellin {

using words::PhraseId;
using words::PhraseValue;

// The clamp also protects the sums below: two values of at most 2^52 add up to at most 2^53, so
// capping after each addition is early enough.
std::int64_t trainingSeconds(const Exercise& exercise) {
  return std::clamp<std::int64_t>(lastElapsedSeconds(exercise), 0, kMaxTrainingSeconds);
}

TrainingSummary summarizeTraining(std::span<const Exercise> exercises) {
  TrainingSummary summary;
  for (const Exercise& exercise : exercises) {
    // Rounds down, not toward zero, so a start one second before 1970-01-01 falls on day -1 rather
    // than day 0.
    const std::int64_t day = floorDiv(exercise.localStart, kSecondsPerDay);
    // The first exercise sets both days outright, since the default 0 is itself a real day and
    // would win the minimum over any later date. The count must therefore rise only after these
    // two lines.
    summary.firstDay = summary.exercises == 0 ? day : std::min(summary.firstDay, day);
    summary.lastDay = summary.exercises == 0 ? day : std::max(summary.lastDay, day);
    ++summary.exercises;
    summary.seconds = std::min(summary.seconds + trainingSeconds(exercise), kMaxTrainingSeconds);
  }
  return summary;
}

std::vector<MonthTotal> monthTotals(std::span<const Exercise> exercises) {
  std::vector<MonthTotal> months;
  for (const Exercise& e : exercises) {
    const CivilDate date = civilFromDays(floorDiv(e.localStart, kSecondsPerDay));
    months.push_back({monthIndex(date.year, date.month), 1, trainingSeconds(e)});
  }
  // Brings equal months side by side, so the loop below need only compare each entry with the last
  // one summed.
  std::sort(months.begin(), months.end(),
            [](const MonthTotal& a, const MonthTotal& b) { return a.month < b.month; });
  std::vector<MonthTotal> summed;
  for (const MonthTotal& month : months) {
    if (summed.empty() || summed.back().month != month.month) {
      summed.push_back(month);
    } else {
      ++summed.back().exercises;
      summed.back().seconds = std::min(summed.back().seconds + month.seconds, kMaxTrainingSeconds);
    }
  }
  return summed;
}

std::string_view monthName(int month, bool shortMonth, words::Language language) {
  return words::nameAt(language,
                       shortMonth ? words::NamesId::kCldrMonthsShortAlone
                                  : words::NamesId::kCldrMonthsWideAlone,
                       static_cast<std::size_t>(std::clamp(month, 1, 12) - 1));
}

// Weekdays count from Sunday as 0: day 0 gives 4, Thursday, and day -5 gives -1 + 7 = 6, Saturday.
words::DateTimeParts dateParts(std::int64_t days) {
  const CivilDate date = civilFromDays(days);
  words::DateTimeParts parts;
  parts.year = date.year;
  parts.month = static_cast<int>(date.month);
  parts.day = static_cast<int>(date.day);
  // 1970-01-01 was a Thursday.
  parts.weekday = static_cast<int>(days + 4 - floorDiv(days + 4, 7) * 7);
  return parts;
}

void appendLongDate(std::string& out, std::int64_t days, bool shortMonth,
                    words::Language language) {
  out += words::formatDate(language, shortMonth ? PhraseId::kCldrDateShort : PhraseId::kCldrDateLong,
                           dateParts(days));
}

void appendDaySpan(std::string& out, const TrainingSummary& summary, bool shortMonth,
                   words::Language language) {
  // Without this, the default days of an empty summary would read as 1 January 1970.
  if (summary.exercises == 0) return;
  std::string first;
  appendLongDate(first, summary.firstDay, shortMonth, language);
  if (summary.lastDay == summary.firstDay) {
    out += first;
    return;
  }
  std::string last;
  appendLongDate(last, summary.lastDay, shortMonth, language);
  out += words::say(language, PhraseId::kDateSpan,
                    {PhraseValue::of("from", std::move(first)), PhraseValue::of("to", std::move(last))});
}

void appendMonthAndYear(std::string& out, std::int64_t index, words::Language language) {
  const CivilDate first = firstDayOfMonth(index);
  out += words::formatDate(language, PhraseId::kCldrMonthYear,
                           dateParts(daysFromCivil(first)));
}

void appendTrainingTime(std::string& out, std::int64_t seconds, words::Language language) {
  // Rounds before splitting into hours, so 3599 s becomes 60 minutes and reads as 1 h, never as 60
  // min.
  const std::int64_t minutes = (seconds + 30) / 60;
  const std::int64_t hours = minutes / 60;
  if (hours == 0) {
    out += words::say(language, PhraseId::kDurationMinutes, {PhraseValue::count("minutes", minutes)});
  } else if (minutes % 60 == 0) {
    out += words::say(language, PhraseId::kDurationHours, {PhraseValue::count("hours", hours)});
  } else {
    out += words::say(language, PhraseId::kDurationHoursMinutes,
                      {PhraseValue::count("hours", hours), PhraseValue::count("minutes", minutes % 60)});
  }
}

std::string summaryLine(const TrainingSummary& summary, words::Language language) {
  if (summary.exercises == 0) return std::string(words::phrase(language, PhraseId::kHistoryNone));
  std::string span;
  appendDaySpan(span, summary, false, language);
  std::string time;
  appendTrainingTime(time, summary.seconds, language);
  return words::say(language, PhraseId::kHistorySummary,
                    {PhraseValue::count("exercises", summary.exercises),
                     PhraseValue::of("span", std::move(span)), PhraseValue::of("time", std::move(time))});
}

}  // namespace trellin
