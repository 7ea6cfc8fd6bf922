#include "zones/zone_rules.h"

#include <gtest/gtest.h>

#include "exercise/utc_time.h"

namespace trellin {
namespace {

std::int64_t at(const CivilDate& date, int hour, int minute) {
  return daysFromCivil(date) * 86400 + hour * 3600 + minute * 60;
}

TEST(ZoneRulesTest, ReadsPosixRulesAndRefusesAnythingElse) {
  const auto berlin = parsePosixZoneRule("CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_TRUE(berlin);
  EXPECT_EQ(berlin->standardOffset, 3600);
  EXPECT_EQ(berlin->summerOffset, 7200);
  EXPECT_EQ(berlin->summerStart.month, 3);
  EXPECT_EQ(berlin->summerStart.week, 5);
  EXPECT_EQ(berlin->summerEndTime, 3 * 3600);

  const auto quoted = parsePosixZoneRule("<+0545>-5:45");
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->standardOffset, 5 * 3600 + 45 * 60);
  EXPECT_FALSE(quoted->hasSummerTime);

  // Summer time one hour ahead by default, on the default days.
  const auto us = parsePosixZoneRule("EST5EDT");
  ASSERT_TRUE(us);
  EXPECT_EQ(us->summerOffset, -4 * 3600);
  EXPECT_EQ(us->summerStart.month, 3);
  EXPECT_EQ(us->summerEnd.month, 11);

  // Times beyond a day and before it, as zone files' footers have them.
  const auto greenland = parsePosixZoneRule("<-02>2<-01>,M3.5.0/-1,M10.5.0/0");
  ASSERT_TRUE(greenland);
  EXPECT_EQ(greenland->summerStartTime, -3600);
  const auto allYear = parsePosixZoneRule("EST5EDT,0/0,J365/25");
  ASSERT_TRUE(allYear);
  EXPECT_EQ(allYear->summerEndTime, 25 * 3600);
  EXPECT_EQ(allYear->summerStart.kind, RuleDay::Kind::kZeroBased);

  for (const char* bad :
       {"", "Europe/Berlin", "Berln", "CET", "CE-1", "CET-25", "CET-1:60", "<AB>1", "<ABC1",
        "CET-1CEST,M3.5.0", "CET-1CEST,M13.5.0,M10.5.0", "CET-1CEST,M3.6.0,M10.5.0",
        "CET-1CEST,M3.5.7,M10.5.0", "CET-1CEST,J0,J365", "CET-1CEST,0,366",
        "CET-1CEST,M3.5.0/168,M10.5.0", "CET-1CEST,M3.5.0,M10.5.0 ", "CET-1 ", "CET-1CEST,"}) {
    EXPECT_FALSE(parsePosixZoneRule(bad)) << bad;
  }
}

TEST(ZoneRulesTest, PosixRulesGiveEachYearsChanges) {
  const ZoneRules berlin =
      ZoneRules::fromPosixRule(*parsePosixZoneRule("CET-1CEST,M3.5.0,M10.5.0/3"));
  // 2005: forward at 01:00Z on 27 March, back at 01:00Z on 30 October.
  EXPECT_EQ(berlin.offsetAt(at({2005, 3, 27}, 0, 59) + 59), 3600);
  EXPECT_EQ(berlin.offsetAt(at({2005, 3, 27}, 1, 0)), 7200);
  EXPECT_EQ(berlin.offsetAt(at({2005, 10, 30}, 0, 59) + 59), 7200);
  EXPECT_EQ(berlin.offsetAt(at({2005, 10, 30}, 1, 0)), 3600);
  // The last Sunday when a month has five: 31 March 2024.
  EXPECT_EQ(berlin.offsetAt(at({2024, 3, 31}, 1, 0)), 7200);
  EXPECT_EQ(berlin.offsetAt(at({2024, 3, 30}, 12, 0)), 3600);

  // Southern summer spans the new year.
  const ZoneRules sydney =
      ZoneRules::fromPosixRule(*parsePosixZoneRule("AEST-10AEDT,M10.1.0,M4.1.0/3"));
  EXPECT_EQ(sydney.offsetAt(at({2020, 1, 1}, 0, 0)), 11 * 3600);
  EXPECT_EQ(sydney.offsetAt(at({2020, 7, 1}, 0, 0)), 10 * 3600);
  EXPECT_EQ(sydney.offsetAt(at({2020, 12, 31}, 23, 0)), 11 * 3600);

  // Summer time all year: the end and the next start fall together.
  const ZoneRules allYear = ZoneRules::fromPosixRule(*parsePosixZoneRule("EST5EDT,0/0,J365/25"));
  for (const int month : {1, 6, 12}) {
    EXPECT_EQ(allYear.offsetAt(at({2030, month, 1}, 0, 0)), -4 * 3600) << month;
  }
  EXPECT_EQ(allYear.offsetAt(at({2031, 1, 1}, 4, 0)), -4 * 3600);

  // Jn never counts 29 February; n does.
  const ZoneRules julian = ZoneRules::fromPosixRule(*parsePosixZoneRule("AAA0BBB,J60/0,J300/0"));
  EXPECT_EQ(julian.offsetAt(at({2024, 2, 29}, 12, 0)), 0);
  EXPECT_EQ(julian.offsetAt(at({2024, 3, 1}, 0, 0)), 3600);
  const ZoneRules zeroBased = ZoneRules::fromPosixRule(*parsePosixZoneRule("AAA0BBB,59/0,300/0"));
  EXPECT_EQ(zeroBased.offsetAt(at({2024, 2, 29}, 0, 0)), 3600);
  EXPECT_EQ(zeroBased.offsetAt(at({2023, 3, 1}, 0, 0)), 3600);
  EXPECT_EQ(zeroBased.offsetAt(at({2023, 2, 28}, 23, 0)), 0);
}

TEST(ZoneRulesTest, ClockTimesTakeTheFirstOccurrenceAndTheOffsetBeforeASkip) {
  // +1 h, +2 h from 01:00Z on 27 March 2005, +1 h again from 01:00Z on
  // 30 October; listed, and as a footer rule.
  const ZoneRules listed(3600, {{at({2005, 3, 27}, 1, 0), 7200}, {at({2005, 10, 30}, 1, 0), 3600}},
                         std::nullopt);
  const ZoneRules ruled =
      ZoneRules::fromPosixRule(*parsePosixZoneRule("CET-1CEST,M3.5.0,M10.5.0/3"));
  const struct {
    const char* label;
    std::int64_t local;
    std::int64_t utc;
  } cases[] = {
      {"winter", at({2005, 3, 1}, 18, 0), at({2005, 3, 1}, 17, 0)},
      {"summer", at({2005, 7, 4}, 18, 0), at({2005, 7, 4}, 16, 0)},
      {"last minute before the skip", at({2005, 3, 27}, 1, 59), at({2005, 3, 27}, 0, 59)},
      {"skipped hour takes the offset before", at({2005, 3, 27}, 2, 30), at({2005, 3, 27}, 1, 30)},
      {"after the skip", at({2005, 3, 27}, 3, 0), at({2005, 3, 27}, 1, 0)},
      {"repeated hour takes the first occurrence", at({2005, 10, 30}, 2, 30),
       at({2005, 10, 30}, 0, 30)},
      {"after the repeated hour", at({2005, 10, 30}, 3, 0), at({2005, 10, 30}, 2, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(listed.utcFromLocal(c.local), c.utc) << c.label;
    EXPECT_EQ(ruled.utcFromLocal(c.local), c.utc) << c.label;
  }
  EXPECT_EQ(ZoneRules::fixed(-5 * 3600).utcFromLocal(at({2005, 1, 1}, 0, 0)),
            at({2005, 1, 1}, 5, 0));
}

TEST(ZoneRulesTest, ChangesHoursApartAreEachTakenIntoAccount) {
  // -1 h, -0:40 from 01:00Z on 1 September, -1 h again from 00:40Z on
  // 5 September, then GMT: the stretch a two-day window misses.
  const ZoneRules zone(-3600,
                       {{at({1939, 9, 1}, 1, 0), -2400},
                        {at({1939, 9, 5}, 0, 40), -3600},
                        {at({1941, 12, 7}, 1, 0), 0}},
                       std::nullopt);
  EXPECT_EQ(zone.utcFromLocal(at({1939, 9, 3}, 0, 50)), at({1939, 9, 3}, 1, 30));
  EXPECT_EQ(zone.utcFromLocal(at({1939, 9, 6}, 0, 50)), at({1939, 9, 6}, 1, 50));
  EXPECT_EQ(zone.utcFromLocal(at({1939, 8, 31}, 23, 59)), at({1939, 9, 1}, 0, 59));

  // Two changes one hour apart, forward then back: each clock time of the
  // hour between occurs twice, once in each piece.
  const ZoneRules twice(0, {{3600 * 10, 3600}, {3600 * 11, 0}}, std::nullopt);
  EXPECT_EQ(twice.utcFromLocal(3600 * 11 + 1800), 3600 * 10 + 1800);
  EXPECT_EQ(twice.utcFromLocal(3600 * 12 + 1800), 3600 * 12 + 1800);
}

TEST(ZoneRulesTest, AFooterRuleTakesOverAfterTheLastTransition) {
  const ZoneRules zone(0, {{at({2000, 1, 1}, 0, 0), 3600}},
                       parsePosixZoneRule("CET-1CEST,M3.5.0,M10.5.0/3"));
  EXPECT_EQ(zone.offsetAt(at({1999, 7, 1}, 0, 0)), 0);
  EXPECT_EQ(zone.offsetAt(at({2000, 7, 1}, 0, 0)), 7200);
  EXPECT_EQ(zone.utcFromLocal(at({2040, 7, 1}, 12, 0)), at({2040, 7, 1}, 10, 0));
  EXPECT_EQ(zone.utcFromLocal(at({2040, 12, 1}, 12, 0)), at({2040, 12, 1}, 11, 0));
  // Before the first footer change after the last transition, the
  // transition's offset holds.
  EXPECT_EQ(zone.utcFromLocal(at({2000, 1, 1}, 12, 0)), at({2000, 1, 1}, 11, 0));
}

}  // namespace
}  // namespace trellin
