/*
 * Checks the date arithmetic and the text forms against fixed values, then against each other.
 * Literal tables pin the results, and loops over long ranges confirm that converting there and
 * back loses nothing. Both are needed, since two functions wrong by the same shift would still
 * agree in a round trip.
 */
#include "exercise/utc_time.h"

#include <gtest/gtest.h>

#include <string>

namespace trellin {
namespace {

std::string utcText(std::int64_t tenths) {
  std::string text;
  appendUtcTime(text, tenths);
  return text;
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
    const CivilDate back = civilFromDays(c.days);
    EXPECT_EQ(back.year, c.date.year) << c.days;
    EXPECT_EQ(back.month, c.date.month) << c.days;
    EXPECT_EQ(back.day, c.date.day) << c.days;
  }
  // Every day of four centuries, around the leap rules of 1900 and 2000.
  for (std::int64_t days = -30000; days < 116000; ++days) {
    // ASSERT stops at the first bad day, where EXPECT could report a failure for each of 146000.
    ASSERT_EQ(daysFromCivil(civilFromDays(days)), days);
  }
  // 1900 divides by 100 but not by 400, so it has no leap day; 2000 divides by 400 and has one.
  EXPECT_EQ(daysInMonth(1900, 2), 28);
  EXPECT_EQ(daysInMonth(2000, 2), 29);
  EXPECT_EQ(daysInMonth(2004, 2), 29);
  EXPECT_EQ(daysInMonth(2005, 4), 30);
  EXPECT_EQ(daysInMonth(2005, 13), 0);
  EXPECT_EQ(daysInMonth(2005, 0), 0);
}

TEST(UtcTimeTest, WritesUtcTimesWithTenthsOnlyWhenThereAreSome) {
  EXPECT_EQ(utcText(0), "1970-01-01T00:00:00Z");
  // 1109696400 is 12843 days, the count of 2005-03-01 in the table above, and 61200 seconds, which
  // is 17 hours.
  EXPECT_EQ(utcText(1109696400LL * 10), "2005-03-01T17:00:00Z");
  EXPECT_EQ(utcText(1109696400LL * 10 + 5), "2005-03-01T17:00:00.5Z");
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
  // The refused rows keep the three reasons apart: "+24:00" is well formed but out of range,
  // "+0199" fails on its minutes before the range is looked at, and "+01:00 " fails on its length.
  for (const auto& c : cases) {
    const UtcOffsetReading reading = readUtcOffset(c.text);
    EXPECT_EQ(reading.seconds, c.seconds) << c.text;
    EXPECT_EQ(reading.problem, c.problem) << c.text;
  }
}

TEST(UtcTimeTest, WritesOffsetsAsTheyAreRead) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {
      {0, "+00:00"},      {3600, "+01:00"},  {-19800, "-05:30"}, {20700, "+05:45"},
      {-43200, "-12:00"}, {50400, "+14:00"}, {-2700, "-00:45"},
  };
  for (const auto& c : cases) {
    std::string text;
    appendUtcOffset(text, c.seconds);
    EXPECT_EQ(text, c.text);
  }
  // Steps by 60 because the written form holds whole minutes; an offset with odd seconds would not
  // come back equal.
  for (std::int64_t seconds = kWestmostOffset; seconds <= kEastmostOffset; seconds += 60) {
    std::string text;
    appendUtcOffset(text, seconds);
    // A refused text leaves seconds empty, which equals no number, so this also checks that the
    // text was accepted.
    EXPECT_EQ(readUtcOffset(text).seconds, seconds) << text;
  }
}

TEST(UtcTimeTest, MonthKeysAreTheDatesOfTheirFirstDaysLessTheDay) {
  // The years 987 and 1 bring in the zero padding, which key and date must share for the strings
  // to match.
  for (const CivilDate first :
       {CivilDate{2005, 3, 1}, CivilDate{987, 12, 1}, CivilDate{1, 1, 1}, CivilDate{9999, 12, 1}}) {
    std::string key;
    appendMonthKey(key, monthIndex(first.year, first.month));
    std::string date;
    appendDate(date, daysFromCivil(first));
    EXPECT_EQ(key + "-01", date);
  }
}

}  // namespace
}  // namespace trellin
