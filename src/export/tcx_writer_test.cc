/*
 * Checks the TCX writer through its returned text alone. One test compares a whole document, which
 * pins the order of elements, the indentation and the line ends; the others count pieces of the
 * text where only one property matters. All of them share one fixed start time, so the expected
 * times can be written out by hand.
 */
#include "export/tcx_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "export/utc_time.h"

namespace trellin {
namespace {

// 2005-03-01T17:00:00Z.
const std::int64_t kStart = daysFromCivil({2005, 3, 1}) * 86400 + 17 * 3600;

// The search resumes one character after the start of each match, so overlapping matches would
// count too.
std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

TEST(TcxWriterTest, WritesLapsAndTrackpointsInTheSchemasOrder) {
  Exercise exercise;
  exercise.interval = 30;
  // The samples fall at 0, 30 and 60 s. The middle one is 0, so its Trackpoint must keep its Time
  // but have no HeartRateBpm.
  exercise.samples = {141, 0, 153};
  // The second lap starts at 45.5 s and holds the samples at 60 s and after;
  // the third, of 0 s, holds none.
  exercise.laps = {{0, 455, 150}, {455, 900, 0}, {900, 900, 0}};
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<TrainingCenterDatabase"
      " xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\">\n"
      "  <Activities>\n"
      "    <Activity Sport=\"Biking\">\n"
      "      <Id>2005-03-01T17:00:00Z</Id>\n"
      "      <Lap StartTime=\"2005-03-01T17:00:00Z\">\n"
      "        <TotalTimeSeconds>45.5</TotalTimeSeconds>\n"
      "        <DistanceMeters>0</DistanceMeters>\n"
      "        <Calories>0</Calories>\n"
      "        <AverageHeartRateBpm>\n"
      "          <Value>150</Value>\n"
      "        </AverageHeartRateBpm>\n"
      "        <Intensity>Active</Intensity>\n"
      "        <TriggerMethod>Manual</TriggerMethod>\n"
      "        <Track>\n"
      "          <Trackpoint>\n"
      "            <Time>2005-03-01T17:00:00Z</Time>\n"
      "            <HeartRateBpm>\n"
      "              <Value>141</Value>\n"
      "            </HeartRateBpm>\n"
      "          </Trackpoint>\n"
      "          <Trackpoint>\n"
      "            <Time>2005-03-01T17:00:30Z</Time>\n"
      "          </Trackpoint>\n"
      "        </Track>\n"
      "      </Lap>\n"
      "      <Lap StartTime=\"2005-03-01T17:00:45.5Z\">\n"
      "        <TotalTimeSeconds>44.5</TotalTimeSeconds>\n"
      "        <DistanceMeters>0</DistanceMeters>\n"
      "        <Calories>0</Calories>\n"
      "        <Intensity>Active</Intensity>\n"
      "        <TriggerMethod>Manual</TriggerMethod>\n"
      "        <Track>\n"
      "          <Trackpoint>\n"
      "            <Time>2005-03-01T17:01:00Z</Time>\n"
      "            <HeartRateBpm>\n"
      "              <Value>153</Value>\n"
      "            </HeartRateBpm>\n"
      "          </Trackpoint>\n"
      "        </Track>\n"
      "      </Lap>\n"
      "      <Lap StartTime=\"2005-03-01T17:01:30Z\">\n"
      "        <TotalTimeSeconds>0.0</TotalTimeSeconds>\n"
      "        <DistanceMeters>0</DistanceMeters>\n"
      "        <Calories>0</Calories>\n"
      "        <Intensity>Active</Intensity>\n"
      "        <TriggerMethod>Manual</TriggerMethod>\n"
      "      </Lap>\n"
      "    </Activity>\n"
      "  </Activities>\n"
      "</TrainingCenterDatabase>\n";
  EXPECT_EQ(renderTcx(exercise, Sport::kBiking, kStart), expected);
}

TEST(TcxWriterTest, NamesTheSport) {
  // An exercise with no data is enough here, as the Activity element is written in any case.
  const Exercise exercise;
  EXPECT_EQ(count(renderTcx(exercise, Sport::kRunning, kStart), "Sport=\"Running\""), 1u);
  EXPECT_EQ(count(renderTcx(exercise, Sport::kOther, kStart), "Sport=\"Other\""), 1u);
}

TEST(TcxWriterTest, UnplaceableSamplesAndEmptyFilesGiveLapsWithoutTracks) {
  Exercise exercise;
  exercise.samples = {120, 130};
  exercise.laps = {{0, 600, 140}};
  // The same samples are rendered twice. With interval 0 they have no place in time, so the lap
  // stays but has no Track; with 30 s they fall at 0 and 30 s, both inside the 60 s lap.
  for (const std::int64_t interval : {0, 30}) {
    exercise.interval = interval;
    const std::string text = renderTcx(exercise, Sport::kOther, kStart);
    EXPECT_EQ(count(text, "<Track>"), interval == 0 ? 0u : 1u) << interval;
    EXPECT_EQ(count(text, "<Trackpoint>"), interval == 0 ? 0u : 2u) << interval;
  }
  // No laps and no samples: one lap of 0 s, no Track.
  const std::string empty = renderTcx(Exercise{}, Sport::kOther, kStart);
  // The space after the name keeps other elements that begin with "Lap" out of the count.
  EXPECT_EQ(count(empty, "<Lap "), 1u);
  // The "<" that follows makes sure that 0.0 is the whole value.
  EXPECT_EQ(count(empty, "<TotalTimeSeconds>0.0<"), 1u);
  EXPECT_EQ(count(empty, "<Track>"), 0u);
}

}  // namespace
}  // namespace trellin
