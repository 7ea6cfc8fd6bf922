#include "export/local_time_rules.h"

#include "export/utc_time.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <ctime>
#endif

namespace trellin {

namespace {

std::int64_t civilSeconds(std::int64_t year, int month, int day, int hour, int minute, int second) {
  return daysFromCivil({year, month, day}) * 86400 + hour * 3600 + minute * 60 + second;
}

}  // namespace

#ifdef _WIN32

// The C runtime's mktime and localtime apply today's rules (or US dates) to
// every year; the system keeps the rules of each year, and converting a UTC
// time through that year's rules gives the offset then in force.
std::optional<std::int64_t> localOffsetAt(std::int64_t utc) {
  const std::int64_t days = utc >= 0 ? utc / 86400 : (utc - 86399) / 86400;
  const std::int64_t inDay = utc - days * 86400;
  const CivilDate date = civilFromDays(days);
  if (date.year < 1601 || date.year > 30827) return std::nullopt;
  SYSTEMTIME universal{};
  universal.wYear = static_cast<WORD>(date.year);
  universal.wMonth = static_cast<WORD>(date.month);
  universal.wDay = static_cast<WORD>(date.day);
  universal.wHour = static_cast<WORD>(inDay / 3600);
  universal.wMinute = static_cast<WORD>(inDay / 60 % 60);
  universal.wSecond = static_cast<WORD>(inDay % 60);
  TIME_ZONE_INFORMATION zone{};
  if (!GetTimeZoneInformationForYear(universal.wYear, nullptr, &zone)) return std::nullopt;
  SYSTEMTIME local{};
  if (!SystemTimeToTzSpecificLocalTime(&zone, &universal, &local)) return std::nullopt;
  return civilSeconds(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute,
                      local.wSecond) -
         utc;
}

#else

// localtime_r applies the rules of the zone in TZ (or the system's) for the
// year concerned, which is all that is asked of it here; the choice of the
// first occurrence and of the offset before a change is made by
// utcFromLocal, not left to mktime's conventions.
std::optional<std::int64_t> localOffsetAt(std::int64_t utc) {
  // POSIX leaves it open whether localtime_r reads TZ itself.
  static const bool zoneRead = (tzset(), true);
  static_cast<void>(zoneRead);
  const auto time = static_cast<std::time_t>(utc);
  if (static_cast<std::int64_t>(time) != utc) return std::nullopt;
  std::tm local{};
  if (localtime_r(&time, &local) == nullptr) return std::nullopt;
  return civilSeconds(std::int64_t{local.tm_year} + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour, local.tm_min, local.tm_sec) -
         utc;
}

#endif

}  // namespace trellin
