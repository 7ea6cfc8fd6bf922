/*
 * Builds the TCX text in one pass by appending to a single string, so elements appear in the
 * document in the order of the calls. renderTcx first gets the laps and the lap number of each
 * sample, then hands each lap its own run of samples, and closes with the device and the program.
 * Times from laps and track points are tenths of a second counted from the start; they become
 * absolute only when startTenths is added, just before appendUtcTime. The schema fixes the order
 * of elements, so moving a call or a literal can make the file invalid.
 */
#include "formats/tcx_writer.h"

#include "base/text_forms.h"
#include "formats/program_version.h"
#include "exercise/utc_time.h"

namespace trellin {

namespace {

// There is no default case, so a compiler can warn when a new Sport is not handled; until then
// such a value falls through to "Other".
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

// Splits whole and fraction with integers, so no floating-point rounding creeps in: 455 gives
// "45.5" and 900 gives "90.0". `tenths` must not be negative, because the remainder would carry a
// minus sign of its own.
void appendTenths(std::string& out, std::int64_t tenths) {
  appendDecimal(out, tenths / 10);
  out += '.';
  appendDecimal(out, tenths % 10);
}

// `indent` goes before both tags, and the Value line gets two spaces more. Nothing is escaped
// here, so `indent` and `element` must be plain literals. Callers leave out a value of 0
// themselves.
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

// One Lap element with the samples from `first` to `end` in its Track.
void appendLap(std::string& out, const Exercise& exercise, const Lap& lap, std::int64_t startTenths,
               std::size_t first, std::size_t end) {
  out += "      <Lap StartTime=\"";
  // A lap's start counts from the start of the exercise: 455 in a recording begun at 17:00:00 is
  // written as 17:00:45.5.
  appendUtcTime(out, startTenths + lap.startTenths);
  out += "\">\n        <TotalTimeSeconds>";
  appendTenths(out, lap.endTenths - lap.startTenths);
  // The schema requires both elements in each Lap, so they are written as 0 rather than left out.
  out +=
      "</TotalTimeSeconds>\n"
      "        <DistanceMeters>0</DistanceMeters>\n"
      "        <Calories>0</Calories>\n";
  // The average is optional in the schema, unlike its neighbours, so a lap without one drops the
  // element. When present it must stand between Calories and Intensity.
  if (lap.averageHeartRate > 0) {
    appendHeartRate(out, "        ", "AverageHeartRateBpm", lap.averageHeartRate);
  }
  out +=
      "        <Intensity>Active</Intensity>\n"
      "        <TriggerMethod>Manual</TriggerMethod>\n"
      "        <Track>\n";
  for (const TrackPoint& point : trackOfLap(exercise, lap, first, end)) {
    appendTrackpoint(out, startTenths + point.tenths, point.heartRate);
  }
  out +=
      "        </Track>\n"
      "      </Lap>\n";
}

// Ends without a line break; both callers start their next literal with one.
void appendVersion(std::string& out, const char* indent, int major, int minor) {
  out += indent;
  out += "<Version><VersionMajor>";
  appendDecimal(out, major);
  out += "</VersionMajor><VersionMinor>";
  appendDecimal(out, minor);
  out += "</VersionMinor></Version>";
}

// Readers take the recording device's name from Creator, and some fail
// without it; the monitor kept no unit, product or version number: 0.
void appendCreator(std::string& out) {
  out +=
      "      <Creator xsi:type=\"Device_t\">\n"
      "        <Name>Ambrix Coach</Name>\n"
      "        <UnitId>0</UnitId>\n"
      "        <ProductID>0</ProductID>\n";
  appendVersion(out, "        ", 0, 0);
  out += "\n      </Creator>\n";
}

// No build time: two builds of one version write the same bytes.
void appendAuthor(std::string& out, std::string_view programVersion) {
  const VersionParts version = versionParts(programVersion);
  out +=
      "  <Author xsi:type=\"Application_t\">\n"
      "    <Name>trellin-export</Name>\n"
      "    <Build>\n";
  appendVersion(out, "      ", version.major, version.minor);
  out +=
      "\n    </Build>\n"
      "    <LangID>en</LangID>\n"
      "    <PartNumber>000-00000-00</PartNumber>\n"
      "  </Author>\n";
}

}  // namespace

std::string renderTcx(const Exercise& exercise, Sport sport, std::int64_t utcStart,
                      std::string_view programVersion) {
  const std::vector<Lap> laps = lapsForExport(exercise);
  const std::vector<std::size_t> lapOf = lapOfEachSample(exercise, laps);
  const std::int64_t startTenths = utcStart * 10;
  std::string out;
  // A rough guess at the final size that only saves reallocations; a wrong guess does not change
  // the text.
  out.reserve(2048 + 160 * lapOf.size() + 600 * laps.size());
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<TrainingCenterDatabase"
      " xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      "  <Activities>\n"
      "    <Activity Sport=\"";
  out += sportName(sport);
  out += "\">\n      <Id>";
  appendUtcTime(out, startTenths);
  out += "</Id>\n";
  // The samples of each lap are a run in lapOf, since it never falls.
  std::size_t first = 0;
  for (std::size_t i = 0; i < laps.size(); ++i) {
    // A lap without samples leaves `end` equal to `first`, so it gets an empty run and the next
    // lap starts from the same sample. With lapOf {0, 0, 1}, lap 0 gets samples 0 to 2 and lap 1
    // gets 2 to 3, the end not included.
    std::size_t end = first;
    while (end < lapOf.size() && lapOf[end] == i) ++end;
    appendLap(out, exercise, laps[i], startTenths, first, end);
    first = end;
  }
  // Creator belongs inside Activity after the last Lap, while Author follows the closing
  // Activities tag.
  appendCreator(out);
  out +=
      "    </Activity>\n"
      "  </Activities>\n";
  appendAuthor(out, programVersion);
  out += "</TrainingCenterDatabase>\n";
  return out;
}

}  // namespace trellin
