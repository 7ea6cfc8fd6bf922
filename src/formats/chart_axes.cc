#include "formats/chart_axes.h"

#include "base/text_forms.h"
#include "exercise/utc_time.h"

namespace trellin {

namespace {

constexpr std::int64_t kTimeSteps[] = {10,   15,   30,   60,    120,   300,   600,  900,
                                       1800, 3600, 7200, 10800, 21600, 43200, 86400};

std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

// The multiples of `step` from `first` (tenths) to `last` (tenths), in
// seconds; at most kMaxTimeTicks + 1 of them are taken, which is enough to
// tell that a step gives too many.
std::vector<std::int64_t> multiplesWithin(std::int64_t first, std::int64_t last,
                                          std::int64_t step) {
  std::vector<std::int64_t> ticks;
  for (std::int64_t tick = ceilDiv(first, step * 10) * step;
       tick * 10 <= last && static_cast<std::int64_t>(ticks.size()) <= kMaxTimeTicks;
       tick += step) {
    ticks.push_back(tick);
  }
  return ticks;
}

}  // namespace

TimeAxis timeAxis(std::int64_t localStart, std::int64_t durationTenths) {
  const std::int64_t first = localStart * 10;
  const std::int64_t last = first + durationTenths;
  TimeAxis axis;
  for (const std::int64_t step : kTimeSteps) {
    axis = {step, multiplesWithin(first, last, step)};
    if (static_cast<std::int64_t>(axis.ticks.size()) <= kMaxTimeTicks) break;
  }
  if (static_cast<std::int64_t>(axis.ticks.size()) > kMaxTimeTicks) {
    // Only a damaged file lasts for days; n days of the duration's
    // ceil(seconds / 9 days) have at most 10 multiples within it.
    const std::int64_t seconds = ceilDiv(durationTenths, 10);
    const std::int64_t days = ceilDiv(seconds, (kMaxTimeTicks - 1) * kSecondsPerDay);
    axis = {days * kSecondsPerDay, multiplesWithin(first, last, days * kSecondsPerDay)};
  }
  if (axis.ticks.empty()) axis.ticks.push_back(localStart);
  return axis;
}

void appendTickLabel(std::string& out, std::int64_t clock, std::int64_t stepSeconds) {
  const std::int64_t days = floorDiv(clock, kSecondsPerDay);
  const std::int64_t inDay = clock - days * kSecondsPerDay;
  if (stepSeconds >= kSecondsPerDay && inDay == 0) {
    const CivilDate date = civilFromDays(days);
    appendTwoDigit(out, date.month);
    out += '-';
    appendTwoDigit(out, date.day);
    return;
  }
  if (stepSeconds < 60 || inDay % 60 != 0) {
    appendHoursMinutesSeconds(out, inDay);
    return;
  }
  appendDecimal(out, inDay / 3600);
  out += ':';
  appendTwoDigit(out, inDay / 60 % 60);
}

HeartRateAxis heartRateAxis(int lowest, int highest) {
  HeartRateAxis axis;
  for (const int step : {5, 10, 20, 25, 50, 100}) {
    axis = {lowest / step * step, (highest + step - 1) / step * step, step};
    if ((axis.high - axis.low) / step + 1 <= kMaxHeartRateTicks) break;
  }
  // A few beats would otherwise fill the chart's height and look like a
  // climb; and a flat line on the axis' edge would be hard to see.
  for (bool below = true; axis.high - axis.low < kMinHeartRateSpan; below = !below) {
    if (below && axis.low >= axis.step) {
      axis.low -= axis.step;
    } else {
      axis.high += axis.step;
    }
  }
  return axis;
}

}  // namespace trellin
