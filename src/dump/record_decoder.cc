#include "dump/record_decoder.h"

#include <algorithm>
#include <array>

namespace trellin {

namespace {

std::int32_t byteAt(RecordBytes bytes, int offset) {
  return bytes[static_cast<std::size_t>(offset)];
}

void decodeTimes(RecordBytes bytes, int first, std::array<TimeValue, 3>& times) {
  for (TimeValue& time : times) {
    time.hours = byteAt(bytes, first);
    time.minutes = byteAt(bytes, first + 1);
    time.seconds = byteAt(bytes, first + 2);
    first += 3;
  }
}

void decodeScalars(RecordBytes bytes, ExerciseRecord& record) {
  record.hourFlag = byteAt(bytes, offset::kHourFlag);
  record.intervalCode = byteAt(bytes, offset::kIntervalCode);
  record.coachBase = byteAt(bytes, offset::kCoachBase);
  record.maxHr = byteAt(bytes, offset::kMaxHr);
  record.coachValue = byteAt(bytes, offset::kCoachValue);
  record.upper1 = byteAt(bytes, offset::kUpper1);
  record.lower1 = byteAt(bytes, offset::kLower1);
  record.upper2 = byteAt(bytes, offset::kUpper2);
  record.lower2 = byteAt(bytes, offset::kLower2);
  record.upper3 = byteAt(bytes, offset::kUpper3);
  record.lower3 = byteAt(bytes, offset::kLower3);
  record.month = byteAt(bytes, offset::kMonth);
  record.day = byteAt(bytes, offset::kDay);
  record.startHour = byteAt(bytes, offset::kStartHour);
  record.startMinute = byteAt(bytes, offset::kStartMinute);
  record.startSecond = byteAt(bytes, offset::kStartSecond);
  decodeTimes(bytes, offset::kExtraTimesA, record.extraTimesA);
  decodeTimes(bytes, offset::kExtraTimesB, record.extraTimesB);
  decodeTimes(bytes, offset::kExtraTimesC, record.extraTimesC);
}

void decodeSamples(RecordBytes bytes, ExerciseRecord& record) {
  for (int i = 0; i < kSampleSlots; ++i) {
    record.samples[static_cast<std::size_t>(i)] = byteAt(bytes, offset::kSamples + i);
  }
}

void decodeLapEntry(RecordBytes bytes, int first, int size, LapEntry& lap) {
  for (int b = 0; b < size; ++b) {
    lap.bytes[static_cast<std::size_t>(b)] = static_cast<std::int16_t>(byteAt(bytes, first + b));
  }
}

// The entries fill the end of the lap room, so their place depends on how
// many there are. The room's last byte belongs to upper2, which leaves the
// last entry's byte 11 unfilled.
void decodeLaps(RecordBytes bytes, int lapCount, ExerciseRecord& record) {
  if (lapCount == 0) return;
  const int last = lapCount - 1;
  // A fixed size for all but the last entry, so that each is one straight copy.
  for (int entry = 0; entry < last; ++entry) {
    decodeLapEntry(bytes, lapEntryOffset(lapCount, entry), kLapEntrySize,
                   record.laps[static_cast<std::size_t>(entry)]);
  }
  decodeLapEntry(bytes, lapEntryOffset(lapCount, last), kLapEntrySize - 1,
                 record.laps[static_cast<std::size_t>(last)]);
  static_assert(lapEntryOffset(1, 0) + kLapEntrySize - 1 == offset::kUpper2);
}

// One nextByte call per byte, through a cursor so that the place in the
// block stays in registers instead of going to memory and back for every
// byte. The calls come in groups of a fixed size, which the compiler lays
// out one after another, so the loop's own count is kept once per group.
constexpr std::size_t kGroup = 9;
static_assert(kRecordSize % kGroup == 0);

void takeBytes(DumpReader& reader, std::array<std::uint8_t, kRecordSize>& bytes) {
  DumpReader::Cursor in(reader);
  for (std::size_t at = 0; at < bytes.size(); at += kGroup) {
    for (std::size_t k = 0; k < kGroup; ++k) {
      bytes[at + k] = static_cast<std::uint8_t>(in.nextByte());
    }
  }
}

}  // namespace

DecodeNotes decodeRecordBytes(RecordBytes bytes, ExerciseRecord& record) {
  DecodeNotes notes;
  const int lapCountByte = byteAt(bytes, offset::kLapCount);
  const int sampleCountByte = byteAt(bytes, offset::kSampleCount);
  // Counts beyond the tables are held at the tables' size, so that neither
  // the decoder nor the writer ever leaves them.
  if (lapCountByte > kLapRows) notes.lapCountByte = lapCountByte;
  if (sampleCountByte > kSampleSlots) notes.sampleCountByte = sampleCountByte;
  record.lapCount = std::min(lapCountByte, kLapRows);
  record.sampleCount = std::min(sampleCountByte, kSampleSlots);

  decodeScalars(bytes, record);
  decodeSamples(bytes, record);
  decodeLaps(bytes, record.lapCount, record);
  return notes;
}

DecodeResult decodeRecord(DumpReader& reader, ExerciseRecord& record) {
  std::array<std::uint8_t, kRecordSize> bytes;
  takeBytes(reader, bytes);
  DecodeResult result;
  if (reader.exhausted()) return result;
  result.complete = true;
  result.notes = decodeRecordBytes(bytes, record);
  return result;
}

}  // namespace trellin
