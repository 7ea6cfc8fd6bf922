// Calendar arithmetic and the text forms of times for the exports: dates as
// day counts and the "+HH:MM" offset of --utc-offset. Pure.
#ifndef TRELLIN_EXERCISE_UTC_TIME_H_
#define TRELLIN_EXERCISE_UTC_TIME_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trellin {

// The earliest and latest second the exports can write: 0001-01-01T00:00:00
// and 9999-12-31T23:59:59, as seconds from 1970-01-01T00:00:00.
inline constexpr std::int64_t kEarliestTime = -62135596800;
inline constexpr std::int64_t kLatestTime = 253402300799;

inline constexpr std::int64_t kSecondsPerDay = 86400;

// Division rounded towards minus infinity (b != 0), so that times before
// 1970 fall on the right day; the one definition for every date rule.
constexpr std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

struct CivilDate {
  std::int64_t year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..daysInMonth
};

bool isLeapYear(std::int64_t year);
// 0 for a month outside 1..12.
int daysInMonth(std::int64_t year, int month);

// Days from 1970-01-01 to `date` (negative before it), in the proleptic
// Gregorian calendar; and back.
std::int64_t daysFromCivil(const CivilDate& date);
CivilDate civilFromDays(std::int64_t days);

// A calendar month as one number, year * 12 + month - 1, so that months
// sort and step as integers; and back, as the month's first day.
constexpr std::int64_t monthIndex(std::int64_t year, int month) { return year * 12 + month - 1; }
constexpr CivilDate firstDayOfMonth(std::int64_t index) {
  const std::int64_t year = floorDiv(index, 12);
  return {year, static_cast<int>(index - year * 12) + 1, 1};
}

// Appends `year` with four digits at least ("0987"), as a date of the
// XML schemas and of the page writes it; 0 <= year.
void appendYear(std::string& out, std::int64_t year);

// Appends "YYYY-MM-DD" (the year of four digits at least) of the day
// `days` from 1970-01-01.
void appendDate(std::string& out, std::int64_t days);

// Appends "YYYY-MM" of the month `index` (a monthIndex), as appendDate
// writes the month of its first day: the key of a month in a list.
void appendMonthKey(std::string& out, std::int64_t index);

// Appends "YYYY-MM-DDTHH:MM:SSZ" for a time in tenths of a second from
// 1970-01-01T00:00:00Z, with ".T" before the Z when the tenths are not 0.
// The time must lie within kEarliestTime..kLatestTime (as seconds).
void appendUtcTime(std::string& out, std::int64_t tenths);

// "YYYY-MM-DD" of the day that holds `seconds` from 1970-01-01 00:00:00 of
// any clock (UTC, or the monitor's), from the year 1 on.
std::string dateText(std::int64_t seconds);

// Appends "H:MM:SS" of `seconds` >= 0: a time of day, or a length (whose
// hours go past 23). The chart and the page write times and lengths so.
void appendHoursMinutesSeconds(std::string& out, std::int64_t seconds);

// The offsets any zone uses: -12:00 to +14:00, in seconds east of UTC.
inline constexpr std::int64_t kWestmostOffset = -12 * 3600;
inline constexpr std::int64_t kEastmostOffset = 14 * 3600;

// An offset from UTC as written, or why it is none.
struct UtcOffsetReading {
  enum class Problem { kNone, kBadForm, kMinutesOver59, kOutOfRange };
  std::optional<std::int64_t> seconds;  // east of UTC; nullopt unless kNone
  Problem problem = Problem::kNone;
};

// Appends "+HH:MM" (or "-HH:MM") of an offset of whole minutes east of UTC,
// "+00:00" for 0: the form readUtcOffset reads back.
void appendUtcOffset(std::string& out, std::int64_t seconds);

// Reads "Z", or a sign and "HH:MM", "HHMM" or "HH" (two digits each), as
// ISO 8601 writes offsets. Minutes over 59 and offsets outside
// kWestmostOffset..kEastmostOffset have the right form but are refused.
UtcOffsetReading readUtcOffset(std::string_view text);

}  // namespace trellin

#endif  // TRELLIN_EXERCISE_UTC_TIME_H_
