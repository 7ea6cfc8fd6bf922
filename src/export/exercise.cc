/*
 * Places laps and samples on one time scale, tenths of a second from the start. The laps from
 * lapsForExport are what lapOfEachSample walks, and timesFitDates relies on lastElapsedSeconds for
 * the end.
 */
#include "export/exercise.h"

#include <algorithm>

#include "export/utc_time.h"

namespace trellin {

std::vector<Lap> lapsForExport(const Exercise& exercise) {
  if (!exercise.laps.empty()) return exercise.laps;
  const auto count = static_cast<std::int64_t>(exercise.samples.size());
  // The lap ends one interval after the last sample: 4 samples at 30 s give 1200 tenths.
  return {Lap{0, count * exercise.interval * 10, 0}};
}

std::vector<std::size_t> lapOfEachSample(const Exercise& exercise, const std::vector<Lap>& laps) {
  std::vector<std::size_t> lapOf;
  if (exercise.interval == 0 || laps.empty()) return lapOf;
  lapOf.reserve(exercise.samples.size());
  std::size_t lap = 0;
  for (std::size_t k = 0; k < exercise.samples.size(); ++k) {
    const std::int64_t tenths = static_cast<std::int64_t>(k) * exercise.interval * 10;
    // Sample times only rise and lap ends never fall, so the lap only moves on.
    while (lap + 1 < laps.size() && laps[lap].endTenths <= tenths) ++lap;
    lapOf.push_back(lap);
  }
  return lapOf;
}

std::int64_t lastElapsedSeconds(const Exercise& exercise) {
  std::int64_t last = 0;
  // Adding 9 rounds up: 905 tenths become 91 s.
  if (!exercise.laps.empty()) last = (exercise.laps.back().endTenths + 9) / 10;
  if (!exercise.samples.empty()) {
    last =
        std::max(last, static_cast<std::int64_t>(exercise.samples.size() - 1) * exercise.interval);
  }
  return last;
}

bool timesFitDates(const Exercise& exercise, std::int64_t utcStart) {
  // The start is checked first, which keeps this subtraction from overflowing.
  return utcStart >= kEarliestTime && utcStart <= kLatestTime &&
         lastElapsedSeconds(exercise) <= kLatestTime - utcStart;
}

}  // namespace trellin
