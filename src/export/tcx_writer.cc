/*
 * Builds the TCX text by appending to a single string in document order. renderTcx gets the laps
 * and the lap number of each sample, then hands each lap a half-open range of sample indexes to
 * write. Times are carried as tenths of a second from 1970, so that laps starting or ending
 * between whole seconds stay exact.
 */
#include "export/tcx_writer.h"

#include "base/text_forms.h"
#include "export/utc_time.h"

namespace trellin {

namespace {

const char* sportName(Sport sport) {
  switch (sport) {
    case Sport::kRunning:
      return "Running";
    case Sport::kBiking:
      return "Biking";
    case Sport::kOther:
      break;
  }
  return "Other";
}

// Splits by quotient and remainder, so 455 gives "45.5" and 0 gives "0.0". `tenths` must not be
// negative: -5 would leave a remainder of -5 after the point.
void appendTenths(std::string& out, std::int64_t tenths) {
  appendDecimal(out, tenths / 10);
  out += '.';
  appendDecimal(out, tenths % 10);
}

void appendHeartRate(std::string& out, const char* indent, const char* element, int value) {
  out += indent;
  out += '<';
  out += element;
  out += ">\n";
  out += indent;
  out += "  <Value>";
  appendDecimal(out, value);
  out += "</Value>\n";
  out += indent;
  out += "</";
  out += element;
  out += ">\n";
}

void appendTrackpoint(std::string& out, std::int64_t timeTenths, int heartRate) {
  out += "          <Trackpoint>\n            <Time>";
  appendUtcTime(out, timeTenths);
  out += "</Time>\n";
  // 0 is no reading; the schema allows 1 to 255 only.
  if (heartRate > 0) appendHeartRate(out, "            ", "HeartRateBpm", heartRate);
  out += "          </Trackpoint>\n";
}

// One Lap element with the samples from `first` to `end` as its Track.
void appendLap(std::string& out, const Exercise& exercise, const Lap& lap, std::int64_t startTenths,
               std::size_t first, std::size_t end) {
  out += "      <Lap StartTime=\"";
  appendUtcTime(out, startTenths + lap.startTenths);
  out += "\">\n        <TotalTimeSeconds>";
  appendTenths(out, lap.endTenths - lap.startTenths);
  out +=
      "</TotalTimeSeconds>\n"
      "        <DistanceMeters>0</DistanceMeters>\n"
      "        <Calories>0</Calories>\n";
  // An average of 0 means there is none, and the element is left out.
  if (lap.averageHeartRate > 0) {
    appendHeartRate(out, "        ", "AverageHeartRateBpm", lap.averageHeartRate);
  }
  out +=
      "        <Intensity>Active</Intensity>\n"
      "        <TriggerMethod>Manual</TriggerMethod>\n";
  // An empty Track is invalid: a lap without samples has none.
  if (first < end) {
    out += "        <Track>\n";
    for (std::size_t k = first; k < end; ++k) {
      // The cast keeps the arithmetic signed, since startTenths is negative for a start before
      // 1970. With an interval of 30 s, sample 3 lies 900 tenths after the start.
      appendTrackpoint(out, startTenths + static_cast<std::int64_t>(k) * exercise.interval * 10,
                       exercise.samples[k]);
    }
    out += "        </Track>\n";
  }
  out += "      </Lap>\n";
}

}  // namespace

std::string renderTcx(const Exercise& exercise, Sport sport, std::int64_t utcStart) {
  const std::vector<Lap> laps = lapsForExport(exercise);
  const std::vector<std::size_t> lapOf = lapOfEachSample(exercise, laps);
  const std::int64_t startTenths = utcStart * 10;
  std::string out;
  // A rough estimate to save reallocations; the string still grows if it falls short.
  out.reserve(1024 + 160 * lapOf.size() + 300 * laps.size());
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<TrainingCenterDatabase"
      " xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n"
      "  <Activities>\n"
      "    <Activity Sport=\"";
  out += sportName(sport);
  out += "\">\n      <Id>";
  appendUtcTime(out, startTenths);
  out += "</Id>\n";
  // The samples of each lap are a run in lapOf, since it never falls.
  std::size_t first = 0;
  // With lapOf {0, 0, 1} and three laps the ranges are 0 to 2, 2 to 3 and 3 to 3, the last one
  // empty. A lap number that fell back would end the runs early and lose samples.
  for (std::size_t i = 0; i < laps.size(); ++i) {
    std::size_t end = first;
    while (end < lapOf.size() && lapOf[end] == i) ++end;
    appendLap(out, exercise, laps[i], startTenths, first, end);
    first = end;
  }
  out +=
      "    </Activity>\n"
      "  </Activities>\n"
      "</TrainingCenterDatabase>\n";
  return out;
}

}  // namespace trellin
