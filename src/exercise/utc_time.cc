/*
 * Turns day and second counts into calendar dates and text, and reads UTC offsets back from text.
 * The count of days from 1970-01-01 links the parts: the writers cut a time into days and a rest
 * with floorDiv, and civilFromDays supplies the year, month and day they print. The append
 * functions only add to the caller's string, so longer forms are built by calling shorter ones in
 * order.
 */
#include "exercise/utc_time.h"

#include <utility>

#include "base/text_forms.h"

namespace trellin {

void appendYear(std::string& out, std::int64_t year) {
  // One zero for each power of ten the year falls short of: 987 gets one, 5 gets three. Stopping
  // above 1 leaves year 0 its own digit, "0000".
  for (std::int64_t below = 1000; below > 1 && year < below; below /= 10) out += '0';
  appendDecimal(out, year);
}

bool isLeapYear(std::int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(std::int64_t year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// The well-known days-from-civil arithmetic: years counted from March, so
// that the leap day ends a year, in 400-year eras of 146097 days.
std::int64_t daysFromCivil(const CivilDate& date) {
  const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = floorDiv(y, 400);
  const std::int64_t yearOfEra = y - era * 400;
  const std::int64_t monthFromMarch = date.month > 2 ? date.month - 3 : date.month + 9;
  // The fraction is the number of days before the month, counted from March: 0 for March, 31 for
  // April, 61 for May.
  const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // For 1970-01-01, era is 4 and dayOfEra 135080; 4 * 146097 + 135080 is 719468, so the result is
  // 0.
  return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(std::int64_t days) {
  const std::int64_t z = days + 719468;
  const std::int64_t era = floorDiv(z, 146097);
  const std::int64_t dayOfEra = z - era * 146097;
  // Takes the leap days out before dividing by 365. The last term counts only on an era's final
  // day: 146096 - 100 + 4 - 1 is 145999, year 399, where 146000 would give 400.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  CivilDate date;
  date.day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  date.month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  date.year = yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0);
  return date;
}

std::string dateText(std::int64_t seconds) {
  std::string text;
  appendDate(text, floorDiv(seconds, kSecondsPerDay));
  return text;
}

void appendDate(std::string& out, std::int64_t days) {
  const CivilDate date = civilFromDays(days);
  appendYear(out, date.year);
  out += '-';
  appendTwoDigit(out, date.month);
  out += '-';
  appendTwoDigit(out, date.day);
}

void appendMonthKey(std::string& out, std::int64_t index) {
  const CivilDate first = firstDayOfMonth(index);
  appendYear(out, first.year);
  out += '-';
  appendTwoDigit(out, first.month);
}

void appendUtcTime(std::string& out, std::int64_t tenths) {
  // Flooring keeps the tenth within 0 to 9 before 1970 too: -1 splits into second -1 and tenth 9,
  // then day -1 and 86399 seconds, 23:59:59.9.
  const std::int64_t seconds = floorDiv(tenths, 10);
  const std::int64_t days = floorDiv(seconds, kSecondsPerDay);
  const std::int64_t inDay = seconds - days * kSecondsPerDay;
  appendDate(out, days);
  out += 'T';
  appendTwoDigit(out, inDay / 3600);
  out += ':';
  appendTwoDigit(out, inDay / 60 % 60);
  out += ':';
  appendTwoDigit(out, inDay % 60);
  if (const std::int64_t tenth = tenths - seconds * 10; tenth != 0) {
    out += '.';
    appendDecimal(out, tenth);
  }
  out += 'Z';
}

void appendHoursMinutesSeconds(std::string& out, std::int64_t seconds) {
  appendDecimal(out, seconds / 3600);
  out += ':';
  appendTwoDigit(out, seconds / 60 % 60);
  out += ':';
  appendTwoDigit(out, seconds % 60);
}

void appendUtcOffset(std::string& out, std::int64_t seconds) {
  out += seconds < 0 ? '-' : '+';
  // The sign is already written, so -2700 becomes 45 minutes and "-00:45". Seconds short of a
  // minute are dropped.
  const std::int64_t minutes = (seconds < 0 ? -seconds : seconds) / 60;
  appendTwoDigit(out, minutes / 60);
  out += ':';
  appendTwoDigit(out, minutes % 60);
}

UtcOffsetReading readUtcOffset(std::string_view text) {
  using Problem = UtcOffsetReading::Problem;
  if (text == "Z" || text == "z") return {0, Problem::kNone};
  const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
  const auto number = [&](std::size_t i) { return (text[i] - '0') * 10 + (text[i + 1] - '0'); };
  const bool hasSign = !text.empty() && (text[0] == '+' || text[0] == '-');
  const bool hoursOnly = text.size() == 3;
  const bool compact = text.size() == 5;
  const bool colon = text.size() == 6 && text[3] == ':';
  // The length is tested before the digits, so that no index runs past the end of a short text.
  if (!hasSign || !(hoursOnly || compact || colon) || !digit(1) || !digit(2) ||
      (!hoursOnly && (!digit(text.size() - 2) || !digit(text.size() - 1)))) {
    return {std::nullopt, Problem::kBadForm};
  }
  const int hours = number(1);
  // The minutes are the last two characters in both "+0545" and "+05:45".
  const int minutes = hoursOnly ? 0 : number(text.size() - 2);
  if (minutes > 59) return {std::nullopt, Problem::kMinutesOver59};
  const std::int64_t magnitude = hours * 3600 + minutes * 60;
  const std::int64_t seconds = text[0] == '-' ? -magnitude : magnitude;
  if (seconds < kWestmostOffset || seconds > kEastmostOffset) {
    return {std::nullopt, Problem::kOutOfRange};
  }
  return {seconds, Problem::kNone};
}

}  // namespace trellin
