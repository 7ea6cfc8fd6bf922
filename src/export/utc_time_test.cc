/*
 * Tests the calendar arithmetic, the UTC time text, the reading of offsets and the step from local
 * clock time to UTC. That last step is tried first with a made-up zone whose changes are known
 * exactly, then with the rules of the computer it runs on. The final test sets TZ for the whole
 * process, so it has to put the old value back before it ends.
 */
#include "export/utc_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "export/local_time_rules.h"

namespace trellin {
namespace {

std::string utcText(std::int64_t tenths) {
  std::string text;
  appendUtcTime(text, tenths);
  return text;
}

// Counts the clock time as if it were UTC, so the same helper spells both local times and the UTC
// times expected for them: 2 January 1970, 01:30 gives 86400 + 3600 + 1800 = 91800.
std::int64_t localSeconds(const CivilDate& date, int hour, int minute) {
  return daysFromCivil(date) * 86400 + hour * 3600 + minute * 60;
}

TEST(UtcTimeTest, DaysAndCivilDatesAgree) {
  const struct {
    CivilDate date;
    std::int64_t days;
  } cases[] = {
      {{1970, 1, 1}, 0},     {{1969, 12, 31}, -1},      {{2000, 2, 29}, 11016},
      {{2000, 3, 1}, 11017}, {{1900, 3, 1}, -25508},    {{2005, 3, 1}, 12843},
      {{1, 1, 1}, -719162},  {{9999, 12, 31}, 2932896},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(daysFromCivil(c.date), c.days) << c.date.year << "-" << c.date.month;
    // The way back is checked against the table as well, since two functions with matching errors
    // would still agree with each other.
    const CivilDate back = civilFromDays(c.days);
    EXPECT_EQ(back.year, c.date.year) << c.days;
    EXPECT_EQ(back.month, c.date.month) << c.days;
    EXPECT_EQ(back.day, c.date.day) << c.days;
  }
  // Every day of four centuries, around the leap rules of 1900 and 2000.
  for (std::int64_t days = -30000; days < 116000; ++days) {
    // An assertion, so that a broken conversion stops at the first bad day and does not report
    // thousands.
    ASSERT_EQ(daysFromCivil(civilFromDays(days)), days);
  }
  EXPECT_EQ(daysInMonth(1900, 2), 28);
  EXPECT_EQ(daysInMonth(2000, 2), 29);
  EXPECT_EQ(daysInMonth(2004, 2), 29);
  EXPECT_EQ(daysInMonth(2005, 4), 30);
  // Months outside 1 to 12 have 0 days, so no day number can be valid in them.
  EXPECT_EQ(daysInMonth(2005, 13), 0);
  EXPECT_EQ(daysInMonth(2005, 0), 0);
}

TEST(UtcTimeTest, WritesUtcTimesWithTenthsOnlyWhenThereAreSome) {
  EXPECT_EQ(utcText(0), "1970-01-01T00:00:00Z");
  // The LL suffix makes the product 64 bits wide; in tenths it is far beyond 32 bits.
  EXPECT_EQ(utcText(1109696400LL * 10), "2005-03-01T17:00:00Z");
  EXPECT_EQ(utcText(1109696400LL * 10 + 5), "2005-03-01T17:00:00.5Z");
  // One tenth before 1970 must round down to the previous second and day, giving 23:59:59.9, and
  // not toward zero.
  EXPECT_EQ(utcText(-1), "1969-12-31T23:59:59.9Z");
  EXPECT_EQ(utcText(kEarliestTime * 10), "0001-01-01T00:00:00Z");
  EXPECT_EQ(utcText(kLatestTime * 10), "9999-12-31T23:59:59Z");
}

TEST(UtcTimeTest, ReadsOffsetsAsIso8601WritesThem) {
  using Problem = UtcOffsetReading::Problem;
  const struct {
    const char* text;
    std::optional<std::int64_t> seconds;
    Problem problem;
  } cases[] = {
      {"+01:00", 3600, Problem::kNone},       {"-05:30", -19800, Problem::kNone},
      {"+0545", 20700, Problem::kNone},       {"+01", 3600, Problem::kNone},
      {"-00:00", 0, Problem::kNone},          {"Z", 0, Problem::kNone},
      {"+14:00", 50400, Problem::kNone},      {"-12:00", -43200, Problem::kNone},
      {"+14:01", {}, Problem::kOutOfRange},   {"-1201", {}, Problem::kOutOfRange},
      {"+24:00", {}, Problem::kOutOfRange},   {"+01:60", {}, Problem::kMinutesOver59},
      {"+0199", {}, Problem::kMinutesOver59}, {"01:00", {}, Problem::kBadForm},
      {"+1:00", {}, Problem::kBadForm},       {"+1", {}, Problem::kBadForm},
      {"+01:00 ", {}, Problem::kBadForm},     {"+01-00", {}, Problem::kBadForm},
      {"+01:0a", {}, Problem::kBadForm},      {"", {}, Problem::kBadForm},
      {"UTC", {}, Problem::kBadForm},
  };
  // The accepted range is lopsided, from -12:00 to +14:00, with both ends allowed and one minute
  // beyond either refused. "+0545" gives 5 * 3600 + 45 * 60 = 20700. Each refused text must leave
  // `seconds` empty as well as name its problem.
  for (const auto& c : cases) {
    const UtcOffsetReading reading = readUtcOffset(c.text);
    EXPECT_EQ(reading.seconds, c.seconds) << c.text;
    EXPECT_EQ(reading.problem, c.problem) << c.text;
  }
}

// A zone at +1 h that moves to +2 h at `forward` and back at `back` (UTC).
OffsetAtUtc summerZone(std::int64_t forward, std::int64_t back) {
  // The summer span is half open: at `forward` itself the offset is already 7200, and at `back` it
  // is 3600 again. The bounds are captured by value, since the returned function outlives the
  // parameters.
  return [=](std::int64_t utc) -> std::optional<std::int64_t> {
    return utc >= forward && utc < back ? 7200 : 3600;
  };
}

TEST(UtcTimeTest, ResolvesSkippedAndRepeatedHoursAsTheRulesSay) {
  // 2005: forward at 01:00Z on 27 March, back at 01:00Z on 30 October.
  const std::int64_t forward = localSeconds({2005, 3, 27}, 1, 0);
  // At this moment local clocks go from 03:00 back to 02:00, so 02:30 occurs at 00:30Z and again
  // at 01:30Z; the table expects the earlier one. On 27 March 02:30 does not occur at all, and the
  // offset before the change, +1 h, gives 01:30Z.
  const std::int64_t back = localSeconds({2005, 10, 30}, 1, 0);
  const OffsetAtUtc zone = summerZone(forward, back);
  const struct {
    const char* label;
    std::int64_t local;
    std::int64_t utc;
  } cases[] = {
      {"winter", localSeconds({2005, 3, 1}, 18, 0), localSeconds({2005, 3, 1}, 17, 0)},
      {"summer", localSeconds({2005, 7, 4}, 18, 0), localSeconds({2005, 7, 4}, 16, 0)},
      {"last minute before the skip", localSeconds({2005, 3, 27}, 1, 59),
       localSeconds({2005, 3, 27}, 0, 59)},
      {"skipped hour takes the offset before", localSeconds({2005, 3, 27}, 2, 30),
       localSeconds({2005, 3, 27}, 1, 30)},
      {"after the skip", localSeconds({2005, 3, 27}, 3, 0), localSeconds({2005, 3, 27}, 1, 0)},
      {"repeated hour takes the first occurrence", localSeconds({2005, 10, 30}, 2, 30),
       localSeconds({2005, 10, 30}, 0, 30)},
      {"after the repeated hour", localSeconds({2005, 10, 30}, 3, 0),
       localSeconds({2005, 10, 30}, 2, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(utcFromLocal(c.local, zone), c.utc) << c.label;

  // A zone that cannot give an offset must lead to no result, not to a guess of UTC.
  const OffsetAtUtc noRules = [](std::int64_t) { return std::optional<std::int64_t>(); };
  EXPECT_EQ(utcFromLocal(0, noRules), std::nullopt);
}

// Whatever zone this computer is in: its offsets are whole quarter hours
// within a day, and a clock time read from a UTC time maps back to it
// (outside the hour a clock change repeats).
TEST(UtcTimeTest, LocalRulesOfThisComputerMapClockTimesBack) {
  for (std::int64_t year = 1990; year <= 2030; year += 4) {
    for (const int month : {1, 4, 7, 10}) {
      const std::int64_t utc = localSeconds({year, month, 15}, 12, 0);
      const std::optional<std::int64_t> offset = localOffsetAt(utc);
      // Asserted, because the lines below dereference the offset.
      ASSERT_TRUE(offset) << year << "-" << month;
      EXPECT_EQ(*offset % 900, 0) << year << "-" << month;
      EXPECT_LT(*offset < 0 ? -*offset : *offset, 86400) << year << "-" << month;
      EXPECT_EQ(utcFromLocal(utc + *offset, localOffsetAt), utc) << year << "-" << month;
    }
  }
}

#ifndef _WIN32
// The C library's own rules for a zone with summer time.
TEST(UtcTimeTest, LocalRulesFollowTheZoneInTz) {
  // Without the zone file the C library could not apply the summer time rules expected below.
  if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) {
    GTEST_SKIP() << "no zone data for Europe/Berlin";
  }
  const char* previous = std::getenv("TZ");
  // The text is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = previous ? previous : "";
  setenv("TZ", "Europe/Berlin", 1);
  // Makes the C library take up the new TZ; not every time conversion function is required to
  // reread it.
  tzset();
  // The checks here are EXPECT and not ASSERT, so a failed one does not return before TZ is
  // restored.
  EXPECT_EQ(utcFromLocal(localSeconds({2005, 7, 4}, 18, 0), localOffsetAt),
            localSeconds({2005, 7, 4}, 16, 0));
  EXPECT_EQ(utcFromLocal(localSeconds({2005, 1, 4}, 18, 0), localOffsetAt),
            localSeconds({2005, 1, 4}, 17, 0));
  EXPECT_EQ(utcFromLocal(localSeconds({2005, 3, 27}, 2, 30), localOffsetAt),
            localSeconds({2005, 3, 27}, 1, 30));
  EXPECT_EQ(utcFromLocal(localSeconds({2005, 10, 30}, 2, 30), localOffsetAt),
            localSeconds({2005, 10, 30}, 0, 30));
  // The rules of the year concerned, not today's: no summer time in 1975.
  EXPECT_EQ(utcFromLocal(localSeconds({1975, 7, 4}, 18, 0), localOffsetAt),
            localSeconds({1975, 7, 4}, 17, 0));
  // An unset TZ must be unset again and not set to "", because an empty value selects UTC and not
  // the system zone.
  if (previous) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}
#endif

}  // namespace
}  // namespace trellin
