// The small value an exercise file is read into, and the lap placement that
// the TCX and CSV writers share. Times are kept as counts, never as text.
#ifndef TRELLIN_EXPORT_EXERCISE_H_
#define TRELLIN_EXPORT_EXERCISE_H_

#include <cstdint>
#include <vector>

namespace trellin {

// One lap: [startTenths, endTenths) since the start of the exercise, in
// tenths of a second; endTenths >= startTenths.
struct Lap {
  std::int64_t startTenths = 0;
  std::int64_t endTenths = 0;
  int averageHeartRate = 0;  // 1..255, or 0 when the file does not know it
};

struct Exercise {
  // The start as the monitor's clock showed it, with no zone: seconds from
  // 1970-01-01 00:00:00 of that same clock.
  std::int64_t localStart = 0;
  // Seconds between samples; 0 when the file could not name the interval.
  std::int64_t interval = 0;
  // Heart rates 0..255 in time order; 0 means no reading.
  std::vector<int> samples;
  // In time order, each starting where the one before ends, the first at 0.
  // Empty for a file without laps.
  std::vector<Lap> laps;
};

// The laps an export shows: the exercise's own, or for a file without laps
// one lap over all samples (samples.size() * interval seconds).
std::vector<Lap> lapsForExport(const Exercise& exercise);

// For each sample, the index in `laps` (as lapsForExport gives them) of the
// lap whose span holds the sample's time; samples at or after the end of the
// last lap belong to the last lap. Empty when interval is 0, since the
// samples then have no times.
std::vector<std::size_t> lapOfEachSample(const Exercise& exercise, const std::vector<Lap>& laps);

// Seconds from the start to the last time an export writes: the end of the
// last lap (rounded up) or the last sample, whichever is later.
std::int64_t lastElapsedSeconds(const Exercise& exercise);

// Whether every time of the export, from `utcStart` (seconds from
// 1970-01-01T00:00:00Z) to lastElapsedSeconds after it, lies within the
// years 1 to 9999 that XML dates can hold.
bool timesFitDates(const Exercise& exercise, std::int64_t utcStart);

}  // namespace trellin

#endif  // TRELLIN_EXPORT_EXERCISE_H_
