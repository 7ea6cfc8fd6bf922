// A time zone's rules as data: the offsets from UTC its clocks showed and
// when they changed, with a yearly POSIX TZ rule for the times after the
// last listed change. Pure: reading compiled zone files is tzif_reader's,
// finding them is local_time_rules'.
#ifndef TRELLIN_ZONES_ZONE_RULES_H_
#define TRELLIN_ZONES_ZONE_RULES_H_

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace trellin {

// A day of the year in a POSIX TZ rule: "Jn" (1..365, 29 February never
// counted), "n" (0..365, counted) or "Mm.w.d" (weekday d, 0 = Sunday, of
// week w of month m, 5 = the last).
struct RuleDay {
  enum class Kind { kJulianNoLeap, kZeroBased, kMonthWeekDay };
  Kind kind = Kind::kMonthWeekDay;
  int day = 0;  // Jn, n, or the weekday of Mm.w.d
  int month = 0;
  int week = 0;
};

// A POSIX TZ rule ("CET-1CEST,M3.5.0,M10.5.0/3"), offsets as seconds east
// of UTC (the text's sign is the other way round).
struct PosixZoneRule {
  std::int64_t standardOffset = 0;
  bool hasSummerTime = false;
  std::int64_t summerOffset = 0;
  RuleDay summerStart;
  RuleDay summerEnd;
  // Local clock time of each change, seconds after that day's midnight
  // (-167 to 167 hours, as zone files allow).
  std::int64_t summerStartTime = 7200;
  std::int64_t summerEndTime = 7200;
};

// Reads a POSIX TZ rule: a name of at least three letters (or "<...>" of
// letters, digits, + and -) and an offset ([+-]hh[:mm[:ss]], hours 0..24);
// optionally a summer-time name, its offset (default one hour more) and
// ",start[/time],end[/time]" (default M3.2.0,M11.1.0, times 02:00; times
// may be -167..167 hours). nullopt for anything else, trailing text included.
std::optional<PosixZoneRule> parsePosixZoneRule(std::string_view text);

// A change of offset: from `utc` on, clocks show `offset` seconds east of UTC.
struct ZoneTransition {
  std::int64_t utc = 0;
  std::int64_t offset = 0;
};

class ZoneRules {
 public:
  // A zone that always shows `offset`.
  static ZoneRules fixed(std::int64_t offset);
  static ZoneRules fromPosixRule(const PosixZoneRule& rule);
  // `transitions` ascending in `utc`; `initialOffset` holds before the first,
  // the last one's offset after it, and then the changes of the `footer`
  // rule that come after it (all of them when there are no transitions).
  ZoneRules(std::int64_t initialOffset, std::vector<ZoneTransition> transitions,
            std::optional<PosixZoneRule> footer);

  // Seconds east of UTC that the zone's clocks show at `utc`.
  std::int64_t offsetAt(std::int64_t utc) const;

  // The UTC time of a clock time (seconds from 1970-01-01 00:00:00 of that
  // clock), however many changes lie near it. A clock time that occurs more
  // than once, in the hour repeated when clocks go back, takes its first
  // occurrence; one that never occurs, in the hour skipped when clocks go
  // forward, takes the offset in force before the change.
  std::int64_t utcFromLocal(std::int64_t local) const;

  // The transitions with from < utc <= to, ascending, the footer's included.
  std::vector<ZoneTransition> transitionsIn(std::int64_t from, std::int64_t to) const;

 private:
  std::int64_t initialOffset_;
  std::vector<ZoneTransition> transitions_;
  std::optional<PosixZoneRule> footer_;
  std::int64_t smallestOffset_;
  std::int64_t largestOffset_;
};

}  // namespace trellin

#endif  // TRELLIN_ZONES_ZONE_RULES_H_
