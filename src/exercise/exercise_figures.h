// What a list of exercises shows of each one, its row's figures, as text
// where a person reads text. Pure: the exercise's own start by the
// monitor's clock, nothing of a zone or of today.
#ifndef TRELLIN_EXERCISE_EXERCISE_FIGURES_H_
#define TRELLIN_EXERCISE_EXERCISE_FIGURES_H_

#include <cstdint>
#include <string>

#include "exercise/exercise.h"

namespace trellin {

struct ExerciseFigures {
  std::string date;      // of the start: "2005-03-08", as dateText writes it
  std::string month;     // of the start: "2005-03", as appendMonthKey writes it
  std::string start;     // the time of day of the start: "7:05:00"
  std::string duration;  // "1:02:30": lastElapsedSeconds, as the exports and the chart end it
  // The laps the exported files and the chart hold, the tail lap included
  // (one over the whole recording for a file without splits).
  std::int64_t laps = 0;
  std::int64_t samples = 0;
  // As readingsOf gives them, and so the chart's title; 0: no reading.
  int averageHeartRate = 0;
  int lowestHeartRate = 0;
  int highestHeartRate = 0;
};

ExerciseFigures exerciseFigures(const Exercise& exercise);

// Whether `a` comes before `b` in a list in time order: by start, then by
// `aName` and `bName` (the files they were read from), which also order
// two of the same start.
bool startsBefore(const Exercise& a, const std::string& aName, const Exercise& b,
                  const std::string& bName);

}  // namespace trellin

#endif  // TRELLIN_EXERCISE_EXERCISE_FIGURES_H_
