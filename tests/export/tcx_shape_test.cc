// The TCX and CSV files of every record shape that matters, checked on the
// written text: the laps cover the recording, each lap's track runs from its
// start to its end, every sample stands once with its value, every other
// point carries the reading of its moment or none, and the CSV's lap column
// follows the same laps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/csv_writer.h"
#include "checks/tcx_shape_check.h"
#include "formats/tcx_writer.h"
#include "exercise/utc_time.h"

namespace trellin {
namespace {

// 2005-03-01T07:59:50Z: a start whose tenths carry into the next minute.
const std::int64_t kStart = daysFromCivil({2005, 3, 1}) * 86400 + 8 * 3600 - 10;

Exercise shaped(std::int64_t interval, std::vector<int> samples, std::vector<Lap> laps) {
  Exercise exercise;
  exercise.interval = interval;
  exercise.samples = std::move(samples);
  exercise.laps = std::move(laps);
  return exercise;
}

struct LapSpan {
  std::int64_t start;
  std::int64_t length;
  bool hasAverage;
  bool operator==(const LapSpan&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LapSpan& lap) {
  return out << lap.start << "+" << lap.length << (lap.hasAverage ? " avg" : "");
}

// The lap column of each CSV row, as numbers from 1.
std::vector<std::size_t> csvLaps(const std::string& csv) {
  std::vector<std::size_t> laps;
  std::size_t at = csv.find("\r\n") + 2;
  for (std::size_t end = csv.find("\r\n", at); end != std::string::npos;
       at = end + 2, end = csv.find("\r\n", at)) {
    laps.push_back(std::stoul(csv.substr(csv.rfind(',', end) + 1, end)));
  }
  return laps;
}

TEST(TcxShapeTest, EveryRecordShapeGivesLapsCoveringTheRecordingWithBoundedTracks) {
  const struct {
    const char* label;
    Exercise exercise;
    std::vector<LapSpan> laps;  // tenths
  } cases[] = {
      {"no laps: one lap over all samples",
       shaped(30, {120, 125, 130, 128}, {}),
       {{0, 1200, false}}},
      {"laps ending with the samples",
       shaped(30, {120, 125, 130, 128}, {{0, 600, 122}, {600, 1200, 129}}),
       {{0, 600, true}, {600, 600, true}}},
      {"samples past the last split: a tail lap",
       shaped(30, {120, 125, 130, 128, 131}, {{0, 455, 122}}),
       {{0, 455, true}, {455, 1045, false}}},
      {"laps past the samples: their end carries no reading",
       shaped(30, {120, 125, 130}, {{0, 600, 122}, {600, 3000, 130}}),
       {{0, 600, true}, {600, 2400, true}}},
      {"equal splits: a lap of 0 s holds its start alone",
       shaped(30, {120, 125, 130, 128}, {{0, 600, 122}, {600, 600, 0}, {600, 900, 130}}),
       {{0, 600, true}, {600, 0, false}, {600, 300, true}, {900, 300, false}}},
      {"a lap between two samples holds boundary points only",
       shaped(30, {120, 125, 130, 128}, {{0, 350, 122}, {350, 500, 125}, {500, 1500, 129}}),
       {{0, 350, true}, {350, 150, true}, {500, 1000, true}}},
      {"interval 0: boundary points without readings",
       shaped(0, {120, 125, 130}, {{0, 600, 122}, {600, 600, 0}, {600, 905, 0}}),
       {{0, 600, true}, {600, 0, false}, {600, 305, false}}},
      {"interval 0 and no laps: one lap of 0 s", shaped(0, {120, 125}, {}), {{0, 0, false}}},
      {"no samples: the laps alone", shaped(30, {}, {{0, 600, 140}}), {{0, 600, true}}},
      {"a first sample of 0 and a 0 before a split",
       shaped(60, {0, 90, 0, 95}, {{0, 1500, 90}}),
       {{0, 1500, true}, {1500, 900, false}}},
      {"a split exactly on a sample",
       shaped(30, {100, 0, 110, 120, 130}, {{0, 600, 105}, {600, 750, 110}}),
       {{0, 600, true}, {600, 150, true}, {750, 750, false}}},
      {"the last sample just before the last split: no tail lap",
       shaped(30, {100, 110, 120}, {{0, 601, 105}}),
       {{0, 601, true}}},
      {"the last sample exactly on the last split",
       shaped(30, {100, 110, 120}, {{0, 600, 105}}),
       {{0, 600, true}, {600, 300, false}}},
  };
  for (const auto& c : cases) {
    const std::string tcx = renderTcx(c.exercise, Sport::kOther, kStart, "1.0.0");
    for (const std::string& fault : tcxShapeFaults(tcx, c.exercise, kStart)) {
      ADD_FAILURE() << c.label << ": " << fault;
    }
    const auto written = readWrittenLaps(tcx, kStart);
    ASSERT_TRUE(written) << c.label;
    std::vector<LapSpan> spans;
    for (const WrittenLap& lap : *written) {
      spans.push_back({lap.startTenths, lap.lengthTenths, lap.hasAverage});
    }
    EXPECT_EQ(spans, c.laps) << c.label;
    // The CSV row of each sample names the lap whose span holds it.
    std::vector<std::size_t> expectedCsvLaps;
    for (std::size_t k = 0; c.exercise.interval > 0 && k < c.exercise.samples.size(); ++k) {
      const auto tenths = static_cast<std::int64_t>(k) * c.exercise.interval * 10;
      std::size_t lap = 0;
      while (lap + 1 < spans.size() &&
             !(spans[lap].start <= tenths && tenths < spans[lap].start + spans[lap].length))
        ++lap;
      expectedCsvLaps.push_back(lap + 1);
    }
    EXPECT_EQ(csvLaps(renderCsv(c.exercise, kStart)), expectedCsvLaps) << c.label;
  }
}

}  // namespace
}  // namespace trellin
