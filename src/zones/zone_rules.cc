#include "zones/zone_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <utility>

#include "exercise/utc_time.h"

namespace trellin {

namespace {

// The rule used when a POSIX TZ text names summer time but gives no rule
// for it, as the C library does: the United States' rule since 2007.
constexpr RuleDay kDefaultSummerStart{RuleDay::Kind::kMonthWeekDay, 0, 3, 2};
constexpr RuleDay kDefaultSummerEnd{RuleDay::Kind::kMonthWeekDay, 0, 11, 1};

// Reads a POSIX TZ text from left to right; each read leaves the position
// unchanged when it fails.
class RuleText {
 public:
  explicit RuleText(std::string_view text) : text_(text) {}
  bool atEnd() const { return at_ == text_.size(); }
  bool take(char c) {
    if (atEnd() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool peekIsOffsetStart() const {
    return !atEnd() && (text_[at_] == '+' || text_[at_] == '-' || isDigit(text_[at_]));
  }

  // "<...>" or three letters or more.
  bool zoneName() {
    const std::size_t start = at_;
    if (take('<')) {
      while (!atEnd() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                          text_[at_] == '+' || text_[at_] == '-')) {
        ++at_;
      }
      if (at_ - start - 1 >= 3 && take('>')) return true;
    } else {
      while (!atEnd() && std::isalpha(static_cast<unsigned char>(text_[at_]))) ++at_;
      if (at_ - start >= 3) return true;
    }
    at_ = start;
    return false;
  }

  // [+-]hh[:mm[:ss]] with hh up to `maxHours`, as seconds (plus is positive).
  std::optional<std::int64_t> signedTime(int maxHours) {
    const std::size_t start = at_;
    const bool negative = take('-');
    if (!negative) take('+');
    const auto hours = number(3, maxHours);
    std::optional<int> minutes = 0;
    std::optional<int> seconds = 0;
    if (hours && take(':')) {
      minutes = number(2, 59);
      if (minutes && take(':')) seconds = number(2, 59);
    }
    if (!hours || !minutes || !seconds) {
      at_ = start;
      return std::nullopt;
    }
    const std::int64_t total = *hours * 3600 + *minutes * 60 + *seconds;
    return negative ? -total : total;
  }

  // Jn, n or Mm.w.d.
  std::optional<RuleDay> ruleDay() {
    const std::size_t start = at_;
    RuleDay day;
    if (take('J')) {
      day.kind = RuleDay::Kind::kJulianNoLeap;
      const auto n = number(3, 365);
      if (n && *n >= 1) {
        day.day = *n;
        return day;
      }
    } else if (take('M')) {
      day.kind = RuleDay::Kind::kMonthWeekDay;
      const auto month = number(2, 12);
      const auto week = month && take('.') ? number(1, 5) : std::nullopt;
      const auto weekday = week && take('.') ? number(1, 6) : std::nullopt;
      if (weekday && *month >= 1 && *week >= 1) {
        day.month = *month;
        day.week = *week;
        day.day = *weekday;
        return day;
      }
    } else if (const auto n = number(3, 365)) {
      day.kind = RuleDay::Kind::kZeroBased;
      day.day = *n;
      return day;
    }
    at_ = start;
    return std::nullopt;
  }

 private:
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  // One to `maxDigits` digits, at most `maxValue`.
  std::optional<int> number(std::size_t maxDigits, int maxValue) {
    const std::size_t start = at_;
    int value = 0;
    while (!atEnd() && isDigit(text_[at_]) && at_ - start < maxDigits) {
      value = value * 10 + (text_[at_] - '0');
      ++at_;
    }
    if (at_ == start || value > maxValue || (!atEnd() && isDigit(text_[at_]))) {
      at_ = start;
      return std::nullopt;
    }
    return value;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Days from 1970-01-01 to the day `day` names in `year`.
std::int64_t daysOfRuleDay(std::int64_t year, const RuleDay& day) {
  const std::int64_t yearStart = daysFromCivil({year, 1, 1});
  switch (day.kind) {
    case RuleDay::Kind::kJulianNoLeap:
      return yearStart + day.day - 1 + (isLeapYear(year) && day.day >= 60 ? 1 : 0);
    case RuleDay::Kind::kZeroBased:
      return yearStart + day.day;
    case RuleDay::Kind::kMonthWeekDay:
      break;
  }
  const std::int64_t first = daysFromCivil({year, day.month, 1});
  // 1970-01-01 was a Thursday (4).
  const std::int64_t firstWeekday = first + 4 - floorDiv(first + 4, 7) * 7;
  int dayOfMonth = 1 + static_cast<int>((day.day - firstWeekday + 7) % 7) + (day.week - 1) * 7;
  while (dayOfMonth > daysInMonth(year, day.month)) dayOfMonth -= 7;
  return first + dayOfMonth - 1;
}

// The two changes of `rule` in `year`, in the order they happen in the
// year's text (start, end).
std::array<ZoneTransition, 2> changesOfYear(const PosixZoneRule& rule, std::int64_t year) {
  const std::int64_t start = daysOfRuleDay(year, rule.summerStart) * kSecondsPerDay +
                             rule.summerStartTime - rule.standardOffset;
  const std::int64_t end =
      daysOfRuleDay(year, rule.summerEnd) * kSecondsPerDay + rule.summerEndTime - rule.summerOffset;
  return {ZoneTransition{start, rule.summerOffset}, ZoneTransition{end, rule.standardOffset}};
}

std::int64_t yearOf(std::int64_t utc, std::int64_t offset) {
  return civilFromDays(floorDiv(utc + offset, kSecondsPerDay)).year;
}

// The changes of `rule` in the years from..to, ascending; where an end and
// the next start fall together (summer time all year) the start comes last,
// so that it holds.
std::vector<ZoneTransition> changesOfYears(const PosixZoneRule& rule, std::int64_t from,
                                           std::int64_t to) {
  std::vector<ZoneTransition> changes;
  for (std::int64_t year = from; year <= to; ++year) {
    for (const ZoneTransition& change : changesOfYear(rule, year)) changes.push_back(change);
  }
  std::stable_sort(changes.begin(), changes.end(), [&](const auto& a, const auto& b) {
    if (a.utc != b.utc) return a.utc < b.utc;
    return a.offset == rule.standardOffset && b.offset != rule.standardOffset;
  });
  return changes;
}

std::int64_t ruleOffsetAt(const PosixZoneRule& rule, std::int64_t utc) {
  if (!rule.hasSummerTime) return rule.standardOffset;
  const std::int64_t year = yearOf(utc, rule.standardOffset);
  std::int64_t offset = rule.standardOffset;
  for (const ZoneTransition& change : changesOfYears(rule, year - 1, year + 1)) {
    if (change.utc > utc) break;
    offset = change.offset;
  }
  return offset;
}

}  // namespace

std::optional<PosixZoneRule> parsePosixZoneRule(std::string_view text) {
  RuleText in(text);
  PosixZoneRule rule;
  if (!in.zoneName()) return std::nullopt;
  const auto standard = in.signedTime(24);
  if (!standard) return std::nullopt;
  rule.standardOffset = -*standard;
  if (in.atEnd()) return rule;
  if (!in.zoneName()) return std::nullopt;
  rule.hasSummerTime = true;
  rule.summerOffset = rule.standardOffset + 3600;
  if (in.peekIsOffsetStart()) {
    const auto summer = in.signedTime(24);
    if (!summer) return std::nullopt;
    rule.summerOffset = -*summer;
  }
  rule.summerStart = kDefaultSummerStart;
  rule.summerEnd = kDefaultSummerEnd;
  if (in.atEnd()) return rule;
  const auto change = [&](RuleDay& day, std::int64_t& time) {
    if (!in.take(',')) return false;
    const auto read = in.ruleDay();
    if (!read) return false;
    day = *read;
    if (!in.take('/')) return true;
    const auto at = in.signedTime(167);
    if (at) time = *at;
    return at.has_value();
  };
  if (!change(rule.summerStart, rule.summerStartTime) ||
      !change(rule.summerEnd, rule.summerEndTime) || !in.atEnd()) {
    return std::nullopt;
  }
  return rule;
}

ZoneRules ZoneRules::fixed(std::int64_t offset) { return ZoneRules(offset, {}, std::nullopt); }

ZoneRules ZoneRules::fromPosixRule(const PosixZoneRule& rule) {
  return ZoneRules(rule.standardOffset, {}, rule);
}

ZoneRules::ZoneRules(std::int64_t initialOffset, std::vector<ZoneTransition> transitions,
                     std::optional<PosixZoneRule> footer)
    : initialOffset_(initialOffset),
      transitions_(std::move(transitions)),
      footer_(std::move(footer)),
      smallestOffset_(initialOffset),
      largestOffset_(initialOffset) {
  const auto include = [&](std::int64_t offset) {
    smallestOffset_ = std::min(smallestOffset_, offset);
    largestOffset_ = std::max(largestOffset_, offset);
  };
  for (const ZoneTransition& transition : transitions_) include(transition.offset);
  if (footer_) {
    include(footer_->standardOffset);
    if (footer_->hasSummerTime) include(footer_->summerOffset);
  }
}

std::int64_t ZoneRules::offsetAt(std::int64_t utc) const {
  const auto after = std::upper_bound(
      transitions_.begin(), transitions_.end(), utc,
      [](std::int64_t time, const ZoneTransition& transition) { return time < transition.utc; });
  if (footer_ && transitions_.empty()) return ruleOffsetAt(*footer_, utc);
  const std::int64_t listed = after == transitions_.begin() ? initialOffset_ : after[-1].offset;
  if (!footer_ || after != transitions_.end() || !footer_->hasSummerTime) return listed;
  // The rule's changes count only after the last transition: until the
  // first of them, its offset holds (as in slim files, whose last
  // transition may fall between a rule's two changes of a year).
  const std::int64_t last = transitions_.back().utc;
  const std::int64_t year = yearOf(utc, footer_->standardOffset);
  std::int64_t offset = listed;
  for (const ZoneTransition& change : changesOfYears(*footer_, year - 1, year + 1)) {
    if (change.utc > utc) break;
    if (change.utc > last) offset = change.offset;
  }
  return offset;
}

std::vector<ZoneTransition> ZoneRules::transitionsIn(std::int64_t from, std::int64_t to) const {
  std::vector<ZoneTransition> found;
  for (const ZoneTransition& transition : transitions_) {
    if (transition.utc > from && transition.utc <= to) found.push_back(transition);
  }
  if (footer_ && footer_->hasSummerTime) {
    const std::int64_t last =
        transitions_.empty() ? std::numeric_limits<std::int64_t>::min() : transitions_.back().utc;
    const std::int64_t firstYear = yearOf(from, footer_->standardOffset) - 1;
    const std::int64_t lastYear = yearOf(to, footer_->standardOffset) + 1;
    for (const ZoneTransition& change : changesOfYears(*footer_, firstYear, lastYear)) {
      if (change.utc > from && change.utc <= to && change.utc > last) found.push_back(change);
    }
  }
  return found;
}

std::int64_t ZoneRules::utcFromLocal(std::int64_t local) const {
  // Every UTC time that shows `local` lies in this stretch, since no offset
  // of the zone lies outside smallest..largest; within it, the offset is
  // constant between the transitions, so each piece is checked exactly.
  const std::int64_t from = local - largestOffset_;
  const std::int64_t to = local - smallestOffset_;
  const std::vector<ZoneTransition> changes = transitionsIn(from, to);
  std::int64_t offset = offsetAt(from);
  std::int64_t pieceStart = std::numeric_limits<std::int64_t>::min();
  for (std::size_t i = 0; i <= changes.size(); ++i) {
    const std::int64_t pieceEnd =
        i < changes.size() ? changes[i].utc : std::numeric_limits<std::int64_t>::max();
    // The earliest piece that shows it holds its first occurrence.
    const std::int64_t utc = local - offset;
    if (utc >= pieceStart && utc < pieceEnd) return utc;
    if (i < changes.size()) {
      pieceStart = pieceEnd;
      offset = changes[i].offset;
    }
  }
  // Skipped: clocks went forward over it. The offset before that change.
  offset = offsetAt(from);
  for (const ZoneTransition& change : changes) {
    if (change.utc + offset <= local && local < change.utc + change.offset) return local - offset;
    offset = change.offset;
  }
  return local - offsetAt(from);
}

}  // namespace trellin
