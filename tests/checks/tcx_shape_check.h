// Checks a written TCX file against the shape readers rely on, from the
// exercise it was written for and read back from the text alone: the laps
// start at the start, follow each other and add up to the recording (the
// last split, or samples x interval when samples go on at or after it);
// only the file's own laps show its averages; each lap's Track starts at
// its start and ends at its end (one point for a lap of 0 s); every sample
// stands once, at its time with its value, in the lap whose span holds it;
// every other point is a lap's start or end point with the reading of its
// moment (the latest sample at most one interval older, when not 0) or
// none. Used by the table test and the export fuzz target.
#ifndef TRELLIN_TESTS_EXPORT_TCX_SHAPE_CHECK_H_
#define TRELLIN_TESTS_EXPORT_TCX_SHAPE_CHECK_H_

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/exercise.h"
#include "exercise/utc_time.h"

namespace trellin {

struct WrittenPoint {
  std::int64_t tenths = 0;  // from the exercise's start
  int heartRate = 0;        // 0 when the point has none
};

struct WrittenLap {
  std::int64_t startTenths = 0;  // from the exercise's start
  std::int64_t lengthTenths = 0;
  bool hasAverage = false;
  std::vector<WrittenPoint> points;
};

namespace tcx_shape {

// "YYYY-MM-DDTHH:MM:SS[.T]Z" as tenths from 1970-01-01T00:00:00Z.
inline std::optional<std::int64_t> parseTime(std::string_view text) {
  std::int64_t year = 0;
  std::size_t at = 0;
  for (; at < text.size() && text[at] != '-'; ++at) year = year * 10 + (text[at] - '0');
  if (text.size() < at + 16 || text[at + 3] != '-' || text[at + 6] != 'T') return std::nullopt;
  const auto two = [&](std::size_t from) {
    return (text[from] - '0') * 10 + (text[from + 1] - '0');
  };
  const std::int64_t days = daysFromCivil({year, two(at + 1), two(at + 4)});
  const std::int64_t seconds = days * 86400 + two(at + 7) * 3600 + two(at + 10) * 60 + two(at + 13);
  std::int64_t tenths = seconds * 10;
  if (text[at + 15] == '.') tenths += text[at + 16] - '0';
  return tenths;
}

// The text between `open` and `close` from `at` on, before `limit`.
inline std::optional<std::string_view> between(std::string_view text, std::size_t& at,
                                               std::string_view open, std::string_view close,
                                               std::size_t limit) {
  const std::size_t begin = text.find(open, at);
  if (begin == std::string_view::npos || begin >= limit) return std::nullopt;
  const std::size_t from = begin + open.size();
  const std::size_t end = text.find(close, from);
  if (end == std::string_view::npos) return std::nullopt;
  at = end + close.size();
  return text.substr(from, end - from);
}

inline std::int64_t number(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) {
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace tcx_shape

// The laps of a TCX file as our writer lays them out; nullopt when a lap's
// start, length or a point's time cannot be found.
inline std::optional<std::vector<WrittenLap>> readWrittenLaps(std::string_view tcx,
                                                              std::int64_t utcStart) {
  using namespace tcx_shape;
  std::vector<WrittenLap> laps;
  std::size_t at = 0;
  while (const auto start = between(tcx, at, "<Lap StartTime=\"", "\"", tcx.size())) {
    const std::size_t lapEnd = tcx.find("</Lap>", at);
    if (lapEnd == std::string_view::npos) return std::nullopt;
    WrittenLap lap;
    const auto startTenths = parseTime(*start);
    const auto length = between(tcx, at, "<TotalTimeSeconds>", "</TotalTimeSeconds>", lapEnd);
    if (!startTenths || !length) return std::nullopt;
    lap.startTenths = *startTenths - utcStart * 10;
    lap.lengthTenths = number(*length);  // one digit after the point: tenths
    lap.hasAverage = tcx.substr(at, lapEnd - at).find("<AverageHeartRateBpm>") != std::string::npos;
    while (const auto point = between(tcx, at, "<Trackpoint>", "</Trackpoint>", lapEnd)) {
      std::size_t in = 0;
      const auto time = between(*point, in, "<Time>", "</Time>", point->size());
      const auto value = between(*point, in, "<Value>", "</Value>", point->size());
      const auto tenths = time ? parseTime(*time) : std::nullopt;
      if (!tenths) return std::nullopt;
      lap.points.push_back({*tenths - utcStart * 10, value ? static_cast<int>(number(*value)) : 0});
    }
    at = lapEnd;
    laps.push_back(std::move(lap));
  }
  return laps;
}

// Every way `tcx` departs from the shape above, one line each; empty when
// it has that shape.
inline std::vector<std::string> tcxShapeFaults(std::string_view tcx, const Exercise& exercise,
                                               std::int64_t utcStart) {
  const auto laps = readWrittenLaps(tcx, utcStart);
  if (!laps || laps->empty()) return {"no laps could be read"};
  const std::int64_t step = exercise.interval * 10;
  const auto samples = static_cast<std::int64_t>(exercise.samples.size());
  // The last split, unless samples go on at or after it (or there are no
  // splits): then n x interval.
  const std::int64_t lastSplit = exercise.laps.empty() ? -1 : exercise.laps.back().endTenths;
  const std::int64_t recordingEnd = step > 0 && samples > 0 && (samples - 1) * step >= lastSplit
                                        ? samples * step
                                        : std::max<std::int64_t>(lastSplit, 0);
  const auto valueOf = [&](std::int64_t k) {
    return exercise.samples[static_cast<std::size_t>(k)];
  };
  // The latest sample at or before the moment, if at most one interval older.
  const auto readingAt = [&](std::int64_t tenths) {
    if (step == 0 || samples == 0 || tenths < 0) return 0;
    const std::int64_t k = std::min(samples - 1, tenths / step);
    return tenths - k * step <= step ? valueOf(k) : 0;
  };
  // The first sample at or after a moment (samples when there is none).
  const auto firstSampleFrom = [&](std::int64_t tenths) {
    if (step == 0) return samples;
    return std::min(samples, (std::max<std::int64_t>(tenths, 0) + step - 1) / step);
  };
  std::vector<std::string> faults;
  const auto describe = [](const std::vector<WrittenPoint>& points) {
    std::string text;
    for (const WrittenPoint& point : points) {
      // Appended piece by piece: g++ 12 warns falsely on " " + std::string.
      text += ' ';
      text += std::to_string(point.tenths);
      text += '/';
      text += std::to_string(point.heartRate);
    }
    return text;
  };
  std::int64_t next = 0;
  std::int64_t found = 0;
  for (std::size_t i = 0; i < laps->size(); ++i) {
    const WrittenLap& lap = (*laps)[i];
    const std::int64_t start = lap.startTenths;
    const std::int64_t end = start + lap.lengthTenths;
    const std::string label = "lap " + std::to_string(i + 1) + ": ";
    if (start != next) faults.push_back(label + "starts at " + std::to_string(start));
    // The file's own laps keep their averages; a lap beyond them has none.
    const bool average = i < exercise.laps.size() && exercise.laps[i].averageHeartRate > 0;
    if (lap.hasAverage != average) faults.push_back(label + "average heart rate wrongly shown");
    next = end;
    // Its samples, [start, end), each with its own value, between a start
    // point (unless a sample stands there) and an end point.
    std::vector<WrittenPoint> expected;
    const std::int64_t first = firstSampleFrom(start);
    const std::int64_t last = end > start ? firstSampleFrom(end) : first;
    if (first == last || first * step != start) expected.push_back({start, readingAt(start)});
    for (std::int64_t k = first; k < last; ++k) expected.push_back({k * step, valueOf(k)});
    if (end > start) expected.push_back({end, readingAt(end)});
    found += last - first;
    const bool same =
        std::equal(expected.begin(), expected.end(), lap.points.begin(), lap.points.end(),
                   [](const WrittenPoint& a, const WrittenPoint& b) {
                     return a.tenths == b.tenths && a.heartRate == b.heartRate;
                   });
    if (!same) {
      faults.push_back(label + "points" + describe(lap.points) + ", not" + describe(expected));
    }
  }
  if (next != recordingEnd) faults.push_back("the laps end at " + std::to_string(next));
  if (step > 0 && found != samples) {
    faults.push_back(std::to_string(found) + " of " + std::to_string(samples) + " samples found");
  }
  return faults;
}

}  // namespace trellin

#endif  // TRELLIN_TESTS_EXPORT_TCX_SHAPE_CHECK_H_
