#include "dump/impossible_values.h"

namespace trellin {

// Only the date and the start time, which every exercise has in range.
// Counts above the tables have lines of their own, and the hour flag's 24
// and a lap's tenths of 10 or more are converted as they come, so they say
// nothing about the file.
bool holdsImpossibleValues(const ExerciseRecord& record) {
  const auto outside = [](int value, int lowest, int highest) {
    return value < lowest || value > highest;
  };
  return outside(record.month, 1, 12) || outside(record.day, 1, 31) ||
         outside(record.startHour, 0, 23) || outside(record.startMinute, 0, 59) ||
         outside(record.startSecond, 0, 59);
}

}  // namespace trellin
