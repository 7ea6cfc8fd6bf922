/*
 * Checks the decoding of exercise records at two levels. Some tests build one record's bytes,
 * decode them directly and compare each field with the value planted at its offset. Others join
 * several records into a dump held in memory and pull them through a reader, which shows whether
 * successive records stay aligned and what happens when the bytes run out. Most planted values are
 * derived from their position, so a byte taken from the wrong place fails the comparison. Several
 * tests reuse one record across decodes on purpose, because what a decode leaves untouched is part
 * of the contract.
 */
#include "dump/record_decoder.h"

#include <gtest/gtest.h>

#include "dump_builder.h"
#include "test_support.h"

namespace trellin {
namespace {

// Starts from a fresh record and drops the notes, so it suits tests whose counts stay within the
// tables. Tests about notes or about entries left in place call decodeRecordBytes on a record of
// their own.
ExerciseRecord decoded(const RecordBuilder& builder) {
  ExerciseRecord record;
  decodeRecordBytes(builder.bytes(), record);
  return record;
}

TEST(RecordDecoderTest, EveryFieldComesFromItsOffset) {
  RecordBuilder builder;
  // Distinct values, so a field read from a neighbouring offset shows.
  const struct {
    int offset;
    int value;
    std::int32_t ExerciseRecord::*field;
  } scalars[] = {
      {offset::kHourFlag, 128, &ExerciseRecord::hourFlag},
      {offset::kIntervalCode, 3, &ExerciseRecord::intervalCode},
      {offset::kSampleCount, 17, &ExerciseRecord::sampleCount},
      {offset::kCoachBase, 36, &ExerciseRecord::coachBase},
      {offset::kMaxHr, 199, &ExerciseRecord::maxHr},
      {offset::kCoachValue, 50, &ExerciseRecord::coachValue},
      {offset::kUpper3, 181, &ExerciseRecord::upper3},
      {offset::kMonth, 11, &ExerciseRecord::month},
      {offset::kLower3, 166, &ExerciseRecord::lower3},
      {offset::kDay, 30, &ExerciseRecord::day},
      {offset::kUpper2, 255, &ExerciseRecord::upper2},
      {offset::kStartHour, 23, &ExerciseRecord::startHour},
      {offset::kLower2, 148, &ExerciseRecord::lower2},
      {offset::kStartMinute, 59, &ExerciseRecord::startMinute},
      {offset::kUpper1, 152, &ExerciseRecord::upper1},
      {offset::kStartSecond, 58, &ExerciseRecord::startSecond},
      {offset::kLower1, 131, &ExerciseRecord::lower1},
  };
  for (const auto& scalar : scalars) builder.set(scalar.offset, scalar.value);
  for (int t = 0; t < 9; ++t) {
    builder.set(offset::kExtraTimesA + t, 100 + t);
    builder.set(offset::kExtraTimesB + t, 110 + t);
    builder.set(offset::kExtraTimesC + t, 120 + t);
  }
  for (int i = 0; i < kSampleSlots; ++i) builder.sample(i, 60 + i);

  const ExerciseRecord record = decoded(builder);
  for (const auto& scalar : scalars) {
    EXPECT_EQ(record.*scalar.field, scalar.value) << "field at offset " << scalar.offset;
  }
  const std::array<TimeValue, 3>* groups[] = {&record.extraTimesA, &record.extraTimesB,
                                              &record.extraTimesC};
  for (int g = 0; g < 3; ++g) {
    for (int k = 0; k < 3; ++k) {
      const TimeValue& time = (*groups[g])[static_cast<std::size_t>(k)];
      // Mirrors the planting loop, where time k of a group starts 3 * k bytes in. For g = 1, k = 2
      // this is 100 + 10 + 6 = 116, so hours, minutes and seconds must be 116, 117 and 118.
      const int first = 100 + 10 * g + 3 * k;
      EXPECT_EQ(time.hours, first) << "group " << g << " time " << k;
      EXPECT_EQ(time.minutes, first + 1) << "group " << g << " time " << k;
      EXPECT_EQ(time.seconds, first + 2) << "group " << g << " time " << k;
    }
  }
  // All the slots are compared although the sample count was set to 17: decoding copies every slot
  // and leaves the count to tell how many are meaningful.
  for (int i = 0; i < kSampleSlots; ++i) {
    EXPECT_EQ(record.samples[static_cast<std::size_t>(i)], 60 + i) << "sample " << i;
  }
}

// Each lap byte holds 10 * entry + byte + 1, so a misplaced entry shows.
RecordBuilder withNumberedLaps(int lapCount) {
  RecordBuilder builder;
  builder.set(offset::kLapCount, lapCount).set(offset::kUpper2, 222);
  // A count byte above the table still places its entries as for 44 laps, just as the decoder
  // does. Passing 255 on to lapEntryOffset would put the first entries before the lap room.
  const int rows = std::min(lapCount, kLapRows);
  for (int j = 0; j < rows; ++j) {
    for (int b = 0; b < kLapEntrySize; ++b) {
      const int at = lapEntryOffset(rows, j) + b;
      // Byte 11 of the last entry falls on the offset of upper2, so it is skipped to keep the 222
      // set above. Values wrap from entry 25, byte 5 on, where 250 + 5 + 1 = 256 is stored as 0.
      if (at < offset::kUpper2) builder.set(at, (10 * j + b + 1) % 256);
    }
  }
  return builder;
}

TEST(RecordDecoderTest, LapEntriesFillTheEndOfTheLapRoom) {
  const struct {
    int lapCountByte;
    int expectedLaps;
    int firstEntryOffset;
  } cases[] = {{0, 0, 647}, {1, 1, 635}, {2, 2, 623}, {44, 44, 119}, {45, 44, 119}, {255, 44, 119}};
  for (const auto& c : cases) {
    ExerciseRecord record;
    // No byte can decode to -1, so the mark cannot be mistaken for a value from the record.
    for (LapEntry& lap : record.laps) lap.bytes.fill(-1);  // marks what decoding left alone
    const DecodeNotes notes = decodeRecordBytes(withNumberedLaps(c.lapCountByte).bytes(), record);

    EXPECT_EQ(record.lapCount, c.expectedLaps) << "lap count byte " << c.lapCountByte;
    EXPECT_EQ(record.upper2, 222) << "lap count byte " << c.lapCountByte;
    EXPECT_EQ(notes.lapCountByte.has_value(), c.lapCountByte > kLapRows);
    if (c.expectedLaps > 0) {
      // Entry 0 starts 12 bytes earlier for each further lap: 647 - 12 * 2 = 623 for two laps, 647
      // - 12 * 44 = 119 for a full table.
      EXPECT_EQ(lapEntryOffset(c.expectedLaps, 0), c.firstEntryOffset);
    }
    for (int j = 0; j < kLapRows; ++j) {
      for (int b = 0; b < kLapEntrySize; ++b) {
        const bool filled = j < c.expectedLaps && !(j == c.expectedLaps - 1 && b == 11);
        EXPECT_EQ(record.laps[static_cast<std::size_t>(j)].bytes[static_cast<std::size_t>(b)],
                  filled ? (10 * j + b + 1) % 256 : -1)
            << "lap count byte " << c.lapCountByte << ", entry " << j << ", byte " << b;
      }
    }
  }
}

TEST(RecordDecoderTest, OneLapEntryLiesAtTheNamedOffsets) {
  RecordBuilder builder;
  builder.set(offset::kLapCount, 1);
  // With one lap the entry starts at 635, so these are its bytes 5 to 10. The offsets are written
  // as numbers so that the accessors are checked against the layout itself.
  builder.set(640, 11).set(641, 22).set(642, 1).set(643, 2).set(644, 3).set(645, 4);
  const LapEntry lap = decoded(builder).laps[0];
  EXPECT_EQ(lap.lapFieldB(), 11);
  EXPECT_EQ(lap.lapFieldA(), 22);
  EXPECT_EQ(lap.hours(), 1);
  EXPECT_EQ(lap.minutes(), 2);
  EXPECT_EQ(lap.seconds(), 3);
  EXPECT_EQ(lap.tenths(), 4);
}

TEST(RecordDecoderTest, SampleCountAboveSixtyIsHeldAtSixty) {
  for (const int count : {0, 60, 61, 255}) {
    RecordBuilder builder;
    builder.set(offset::kSampleCount, count);
    ExerciseRecord record;
    const DecodeNotes notes = decodeRecordBytes(builder.bytes(), record);
    EXPECT_EQ(record.sampleCount, std::min(count, 60)) << "sample count byte " << count;
    // The note keeps the byte as read, not the bounded count: 61 gives a sampleCount of 60 and a
    // note of 61, while 60 gives no note.
    EXPECT_EQ(notes.sampleCountByte, count > 60 ? std::optional<int>(count) : std::nullopt);
  }
}

TEST(RecordDecoderTest, FewerLapsLeaveAnEarlierRecordsEntriesInPlace) {
  ExerciseRecord record;
  decodeRecordBytes(withNumberedLaps(5).bytes(), record);
  RecordBuilder fewer;
  fewer.laps({{.lapFieldA = 99}, {.lapFieldA = 98}});
  decodeRecordBytes(fewer.bytes(), record);

  EXPECT_EQ(record.lapCount, 2);
  EXPECT_EQ(record.laps[0].lapFieldA(), 99);
  EXPECT_EQ(record.laps[1].lapFieldA(), 98);
  // Rows 2 and 4 still hold the five-lap record's values, 27 and 47, so code reading laps must
  // stop at lapCount.
  EXPECT_EQ(record.laps[2].lapFieldA(), 10 * 2 + lapbyte::kLapFieldA + 1);
  EXPECT_EQ(record.laps[4].lapFieldA(), 10 * 4 + lapbyte::kLapFieldA + 1);
}

TEST(RecordDecoderTest, ConsecutiveRecordsStayInStepWhateverTheirLapCounts) {
  const int lapCounts[] = {44, 0, 5, 1, 60};
  std::vector<RecordBuilder> records;
  for (int i = 0; i < 5; ++i) {
    RecordBuilder record = withNumberedLaps(lapCounts[i]);
    // Month, day and lower1 differ from record to record, and lower1 is the last field, so a slip
    // of even one byte shows by the record's end.
    record.date(i + 1, 10 + i).set(offset::kLower1, 200 + i);
    records.push_back(record);
  }
  DumpReader reader;
  openInMemory(reader, makeDump(records));
  ASSERT_EQ(reader.recordCount(), 5);

  ExerciseRecord record;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(decodeRecord(reader, record).complete) << "record " << i;
    EXPECT_EQ(record.month, i + 1) << "record " << i;
    EXPECT_EQ(record.day, 10 + i) << "record " << i;
    EXPECT_EQ(record.lower1, 200 + i) << "record " << i;
    EXPECT_EQ(record.upper2, 222) << "record " << i;
  }
}

// The reader takes its file in blocks of 64 KiB, which the record size does
// not divide: records that straddle a block end must come whole and in step.
TEST(RecordDecoderTest, RecordsAcrossBlockEndsMatchTheirBytes) {
  std::vector<RecordBuilder> records;
  for (int i = 0; i < 255; ++i) {
    RecordBuilder record;
    // The start value moves by 7 per record, so bytes taken from a neighbouring record do not
    // match. The lap count is set afterwards because the pattern would overwrite it.
    for (int b = 0; b < kRecordSize; ++b) record.set(b, (i * 7 + b) % 256);
    record.set(offset::kLapCount, i % 45);
    records.push_back(record);
  }
  DumpReader reader;
  openInMemory(reader, makeDump(records));
  ASSERT_EQ(reader.recordCount(), 255);
  ExerciseRecord record;
  ExerciseRecord expected;  // the same records, from their bytes
  for (std::size_t i = 0; i < records.size(); ++i) {
    ASSERT_TRUE(decodeRecord(reader, record).complete) << "record " << i;
    // Both records go through the same sequence of decodes, so rows beyond the current lap count
    // hold the same leftovers and all 44 can be compared.
    decodeRecordBytes(records[i].bytes(), expected);
    EXPECT_EQ(record.hourFlag, expected.hourFlag) << "record " << i;
    EXPECT_EQ(record.samples, expected.samples) << "record " << i;
    EXPECT_EQ(record.lower1, expected.lower1) << "record " << i;  // the record's last field
    for (int lap = 0; lap < kLapRows; ++lap) {
      EXPECT_EQ(record.laps[static_cast<std::size_t>(lap)].bytes,
                expected.laps[static_cast<std::size_t>(lap)].bytes)
          << "record " << i << ", lap " << lap;
    }
  }
  // Taking the very last byte of the last record does not exhaust the reader; asking for one more
  // would.
  EXPECT_FALSE(reader.exhausted());
}

// The dump ends 300 bytes into the record that spans the first block's end.
TEST(RecordDecoderTest, ARecordCutShortAfterABlockEndLeavesTheRecordUnchanged) {
  // 98 whole records take 65268 bytes, so the next one has 268 bytes in the first block and its
  // remaining 32 in the second.
  constexpr int kWhole = 65536 / kRecordSize;
  RecordBuilder whole;
  whole.date(6, 9);
  // The stored count is one more than the whole records, so that the reader expects the record
  // that is cut short.
  std::string dump = makeDump(std::vector<RecordBuilder>(kWhole, whole), kWhole + 1);
  dump.insert(dump.size() - kCountOffsetFromEnd, 300, '\x05');
  ASSERT_GT(dump.size(), 65536u);

  DumpReader reader;
  openInMemory(reader, dump);
  ASSERT_EQ(reader.recordCount(), kWhole + 1);
  ExerciseRecord record;
  for (int i = 0; i < kWhole; ++i) ASSERT_TRUE(decodeRecord(reader, record).complete);
  EXPECT_FALSE(decodeRecord(reader, record).complete);
  EXPECT_TRUE(reader.exhausted());
  // The cut record's bytes are all 5, so a partial decode could not leave 6 and 9 here.
  EXPECT_EQ(record.month, 6);
  EXPECT_EQ(record.day, 9);
  EXPECT_FALSE(decodeRecord(reader, record).complete);
}

// No byte value ends the dump or is dropped, as a text reading would.
TEST(RecordDecoderTest, TextControlBytesAreOrdinaryValues) {
  for (const int value : {10, 13, 26, 32, 255}) {
    RecordBuilder builder;
    builder.date(value, value).set(offset::kSampleCount, 0).sample(0, value).sample(59, value);
    // As many records as the value itself, so that the value also occurs in the dump's stored
    // count.
    std::vector<RecordBuilder> records(static_cast<std::size_t>(value), builder);
    DumpReader reader;
    openInMemory(reader, makeDump(records));
    ASSERT_EQ(reader.recordCount(), value);
    ExerciseRecord record;
    for (int i = 0; i < value; ++i) {
      ASSERT_TRUE(decodeRecord(reader, record).complete) << "value " << value << ", record " << i;
    }
    EXPECT_EQ(record.month, value);
    EXPECT_EQ(record.day, value);
    EXPECT_EQ(record.samples[0], value);
    EXPECT_EQ(record.samples[59], value);
  }
}

TEST(RecordDecoderTest, ARecordCutShortLeavesTheRecordUnchanged) {
  RecordBuilder first;
  first.date(4, 2);
  std::string dump(first.bytes().begin(), first.bytes().end());
  dump.append(100, '\x07');                 // the start of a second record
  // The explicit length keeps the zero bytes; without it the string would end after the 2.
  dump.append(std::string("\2\0\0\0", 4));  // a count of 2 and its trailing bytes

  DumpReader reader;
  openInMemory(reader, dump);
  ASSERT_EQ(reader.recordCount(), 2);
  ExerciseRecord record;
  ASSERT_TRUE(decodeRecord(reader, record).complete);
  // The bytes are gathered in a local array and decoded only once all have arrived, so the first
  // record's fields survive.
  EXPECT_FALSE(decodeRecord(reader, record).complete);
  EXPECT_EQ(record.month, 4);
  EXPECT_EQ(record.day, 2);
  EXPECT_EQ(record.sampleCount, 0);
}

}  // namespace
}  // namespace trellin
