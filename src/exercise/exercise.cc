#include "exercise/exercise.h"

#include <algorithm>

#include "exercise/utc_time.h"

namespace trellin {

namespace {

std::int64_t sampleTenths(const Exercise& exercise, std::size_t k) {
  return static_cast<std::int64_t>(k) * exercise.interval * 10;
}

// Whether a sample stands at or after the last split (never without laps).
bool needsTailLap(const Exercise& exercise) {
  return !exercise.laps.empty() && exercise.interval > 0 && !exercise.samples.empty() &&
         sampleTenths(exercise, exercise.samples.size() - 1) >= exercise.laps.back().endTenths;
}

}  // namespace

std::int64_t recordingEndTenths(const Exercise& exercise) {
  if (exercise.laps.empty() || needsTailLap(exercise)) {
    return sampleTenths(exercise, exercise.samples.size());
  }
  return exercise.laps.back().endTenths;
}

std::vector<Lap> lapsForExport(const Exercise& exercise) {
  if (exercise.laps.empty()) return {Lap{0, recordingEndTenths(exercise), 0}};
  std::vector<Lap> laps = exercise.laps;
  // Samples past the last split would otherwise stand beyond every lap's
  // length, and readers would disagree about how long the activity was.
  // The file stores no average for this stretch, so none is shown.
  if (needsTailLap(exercise)) {
    laps.push_back(Lap{laps.back().endTenths, recordingEndTenths(exercise), 0});
  }
  return laps;
}

std::vector<std::size_t> lapOfEachSample(const Exercise& exercise, const std::vector<Lap>& laps) {
  std::vector<std::size_t> lapOf;
  if (exercise.interval == 0 || laps.empty()) return lapOf;
  lapOf.reserve(exercise.samples.size());
  std::size_t lap = 0;
  for (std::size_t k = 0; k < exercise.samples.size(); ++k) {
    const std::int64_t tenths = sampleTenths(exercise, k);
    // Sample times only rise and lap ends never fall, so the lap only moves
    // on; the laps cover every sample, the last lap takes any left over.
    while (lap + 1 < laps.size() && laps[lap].endTenths <= tenths) ++lap;
    lapOf.push_back(lap);
  }
  return lapOf;
}

int readingAt(const Exercise& exercise, std::int64_t tenths) {
  const std::int64_t step = exercise.interval * 10;
  if (step == 0 || exercise.samples.empty() || tenths < 0) return 0;
  const auto latest =
      std::min(static_cast<std::size_t>(tenths / step), exercise.samples.size() - 1);
  // Past one interval after the last sample the recording has ended.
  if (tenths - sampleTenths(exercise, latest) > step) return 0;
  return exercise.samples[latest];
}

std::vector<TrackPoint> trackOfLap(const Exercise& exercise, const Lap& lap,
                                   std::size_t firstSample, std::size_t endSample) {
  const auto boundary = [&](std::int64_t tenths) {
    return TrackPoint{tenths, readingAt(exercise, tenths)};
  };
  std::vector<TrackPoint> track;
  track.reserve(endSample - firstSample + 2);
  // Readers take a gap between a lap's start and its first point as a pause,
  // and a lap's length from its last point, so both ends are marked.
  if (firstSample == endSample || sampleTenths(exercise, firstSample) != lap.startTenths) {
    track.push_back(boundary(lap.startTenths));
  }
  for (std::size_t k = firstSample; k < endSample; ++k) {
    track.push_back(TrackPoint{sampleTenths(exercise, k), exercise.samples[k]});
  }
  if (lap.endTenths > lap.startTenths) track.push_back(boundary(lap.endTenths));
  return track;
}

Readings readingsOf(const Exercise& exercise) {
  Readings readings;
  if (exercise.interval <= 0) return readings;
  std::int64_t sum = 0;
  for (const int sample : exercise.samples) {
    if (sample == 0) continue;
    readings.lowest = readings.count == 0 ? sample : std::min(readings.lowest, sample);
    readings.highest = std::max(readings.highest, sample);
    sum += sample;
    ++readings.count;
  }
  if (readings.count > 0) {
    readings.average = static_cast<int>((sum + readings.count / 2) / readings.count);
  }
  return readings;
}

std::int64_t lastElapsedSeconds(const Exercise& exercise) {
  return (recordingEndTenths(exercise) + 9) / 10;
}

bool timesFitDates(const Exercise& exercise, std::int64_t utcStart) {
  return utcStart >= kEarliestTime && utcStart <= kLatestTime &&
         lastElapsedSeconds(exercise) <= kLatestTime - utcStart;
}

}  // namespace trellin
