// The decoded fields of one exercise record. Every value is one byte of the
// dump (0..255); the signed widths leave room for the writer's arithmetic
// (a lap value less coachBase, the start hour plus 12).
#ifndef TRELLIN_DUMP_EXERCISE_RECORD_H_
#define TRELLIN_DUMP_EXERCISE_RECORD_H_

#include <array>
#include <cstdint>

#include "dump/dump_format.h"

namespace trellin {

struct TimeValue {
  std::int32_t hours = 0;
  std::int32_t minutes = 0;
  std::int32_t seconds = 0;
};

// One row of the lap table: the twelve bytes of a lap entry, with accessors
// for the ones that carry meaning.
struct LapEntry {
  std::array<std::int16_t, kLapEntrySize> bytes{};

  int lapFieldB() const { return bytes[lapbyte::kLapFieldB]; }
  int lapFieldA() const { return bytes[lapbyte::kLapFieldA]; }
  int hours() const { return bytes[lapbyte::kHours]; }
  int minutes() const { return bytes[lapbyte::kMinutes]; }
  int seconds() const { return bytes[lapbyte::kSeconds]; }
  int tenths() const { return bytes[lapbyte::kTenths]; }
};

// Zero-initialised. The run keeps a single instance and never clears it: lap
// entries from lapCount up keep what an earlier record left in them.
struct ExerciseRecord {
  std::int32_t hourFlag = 0;
  std::int32_t intervalCode = 0;
  std::int32_t sampleCount = 0;  // 0..kSampleSlots after decoding
  std::int32_t coachBase = 0;
  std::int32_t maxHr = 0;
  std::int32_t coachValue = 0;
  std::int32_t upper1 = 0;
  std::int32_t lower1 = 0;
  std::int32_t upper2 = 0;
  std::int32_t lower2 = 0;
  std::int32_t upper3 = 0;
  std::int32_t lower3 = 0;
  std::int32_t lapCount = 0;  // 0..kLapRows after decoding
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t startHour = 0;
  std::int32_t startMinute = 0;
  std::int32_t startSecond = 0;

  std::array<TimeValue, 3> extraTimesA{};
  std::array<TimeValue, 3> extraTimesB{};
  std::array<TimeValue, 3> extraTimesC{};

  // In read order: samples[i] is the byte at record offset 54 + i.
  std::array<std::int32_t, kSampleSlots> samples{};
  std::array<LapEntry, kLapRows> laps{};
};

}  // namespace trellin

#endif  // TRELLIN_DUMP_EXERCISE_RECORD_H_
