/*
 * Renders small exercises with renderFit, reads the bytes back with walkFit and checks the order,
 * fields and values of the messages found. fitTimesProblem is checked on its wording and on both
 * sides of each limit. Several tests share lapsWithTail, whose samples and laps set the numbers
 * they expect, so a change there must be carried through them. Expected times are written as
 * seconds after kFitStart, and lengths in milliseconds.
 */
#include "formats/fit_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/fit_format.h"
#include "checks/fit_walk.h"
#include "exercise/utc_time.h"

namespace trellin {
namespace {

namespace field = fit::field;

// 2005-03-04T12:00:00Z, as a Unix time and as a FIT time.
const std::int64_t kStart = daysFromCivil({2005, 3, 4}) * 86400 + 12 * 3600;
const std::uint64_t kFitStart = static_cast<std::uint64_t>(kStart - fit::kEpoch);
constexpr std::uint64_t kNone8 = fit::kInvalidUint8;

// EXPECT rather than ASSERT, which cannot be used in a function that returns a value; a fault is
// reported and the test goes on with the messages that were read.
FitWalk walkOf(const std::string& file) {
  FitWalk walk = walkFit(file);
  EXPECT_EQ(walk.fault, "");
  return walk;
}

// The messages of one kind, copied in file order. Callers take a single one with at(0), which
// throws when the kind is absent instead of reading past the end.
std::vector<FitMessage> messagesOf(const FitWalk& walk, std::uint16_t global) {
  std::vector<FitMessage> found;
  for (const FitMessage& message : walk.messages) {
    if (message.global == global) found.push_back(message);
  }
  return found;
}

// Samples every 60 s with no reading (0) and FIT's invalid value (255), a
// split at 3:20.5, and a last sample at the last split, which makes a tail
// lap to 5:00.
Exercise lapsWithTail() {
  Exercise exercise;
  // Five hours behind UTC, so that a local time written in place of a UTC one would show.
  exercise.localStart = kStart - 5 * 3600;
  exercise.interval = 60;
  // Sampled at 0, 60, 120, 180 and 240 s; each sample stands for 60 s, so the recording ends at
  // 300 s.
  exercise.samples = {141, 0, 255, 150, 160};
  // Start and end in tenths of a second, then the average. The samples of the first lap would
  // average 146, not 148, which shows whose average ends up in the file.
  exercise.laps = {{0, 2005, 148}, {2005, 2400, 152}};
  return exercise;
}

TEST(FitWriterTest, MessagesComeInADevicesOrderEachDefinedOnce) {
  const FitWalk walk = walkOf(renderFit(lapsWithTail(), Sport::kRunning, kStart, "1.0.0"));
  std::vector<std::uint16_t> globals;
  for (const FitMessage& message : walk.messages) globals.push_back(message.global);
  using namespace fit::mesg;
  EXPECT_EQ(globals, (std::vector<std::uint16_t>{kFileId, kFileCreator, kDeviceInfo, kEvent,
                                                 kRecord, kRecord, kRecord, kRecord, kRecord, kLap,
                                                 kLap, kLap, kEvent, kSession, kActivity}));
  // Eight kinds among fifteen messages: the second timer event needs no new definition although
  // records and laps lie between the two.
  EXPECT_EQ(walk.definitions, 8u);
  for (const FitMessage& message : walk.messages) {
    // file_id carries its time in time_created and file_creator has none; the other messages must
    // have a timestamp.
    const bool untimed = message.global == kFileId || message.global == kFileCreator;
    EXPECT_EQ(message.field(field::kTimestamp) == nullptr, untimed) << message.global;
  }
  const FitMessage& fileId = walk.messages[0];
  EXPECT_EQ(fileId.value(field::file_id::kType), fit::kFileActivity);
  EXPECT_EQ(fileId.value(field::file_id::kManufacturer), fit::kManufacturerDevelopment);
  EXPECT_EQ(fileId.value(field::file_id::kProduct), 0u);
  EXPECT_EQ(fileId.value(field::file_id::kTimeCreated), kFitStart);
  EXPECT_EQ(walk.messages[2].field(field::device_info::kProductName)->text, "Ambrix Coach");
  EXPECT_EQ(walk.messages[3].value(field::event::kEventType), fit::kEventTypeStart);
  // Index 12 follows the four opening messages, five records and three laps.
  EXPECT_EQ(walk.messages[12].value(field::event::kEventType), fit::kEventTypeStopAll);
  EXPECT_EQ(walk.messages[12].value(field::kTimestamp), kFitStart + 300);
}

TEST(FitWriterTest, RecordsAreTheSamplesWithoutInvalidReadings) {
  const FitWalk walk = walkOf(renderFit(lapsWithTail(), Sport::kOther, kStart, "1.0.0"));
  const std::vector<FitMessage> records = messagesOf(walk, fit::mesg::kRecord);
  ASSERT_EQ(records.size(), 5u);
  // Both 0 and 255 come out as the invalid value, but their records stay, so the times below have
  // no hole.
  const std::uint64_t heartRates[] = {141, kNone8, kNone8, 150, 160};
  for (std::size_t k = 0; k < records.size(); ++k) {
    EXPECT_EQ(records[k].value(field::kTimestamp), kFitStart + 60 * k);
    EXPECT_EQ(records[k].value(field::record::kHeartRate), heartRates[k]) << k;
  }
}

TEST(FitWriterTest, LapsStartAtTheSecondBelowAndKeepTheirMilliseconds) {
  const FitWalk walk = walkOf(renderFit(lapsWithTail(), Sport::kOther, kStart, "1.0.0"));
  const std::vector<FitMessage> laps = messagesOf(walk, fit::mesg::kLap);
  struct Expected {
    // `start` and `end` are seconds after kFitStart, and `milliseconds` is the exact length.
    std::uint64_t start, end, milliseconds, average, maximum, trigger;
  };
  // The split at 2005 tenths is dated 200 s in both laps it divides, so the second spans 40 s by
  // its times but 39500 ms by its length. That lap keeps its stored average of 152 without any
  // sample. The tail is the reverse: it has no stored average, yet the sample at 240 s gives it a
  // maximum.
  const Expected expected[] = {
      {0, 200, 200500, 148, 150, fit::kLapTriggerManual},
      {200, 240, 39500, 152, kNone8, fit::kLapTriggerManual},      // no sample in it
      {240, 300, 60000, kNone8, 160, fit::kLapTriggerSessionEnd},  // the tail lap
  };
  // ASSERT, because the loop indexes `expected` by the number of laps found.
  ASSERT_EQ(laps.size(), 3u);
  for (std::size_t i = 0; i < laps.size(); ++i) {
    const FitMessage& lap = laps[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(lap.value(field::lap::kStartTime), kFitStart + expected[i].start);
    EXPECT_EQ(lap.value(field::kTimestamp), kFitStart + expected[i].end);
    EXPECT_EQ(lap.value(field::lap::kTotalElapsedTime), expected[i].milliseconds);
    EXPECT_EQ(lap.value(field::lap::kTotalTimerTime), expected[i].milliseconds);
    EXPECT_EQ(lap.value(field::lap::kAvgHeartRate), expected[i].average);
    EXPECT_EQ(lap.value(field::lap::kMaxHeartRate), expected[i].maximum);
    EXPECT_EQ(lap.value(field::lap::kLapTrigger), expected[i].trigger);
    EXPECT_EQ(lap.value(field::kMessageIndex), i);
    EXPECT_EQ(lap.value(field::lap::kEvent), fit::kEventLap);
    EXPECT_EQ(lap.value(field::lap::kEventType), fit::kEventTypeStop);
  }
}

TEST(FitWriterTest, SessionAndActivitySumUpTheRecording) {
  const FitWalk walk = walkOf(renderFit(lapsWithTail(), Sport::kRunning, kStart, "1.0.0"));
  const FitMessage session = messagesOf(walk, fit::mesg::kSession).at(0);
  EXPECT_EQ(session.value(field::session::kStartTime), kFitStart);
  EXPECT_EQ(session.value(field::kTimestamp), kFitStart + 300);
  EXPECT_EQ(session.value(field::session::kTotalElapsedTime), 300000u);
  EXPECT_EQ(session.value(field::session::kTotalTimerTime), 300000u);
  // The sum 451 over 3 readings is 150.33, rounded to 150; the invalid samples are not counted.
  EXPECT_EQ(session.value(field::session::kAvgHeartRate), 150u);  // 141, 150, 160
  EXPECT_EQ(session.value(field::session::kMaxHeartRate), 160u);
  EXPECT_EQ(session.value(field::session::kNumLaps), 3u);
  EXPECT_EQ(session.value(field::session::kFirstLapIndex), 0u);
  EXPECT_EQ(session.value(field::session::kSport), fit::kSportRunning);
  EXPECT_EQ(session.value(field::session::kTrigger), fit::kSessionTriggerActivityEnd);
  const FitMessage activity = messagesOf(walk, fit::mesg::kActivity).at(0);
  EXPECT_EQ(activity.value(field::kTimestamp), kFitStart + 300);
  // The UTC end moved by the fixture's offset of five hours.
  EXPECT_EQ(activity.value(field::activity::kLocalTimestamp), kFitStart + 300 - 5 * 3600);
  EXPECT_EQ(activity.value(field::activity::kTotalTimerTime), 300000u);
  EXPECT_EQ(activity.value(field::activity::kNumSessions), 1u);
  EXPECT_EQ(activity.value(field::activity::kType), fit::kActivityManual);
}

TEST(FitWriterTest, SportAndSoftwareVersion) {
  struct Case {
    Sport sport;
    const char* version;
    std::uint64_t fitSport, softwareVersion;
  };
  // The third part of a version is ignored, and 655.34 gives the largest number that is still
  // written.
  const Case cases[] = {
      {Sport::kRunning, "1.0.0", fit::kSportRunning, 100},
      {Sport::kBiking, "2.13.4", fit::kSportCycling, 213},
      {Sport::kOther, "655.34", fit::kSportGeneric, 65534},
      {Sport::kOther, "655.35", fit::kSportGeneric, 0},  // 0xFFFF is invalid
      {Sport::kOther, "", fit::kSportGeneric, 0},
  };
  for (const Case& c : cases) {
    const FitWalk walk = walkOf(renderFit(lapsWithTail(), c.sport, kStart, c.version));
    EXPECT_EQ(messagesOf(walk, fit::mesg::kSession).at(0).value(field::session::kSport),
              c.fitSport);
    EXPECT_EQ(messagesOf(walk, fit::mesg::kFileCreator)
                  .at(0)
                  .value(field::file_creator::kSoftwareVersion),
              c.softwareVersion)
        << c.version;
  }
}

// Readers date a file by its first record, so a file without a placed
// sample still gets one: at the start, without a reading, in the records'
// own place and definition.
TEST(FitWriterTest, OneRecordAtTheStartWithoutAPlacedSampleAndOneLapWithoutLaps) {
  const FitWalk withSamples = walkOf(renderFit(lapsWithTail(), Sport::kOther, kStart, "1.0.0"));
  // An ordinary record, against which the definition of the reading-less one is compared below.
  const FitMessage sampleRecord = messagesOf(withSamples, fit::mesg::kRecord).at(0);
  // It has samples but its interval is left unset, so none of them can be placed in time.
  Exercise withoutInterval;
  withoutInterval.samples = {141, 150};
  const Exercise withoutSamples;
  for (const Exercise& exercise : {withoutInterval, withoutSamples}) {
    SCOPED_TRACE(exercise.samples.size());
    const FitWalk walk = walkOf(renderFit(exercise, Sport::kOther, kStart, "1.0.0"));
    std::vector<std::uint16_t> globals;
    for (const FitMessage& message : walk.messages) globals.push_back(message.global);
    using namespace fit::mesg;
    EXPECT_EQ(globals, (std::vector<std::uint16_t>{kFileId, kFileCreator, kDeviceInfo, kEvent,
                                                   kRecord, kLap, kEvent, kSession, kActivity}));
    // As many as with samples, because the single record brings the record definition with it.
    EXPECT_EQ(walk.definitions, 8u);
    const FitMessage record = messagesOf(walk, kRecord).at(0);
    ASSERT_EQ(record.fields.size(), sampleRecord.fields.size());
    // The same numbers, types and sizes mean the same definition, whether or not there is a
    // reading.
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
      EXPECT_EQ(record.fields[i].number, sampleRecord.fields[i].number);
      EXPECT_EQ(record.fields[i].baseType, sampleRecord.fields[i].baseType);
      EXPECT_EQ(record.fields[i].size, sampleRecord.fields[i].size);
    }
    EXPECT_EQ(record.value(field::kTimestamp), kFitStart);
    EXPECT_EQ(record.value(field::record::kHeartRate), kNone8);
    const std::vector<FitMessage> laps = messagesOf(walk, kLap);
    ASSERT_EQ(laps.size(), 1u);
    // The one lap is there with no length, even where there are samples that could not be placed.
    EXPECT_EQ(laps[0].value(field::lap::kTotalElapsedTime), 0u);
    EXPECT_EQ(laps[0].value(field::lap::kMaxHeartRate), kNone8);
    const FitMessage session = messagesOf(walk, kSession).at(0);
    EXPECT_EQ(session.value(field::session::kAvgHeartRate), kNone8);
    EXPECT_EQ(session.value(field::session::kMaxHeartRate), kNone8);
    EXPECT_EQ(session.value(field::session::kNumLaps), 1u);
  }
}

TEST(FitWriterTest, TimesMustLieWhereFitCanHoldThem) {
  Exercise exercise;
  exercise.interval = 60;
  exercise.samples = {141, 150};  // 2 minutes
  // The monitor's clock an hour ahead of UTC, so the dates are its own.
  const auto problem = [&](std::int64_t utcStart) {
    exercise.localStart = utcStart + 3600;
    return fitTimesProblem(exercise, utcStart).value_or("");
  };
  EXPECT_EQ(problem(fit::kEarliestTime), "");
  // In the limit's own month the limit itself is named.
  EXPECT_EQ(problem(fit::kEarliestTime - 1),
            "starts on 1998-07-03, before 1998-07-03 21:24:16 UTC, the earliest a FIT file can "
            "hold; export it as TCX");
  const std::int64_t june1998 = daysFromCivil({1998, 6, 30}) * 86400 + 9 * 3600;
  EXPECT_EQ(problem(june1998),
            "starts on 1998-06-30, before July 1998, the earliest a FIT file can hold; "
            "export it as TCX");
  const std::int64_t march1995 = daysFromCivil({1995, 3, 8}) * 86400 + 9 * 3600;
  EXPECT_EQ(problem(march1995),
            "starts on 1995-03-08, before July 1998, the earliest a FIT file can hold; "
            "export it as TCX");
  // The 120 s end exactly on the limit, which is still allowed; starting one second later is not.
  EXPECT_EQ(problem(fit::kLatestTime - 120), "");
  EXPECT_EQ(problem(fit::kLatestTime - 119),
            "ends on 2126-02-06, after 2126-02-06 06:28:14 UTC, the latest a FIT file can hold; "
            "export it as TCX");
  // Here the start itself lies past the limit, and it is still reported as an end that comes too
  // late.
  EXPECT_EQ(problem(daysFromCivil({2126, 3, 1}) * 86400),
            "ends on 2126-03-01, after February 2126, the latest a FIT file can hold; "
            "export it as TCX");
  // The longest length uint32 milliseconds hold, to a tenth.
  exercise.samples = {141};
  // The lap ends far past the only sample and so sets the length: 42949672 tenths are 4294967200
  // ms, while one tenth more would pass the 4294967295 that 32 bits hold.
  exercise.laps = {{0, 42949672, 0}};
  EXPECT_EQ(problem(kStart), "");
  exercise.laps = {{0, 42949673, 0}};
  EXPECT_EQ(problem(kStart),
            "lasts over 49 days, longer than a FIT file can hold; export it as TCX");
}

// local_timestamp is only the reader's hint at the offset: where the local
// end is no time FIT can hold, it is left invalid and the file still made.
TEST(FitWriterTest, LocalTimestampIsInvalidWhereFitCannotHoldIt) {
  Exercise exercise;
  // Without samples or laps the recording ends where it starts, so the UTC end is exactly the
  // earliest time allowed and the local end an hour below it.
  exercise.localStart = fit::kEarliestTime - 3600;  // an hour west of UTC
  const FitWalk walk = walkOf(renderFit(exercise, Sport::kOther, fit::kEarliestTime, "1.0.0"));
  EXPECT_EQ(messagesOf(walk, fit::mesg::kActivity).at(0).value(field::activity::kLocalTimestamp),
            fit::kInvalidUint32);
}

}  // namespace
}  // namespace trellin
