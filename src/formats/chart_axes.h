// Where the ticks of an exercise chart's two axes fall, and how a tick of
// the time axis is labelled. Pure: numbers in, numbers and text out.
#ifndef TRELLIN_FORMATS_CHART_AXES_H_
#define TRELLIN_FORMATS_CHART_AXES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace trellin {

// The most ticks the time axis is given.
inline constexpr std::int64_t kMaxTimeTicks = 10;

struct TimeAxis {
  std::int64_t stepSeconds = 0;
  // Clock times of the ticks, in seconds from 1970-01-01 00:00:00 of the
  // monitor's clock; rising, never empty.
  std::vector<std::int64_t> ticks;
};

// The time axis of a recording that starts at `localStart` (clock seconds)
// and lasts `durationTenths` (>= 0) tenths of a second. The step is the
// first of 10, 15, 30 s, 1, 2, 5, 10, 15, 30 min, 1, 2, 3, 6, 12 h and 1 day
// whose multiples of the clock (9:15, 9:30, ...) within the recording, its
// two ends included, are at most kMaxTimeTicks, and after those the fewest
// whole days that give at most that many. The ticks are those multiples;
// when none falls within (a recording shorter than its step, 0 s among
// them), the one tick is the start.
TimeAxis timeAxis(std::int64_t localStart, std::int64_t durationTenths);

// Appends the label of the tick at `clock` (as in TimeAxis::ticks) on an axis
// of `stepSeconds`: "H:MM" (hours 0..23, no leading zero), with ":SS" when
// the step is under a minute or the tick is not on a whole minute, and
// "MM-DD" for a tick at midnight on an axis of whole days.
void appendTickLabel(std::string& out, std::int64_t clock, std::int64_t stepSeconds);

// The most ticks the heart-rate axis is given, and the least it spans (bpm).
inline constexpr int kMaxHeartRateTicks = 9;
inline constexpr int kMinHeartRateSpan = 20;

// Ticks at low, low + step, ..., high (bpm).
struct HeartRateAxis {
  int low = 0;
  int high = 0;
  int step = 0;
};

// The axis for readings from `lowest` to `highest` (1 <= lowest <= highest
// <= 255): the first step of 5, 10, 20, 25, 50 and 100 bpm for which the
// multiples from the one at or below `lowest` to the one at or above
// `highest` are at most kMaxHeartRateTicks. An axis spanning less than
// kMinHeartRateSpan grows by a step at a time, below (never under 0) and
// above by turns, until it spans that.
HeartRateAxis heartRateAxis(int lowest, int highest);

}  // namespace trellin

#endif  // TRELLIN_FORMATS_CHART_AXES_H_
