// The small value an exercise file is read into, and the lap placement that
// the TCX and CSV writers share. Times are kept as counts, never as text.
#ifndef TRELLIN_EXERCISE_EXERCISE_H_
#define TRELLIN_EXERCISE_EXERCISE_H_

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
  // The resting heart rate the file names, 1..255; 0 when it names none.
  int restHeartRate = 0;
};

// Tenths of a second from the start to the end of the recording: the last
// split, or samples.size() * interval when a sample stands at or after it
// or the file has no laps. The laps of lapsForExport end there.
std::int64_t recordingEndTenths(const Exercise& exercise);

// The laps an export shows, which together cover the recording: the
// exercise's own, then, when the last sample stands at or after the last
// split, a tail lap from there to samples.size() * interval with no average
// heart rate. A file without laps has one lap over all samples (0 s long
// when the interval is 0). Never empty.
std::vector<Lap> lapsForExport(const Exercise& exercise);

// For each sample, the index in `laps` (as lapsForExport gives them) of the
// lap whose span holds the sample's time, so a sample on a split belongs to
// the lap starting there. Empty when interval is 0, since the samples then
// have no times.
std::vector<std::size_t> lapOfEachSample(const Exercise& exercise, const std::vector<Lap>& laps);

// The heart rate an export shows for a moment between samples: that of the
// latest sample at or before `tenths` when it is at most one interval older;
// 0 (no reading) otherwise, for a sample of 0, or when the interval is 0.
int readingAt(const Exercise& exercise, std::int64_t tenths);

// One Trackpoint: its time since the start in tenths and its heart rate (0
// for none).
struct TrackPoint {
  std::int64_t tenths = 0;
  int heartRate = 0;
};

// The Track of `lap`, whose samples are those from `firstSample` to
// `endSample` (as lapOfEachSample places them): a point at the lap's start
// (its own sample when one stands there, else a boundary point), one point
// per sample, and a boundary point at its end, each boundary point with
// readingAt its time. A lap of 0 s has only its start point.
std::vector<TrackPoint> trackOfLap(const Exercise& exercise, const Lap& lap,
                                   std::size_t firstSample, std::size_t endSample);

// Seconds from the start to the last time an export writes: the end of the
// recording, rounded up.
std::int64_t lastElapsedSeconds(const Exercise& exercise);

// The heart rates a summary of the exercise shows: those of the samples
// placed in time (none when the interval is 0) that have a reading (not 0).
// All 0 when there is none.
struct Readings {
  int count = 0;
  int lowest = 0;
  int highest = 0;
  int average = 0;  // rounded half up, in whole beats per minute
};
Readings readingsOf(const Exercise& exercise);

// Whether every time of the export, from `utcStart` (seconds from
// 1970-01-01T00:00:00Z) to lastElapsedSeconds after it, lies within the
// years 1 to 9999 that XML dates can hold.
bool timesFitDates(const Exercise& exercise, std::int64_t utcStart);

}  // namespace trellin

#endif  // TRELLIN_EXERCISE_EXERCISE_H_
