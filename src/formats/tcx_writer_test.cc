/*
 * Tests renderTcx purely through the text it returns. One test compares a whole document, which
 * pins element order, indentation and number forms at once; the others look for short pieces, so
 * that they check a single rule without repeating the document. All of them start the recording at
 * kStart.
 */
#include "formats/tcx_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "exercise/utc_time.h"

namespace trellin {
namespace {

// 2005-03-01T17:00:00Z.
const std::int64_t kStart = daysFromCivil({2005, 3, 1}) * 86400 + 17 * 3600;

// Counts the places where `piece` begins in `text`. The search resumes one character after each
// hit, so overlapping hits count too: "aa" is found twice in "aaa".
std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

// Covers a recorded lap, the tail lap after it and a sample without a reading in one document. Any
// change to the layout, even to white space, must be made in the expected text as well.
TEST(TcxWriterTest, WritesLapsTracksCreatorAndAuthorInTheSchemasOrder) {
  Exercise exercise;
  // Three samples 30 s apart stand at 0, 30 and 60 s, and the recording lasts 90 s. The 0 in the
  // middle must give a Trackpoint with a Time but no HeartRateBpm.
  exercise.interval = 30;
  exercise.samples = {141, 0, 153};
  // A lap to 45.5 s, then a tail lap from there to 90 s, which holds the
  // sample at 60 s.
  exercise.laps = {{0, 455, 150}};
  // The split at 45.5 s appears twice, as the last point of the first Track and the first point of
  // the second, both without a heart rate. The closing point at 90 s has the last sample's 153.
  // Only the first lap was given an average, so the second has no AverageHeartRateBpm; its length
  // is 90 - 45.5 = 44.5 s.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<TrainingCenterDatabase"
      " xmlns=\"http://www.garmin.com/xmlschemas/TrainingCenterDatabase/v2\""
      " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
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
      "          <Trackpoint>\n"
      "            <Time>2005-03-01T17:00:45.5Z</Time>\n"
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
      "            <Time>2005-03-01T17:00:45.5Z</Time>\n"
      "          </Trackpoint>\n"
      "          <Trackpoint>\n"
      "            <Time>2005-03-01T17:01:00Z</Time>\n"
      "            <HeartRateBpm>\n"
      "              <Value>153</Value>\n"
      "            </HeartRateBpm>\n"
      "          </Trackpoint>\n"
      "          <Trackpoint>\n"
      "            <Time>2005-03-01T17:01:30Z</Time>\n"
      "            <HeartRateBpm>\n"
      "              <Value>153</Value>\n"
      "            </HeartRateBpm>\n"
      "          </Trackpoint>\n"
      "        </Track>\n"
      "      </Lap>\n"
      "      <Creator xsi:type=\"Device_t\">\n"
      "        <Name>Ambrix Coach</Name>\n"
      "        <UnitId>0</UnitId>\n"
      "        <ProductID>0</ProductID>\n"
      "        <Version><VersionMajor>0</VersionMajor><VersionMinor>0</VersionMinor></Version>\n"
      "      </Creator>\n"
      "    </Activity>\n"
      "  </Activities>\n"
      "  <Author xsi:type=\"Application_t\">\n"
      "    <Name>trellin-export</Name>\n"
      "    <Build>\n"
      "      <Version><VersionMajor>2</VersionMajor><VersionMinor>13</VersionMinor></Version>\n"
      "    </Build>\n"
      "    <LangID>en</LangID>\n"
      "    <PartNumber>000-00000-00</PartNumber>\n"
      "  </Author>\n"
      "</TrainingCenterDatabase>\n";
  // Of "2.13.4" only 2 and 13 are expected in Author; the last part is not written.
  EXPECT_EQ(renderTcx(exercise, Sport::kBiking, kStart, "2.13.4"), expected);
}

// An exercise without samples will do, since the Sport attribute does not depend on them. A count
// of exactly 1 also fails if the attribute is written twice. Biking is covered by the
// whole-document test.
TEST(TcxWriterTest, NamesTheSport) {
  const Exercise exercise;
  EXPECT_EQ(count(renderTcx(exercise, Sport::kRunning, kStart, "1.0.0"), "Sport=\"Running\""), 1u);
  EXPECT_EQ(count(renderTcx(exercise, Sport::kOther, kStart, "1.0.0"), "Sport=\"Other\""), 1u);
}

TEST(TcxWriterTest, TheAuthorsVersionIsTheProgramsMajorAndMinor) {
  // The cases take in the largest number allowed, 65535, a version of only two parts, a number one
  // too large, a part that is no number, and an empty version.
  const struct {
    const char* version;
    const char* written;
  } cases[] = {
      {"1.0.0", "<VersionMajor>1</VersionMajor><VersionMinor>0</VersionMinor>"},
      {"65535.7", "<VersionMajor>65535</VersionMajor><VersionMinor>7</VersionMinor>"},
      // Not numbers the schema holds: 0.
      {"65536.x.1", "<VersionMajor>0</VersionMajor><VersionMinor>0</VersionMinor>"},
      {"", "<VersionMajor>0</VersionMajor><VersionMinor>0</VersionMinor>"},
  };
  for (const auto& c : cases) {
    const std::string text = renderTcx(Exercise{}, Sport::kOther, kStart, c.version);
    // Creator comes earlier and has a version of 0 and 0 in the same markup. Searching from the
    // start of the text would let the cases that expect zeros pass on Creator's version, whatever
    // Author held.
    const std::size_t author = text.find("<Author");
    // Ends the test if there is no Author, as the search below needs its position.
    ASSERT_NE(author, std::string::npos);
    EXPECT_NE(text.find(c.written, author), std::string::npos) << c.version;
  }
}

}  // namespace
}  // namespace trellin
