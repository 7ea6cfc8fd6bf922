// Layout of the dump file and of one exercise record, shared by the decoder,
// the test record builder and the sample generator, so that no offset is
// written twice.
#ifndef TRELLIN_DUMP_DUMP_FORMAT_H_
#define TRELLIN_DUMP_DUMP_FORMAT_H_

#include <cstddef>

namespace trellin {

// Records lie back to back from file offset 0, each this long.
inline constexpr int kRecordSize = 666;
// The record count byte sits this many bytes before the end of the file.
inline constexpr int kCountOffsetFromEnd = 4;

inline constexpr int kSampleSlots = 60;
inline constexpr int kLapRows = 44;
inline constexpr int kLapEntrySize = 12;

// Offsets within a record. A time value is three bytes: hours, minutes,
// seconds; a group of three time values is nine bytes.
namespace offset {
inline constexpr int kHourFlag = 1;
inline constexpr int kExtraTimesB = 7;  // 7..15
inline constexpr int kIntervalCode = 18;
inline constexpr int kSampleCount = 19;
inline constexpr int kCoachBase = 36;
inline constexpr int kMaxHr = 37;
inline constexpr int kExtraTimesA = 41;  // 41..49
inline constexpr int kCoachValue = 50;
inline constexpr int kUpper3 = 52;
inline constexpr int kLapCount = 53;
inline constexpr int kSamples = 54;  // 54..113
inline constexpr int kMonth = 114;
inline constexpr int kLower3 = 116;
inline constexpr int kDay = 117;
inline constexpr int kLapArea = 119;  // first byte of the room for laps
inline constexpr int kUpper2 = 646;   // also the last byte of the lap room
inline constexpr int kStartHour = 647;
inline constexpr int kLower2 = 648;
inline constexpr int kStartMinute = 649;
inline constexpr int kExtraTimesC = 653;  // 653..661
inline constexpr int kUpper1 = 662;
inline constexpr int kStartSecond = 663;
inline constexpr int kLower1 = 664;
}  // namespace offset

// The lap entries fill the end of the lap room, which ends at kLapAreaEnd
// (exclusive): entry j of L begins at kLapAreaEnd - kLapEntrySize * (L - j).
// The room's last byte is upper2, so the last entry's byte 11 is never read
// as a lap byte.
inline constexpr int kLapAreaEnd = offset::kLapArea + kLapRows * kLapEntrySize;
static_assert(kLapAreaEnd == 647);
static_assert(offset::kUpper2 == kLapAreaEnd - 1);

constexpr int lapEntryOffset(int lapCount, int entry) {
  return kLapAreaEnd - kLapEntrySize * (lapCount - entry);
}

// The order of the lap table, the one place it is stated. A monitor keeps
// its laps latest first: entry 0 is the exercise's last lap, and its split
// (counted, as every split, from the start) is the exercise's length, which
// the exercise file gives as "Length=". Entry lapCount - 1 is the first lap.
// "[IntTimes]" runs from entry lapCount - 1 down to entry 0, so it lists the
// earliest lap first. Nothing checks the order: a record stored the other
// way is converted as it is, its "[IntTimes]" then falling.

// Bytes within a lap entry.
namespace lapbyte {
inline constexpr int kLapFieldB = 5;
inline constexpr int kLapFieldA = 6;
inline constexpr int kHours = 7;
inline constexpr int kMinutes = 8;
inline constexpr int kSeconds = 9;
inline constexpr int kTenths = 10;
}  // namespace lapbyte

}  // namespace trellin

#endif  // TRELLIN_DUMP_DUMP_FORMAT_H_
