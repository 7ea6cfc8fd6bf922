#include "zones/local_time_rules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "exercise/utc_time.h"

namespace trellin {
namespace {

std::int64_t at(const CivilDate& date, int hour, int minute) {
  return daysFromCivil(date) * 86400 + hour * 3600 + minute * 60;
}

std::string utcText(std::int64_t seconds) {
  std::string text;
  appendUtcTime(text, seconds * 10);
  return text;
}

// Starts checked by hand against the zones' published histories; the same
// on every system, whichever zone data the program reads.
TEST(LocalTimeRulesTest, GoldenStartsInNamedZones) {
  const struct {
    const char* zone;
    CivilDate date;
    int hour, minute;
    const char* utc;
  } cases[] = {
      // US summer time began on the first Sunday of April until 2006.
      {"America/New_York", {1995, 3, 20}, 7, 30, "1995-03-20T12:30:00Z"},
      {"America/New_York", {1995, 4, 10}, 7, 30, "1995-04-10T11:30:00Z"},
      // The European Union's summer time ended in September until 1995.
      {"Europe/Berlin", {1995, 9, 24}, 3, 0, "1995-09-24T02:00:00Z"},
      {"Europe/Berlin", {1995, 9, 28}, 12, 0, "1995-09-28T11:00:00Z"},
      {"Europe/Berlin", {1996, 9, 28}, 12, 0, "1996-09-28T10:00:00Z"},
      // Half an hour of summer time on top of +10:30.
      {"Australia/Lord_Howe", {2005, 1, 15}, 10, 0, "2005-01-14T23:00:00Z"},
      {"Australia/Lord_Howe", {2005, 7, 15}, 10, 0, "2005-07-14T23:30:00Z"},
      {"Asia/Kathmandu", {2005, 6, 1}, 12, 0, "2005-06-01T06:15:00Z"},
      // The repeated hour takes its first occurrence, the skipped hour the
      // offset before the change.
      {"Europe/Berlin", {2005, 10, 30}, 2, 30, "2005-10-30T00:30:00Z"},
      {"Europe/Berlin", {2005, 3, 27}, 2, 30, "2005-03-27T01:30:00Z"},
      {"America/Sao_Paulo", {2005, 1, 15}, 12, 0, "2005-01-15T14:00:00Z"},
      {"America/New_York", {2004, 12, 31}, 21, 30, "2005-01-01T02:30:00Z"},
      {"Asia/Tokyo", {2005, 1, 1}, 5, 0, "2004-12-31T20:00:00Z"},
      // Two changes four days apart: -0:40 from 1 September, -1:00 from 5 September.
      {"Africa/Freetown", {1939, 9, 3}, 0, 50, "1939-09-03T01:30:00Z"},
      // Beyond the transitions of any zone file: the footer's rule.
      {"Europe/Berlin", {2040, 7, 1}, 12, 0, "2040-07-01T10:00:00Z"},
      {"America/New_York", {2040, 3, 11}, 12, 0, "2040-03-11T16:00:00Z"},
      {"Asia/Calcutta", {2005, 6, 1}, 12, 0, "2005-06-01T06:30:00Z"},
  };
  for (const auto& c : cases) {
    const ZoneLookup lookup = namedZoneRules(c.zone);
    ASSERT_TRUE(lookup.rules) << c.zone << ": " << lookup.problem;
    EXPECT_EQ(utcText(lookup.rules->utcFromLocal(at(c.date, c.hour, c.minute))), c.utc)
        << c.zone << " " << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

TEST(LocalTimeRulesTest, ANamedZoneMayBeAPosixRuleButNotAnUnknownName) {
  const ZoneLookup rule = namedZoneRules("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(rule.rules);
  EXPECT_EQ(rule.rules->offsetAt(at({2005, 7, 1}, 0, 0)), 7200);
  for (const char* name : {"Nowhere/Zone", "Europe/Berln", "europe/berlin", "Europe"}) {
    const ZoneLookup lookup = namedZoneRules(name);
    EXPECT_FALSE(lookup.rules) << name;
    EXPECT_NE(lookup.problem.find("--utc-offset"), std::string::npos) << name;
  }
}

// Whatever zone this computer is in: it has rules, and a clock time read
// from a UTC time maps back to it outside the hours a change repeats.
TEST(LocalTimeRulesTest, ThisComputersZoneMapsClockTimesBack) {
  const ZoneLookup lookup = systemZoneRules();
  ASSERT_TRUE(lookup.rules) << lookup.problem;
  for (std::int64_t year = 1990; year <= 2030; year += 4) {
    for (const int month : {1, 4, 7, 10}) {
      const std::int64_t utc = at({year, month, 15}, 12, 0);
      const std::int64_t offset = lookup.rules->offsetAt(utc);
      EXPECT_LT(offset < 0 ? -offset : offset, 86400) << year << "-" << month;
      EXPECT_EQ(lookup.rules->utcFromLocal(utc + offset), utc) << year << "-" << month;
    }
  }
}

#ifndef _WIN32
// TZ as the C library reads it.
class SystemZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* previous = std::getenv("TZ");
    hadTz_ = previous != nullptr;
    if (hadTz_) savedTz_ = previous;
  }
  void TearDown() override {
    if (hadTz_) {
      setenv("TZ", savedTz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }
  static std::optional<std::int64_t> offsetUnder(const char* tz, std::int64_t utc) {
    setenv("TZ", tz, 1);
    const ZoneLookup lookup = systemZoneRules();
    if (!lookup.rules) return std::nullopt;
    return lookup.rules->offsetAt(utc);
  }

 private:
  bool hadTz_ = false;
  std::string savedTz_;
};

TEST_F(SystemZoneTest, TzNamesAZoneFileOrGivesARule) {
  const std::int64_t summer = at({2005, 7, 1}, 0, 0);
  EXPECT_EQ(offsetUnder("Europe/Berlin", summer), 7200);
  EXPECT_EQ(offsetUnder(":Europe/Berlin", summer), 7200);
  EXPECT_EQ(offsetUnder("/usr/share/zoneinfo/Europe/Berlin", summer), 7200);
  EXPECT_EQ(offsetUnder("EST5EDT4,M3.2.0,M11.1.0", summer), -4 * 3600);
  EXPECT_EQ(offsetUnder("", summer), 0);
  EXPECT_EQ(offsetUnder(":", summer), 0);

  setenv("TZ", "Europe/Berln", 1);
  const ZoneLookup mistyped = systemZoneRules();
  EXPECT_FALSE(mistyped.rules);
  EXPECT_EQ(mistyped.problem,
            "TZ \"Europe/Berln\": no such time zone, nor a POSIX TZ rule; give --time-zone NAME "
            "(such as Europe/Berlin) or --utc-offset +HH:MM");
  // A file that is no zone file.
  setenv("TZ", "/dev/null", 1);
  EXPECT_FALSE(systemZoneRules().rules);
  setenv("TZ", "tzdata.zi", 1);
  EXPECT_FALSE(systemZoneRules().rules);
}
#endif

}  // namespace
}  // namespace trellin
