/*
 * Reads an exercise file and decides which formats it can be exported in, reporting what it finds
 * through the caller's ProblemReporter. readExerciseFile comes first and yields the Exercise that
 * checkExport then takes. checkExport goes from what rules out every format, through what rules
 * out FIT alone, to notes that leave the result as it is.
 */
#include "export/export_checks.h"

#include <chrono>
#include <utility>

#include "exercise/exercise_reader.h"
#include "exercise/utc_time.h"
#include "formats/fit_format.h"
#include "formats/fit_writer.h"

namespace trellin {

std::int64_t secondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

namespace {

// The years of the first and the last second a file can hold, as
// earliestYear and latestYear.
void addYearsBetween(Problem& problem, std::int64_t earliest, std::int64_t latest) {
  // Floors the seconds to days first, so that a bound before 1970 still gives the year it lies in.
  problem.addValue("earliestYear", civilFromDays(floorDiv(earliest, kSecondsPerDay)).year);
  problem.addValue("latestYear", civilFromDays(floorDiv(latest, kSecondsPerDay)).year);
}

}  // namespace

Problem exerciseFileProblem(ProblemKind kind, const std::string& input, std::string text,
                            int line) {
  return fileProblem(ProblemSubject::kExerciseFile, kind, input, line, std::move(text));
}

std::optional<Exercise> readExerciseFile(const std::string& input, std::string_view bytes,
                                         ProblemReporter& problems) {
  ReadResult read = readExercise(bytes);
  const std::string name = quoteName(input);
  const auto noteProblem = [&](ProblemKind kind, const ReadNote& note) {
    const std::string where =
        note.line == 0 ? name + ": " : name + ", line " + std::to_string(note.line) + ": ";
    Problem problem = exerciseFileProblem(kind, input, where + note.message, note.line);
    if (note.line != 0) problem.addValue("line", note.line);
    return problem;
  };
  // Warnings go out before the failure, so a file that cannot be read still has its warnings
  // reported.
  for (const ReadNote& warning : read.warnings) {
    problems.report(noteProblem(ProblemKind::kExerciseFileNote, warning));
  }
  if (!read.exercise) problems.report(noteProblem(ProblemKind::kExerciseFileInvalid, read.problem));
  // read.exercise is a member, so a plain return would copy its samples and laps; nullopt passes
  // through as it is.
  return std::move(read.exercise);
}

std::vector<ExportFormat> checkExport(const Exercise& exercise, const std::string& input,
                                      std::span<const ExportFormat> formats, const ZoneRules& zone,
                                      std::int64_t now, ProblemReporter& problems) {
  const std::string name = quoteName(input);
  const std::int64_t utcStart = zone.utcFromLocal(exercise.localStart);
  // Judges UTC times, since the zone can push a local start over the limit: 0001-01-01 00:30 at
  // +01:00 falls in the year before in UTC.
  if (!timesFitDates(exercise, utcStart)) {
    Problem problem = exerciseFileProblem(ProblemKind::kTimesOutsideDates, input,
                                          name + ": its times fall outside the years 1 to 9999");
    addYearsBetween(problem, kEarliestTime, kLatestTime);
    problems.report(problem);
    return {};
  }
  std::vector<ExportFormat> writable;
  for (const ExportFormat format : formats) {
    if (format != ExportFormat::kFit) {
      writable.push_back(format);
    } else if (const std::optional<std::string> why = fitTimesProblem(exercise, utcStart)) {
      Problem problem =
          exerciseFileProblem(ProblemKind::kTimesOutsideFit, input, name + ": " + *why);
      addYearsBetween(problem, fit::kEarliestTime, fit::kLatestTime);
      // Milliseconds divided by the milliseconds of a day, rounded down to whole days.
      problem.addValue("longestDays",
                       fit::kLongestMilliseconds / (kSecondsPerDay * fit::kMillisecondsPerSecond));
      problems.report(problem);
    } else {
      writable.push_back(format);
    }
  }
  // With no format left no file is made, so the notes below would have nothing to describe.
  if (writable.empty()) return writable;
  // Days as the monitor's clock counts them, so that a start later today is
  // not "after today".
  const std::int64_t today = floorDiv(now + zone.offsetAt(now), kSecondsPerDay);
  if (floorDiv(exercise.localStart, kSecondsPerDay) > today) {
    // No monitor recorded the future: the year its converter was given was
    // wrong, and every file of that dump is off by the same years.
    Problem problem = exerciseFileProblem(
        ProblemKind::kStartsAfterToday, input,
        name + ": it starts on " + dateText(exercise.localStart) +
            ", after today; was the start year in the converter's config.ini right?");
    problem.addValue("startYear",
                     civilFromDays(floorDiv(exercise.localStart, kSecondsPerDay)).year);
    problems.report(problem);
  }
  // An interval of 0 costs nothing when there are no samples, so it is reported only when some are
  // left out.
  if (exercise.interval == 0 && !exercise.samples.empty()) {
    Problem problem =
        exerciseFileProblem(ProblemKind::kSamplesWithoutInterval, input,
                            name + ": Interval=0 names no interval, so its " +
                                std::to_string(exercise.samples.size()) + " samples are left out");
    problem.addValue("samples", static_cast<long long>(exercise.samples.size()));
    problems.report(problem);
  }
  return writable;
}

}  // namespace trellin
