/*
 * Turns one exercise into the texts and numbers of its list row, and orders two exercises for such
 * a list. Length, laps and heart rates come from the functions the exports share, so the two
 * cannot drift apart.
 */
#include "exercise/exercise_figures.h"

#include "exercise/utc_time.h"

namespace trellin {

ExerciseFigures exerciseFigures(const Exercise& exercise) {
  ExerciseFigures figures;
  // Rounded down, not toward zero, so that a start before 1970 still leaves a time of day from 0
  // up: -1 gives day -1 and 23:59:59.
  const std::int64_t day = floorDiv(exercise.localStart, kSecondsPerDay);
  figures.date = dateText(exercise.localStart);
  const CivilDate date = civilFromDays(day);
  appendMonthKey(figures.month, monthIndex(date.year, date.month));
  appendHoursMinutesSeconds(figures.start, exercise.localStart - day * kSecondsPerDay);
  appendHoursMinutesSeconds(figures.duration, lastElapsedSeconds(exercise));
  figures.laps = static_cast<std::int64_t>(lapsForExport(exercise).size());
  figures.samples = static_cast<std::int64_t>(exercise.samples.size());
  const Readings readings = readingsOf(exercise);
  figures.averageHeartRate = readings.average;
  figures.lowestHeartRate = readings.lowest;
  figures.highestHeartRate = readings.highest;
  return figures;
}

bool startsBefore(const Exercise& a, const std::string& aName, const Exercise& b,
                  const std::string& bName) {
  if (a.localStart != b.localStart) return a.localStart < b.localStart;
  return aName < bName;
}

}  // namespace trellin
