// What trellin-export checks of an exercise file before it writes one: the
// reading of the file, and what stands in the way of each format or should
// be known about the file it makes. One pass serves any set of formats, so
// that the program (one format per run) and the page (every format at
// once) make the same checks and say the same lines.
#ifndef TRELLIN_EXPORT_EXPORT_CHECKS_H_
#define TRELLIN_EXPORT_EXPORT_CHECKS_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/problem.h"
#include "base/problem_reporter.h"
#include "exercise/exercise.h"
#include "export/export_options.h"
#include "zones/zone_rules.h"

namespace trellin {

// Seconds from 1970-01-01T00:00:00Z to now, by the system's clock: the
// "now" of checkExport.
std::int64_t secondsNow();

// A problem about the exercise file `input` (as the command line names
// it), perhaps about one line of it.
Problem exerciseFileProblem(ProblemKind kind, const std::string& input, std::string text,
                            int line = 0);

// Reads `bytes`, the exercise file `input`: each warning of the reading
// reported (kExerciseFileNote), and the reason when it cannot be read
// (kExerciseFileInvalid, then nullopt), each naming the file and its line.
std::optional<Exercise> readExerciseFile(const std::string& input, std::string_view bytes,
                                         ProblemReporter& problems);

// The formats of `formats` that `exercise`, read from `input`, can be
// written in, in their order, with every problem of writing it in any of
// them reported once, in this order: times outside the years 1 to 9999
// (no format can hold them), times a FIT file cannot hold (FIT alone), and
// then, when a format is left, a start after today by `zone` at `now`
// (seconds from 1970-01-01T00:00:00Z) and samples without an interval,
// which change nothing.
std::vector<ExportFormat> checkExport(const Exercise& exercise, const std::string& input,
                                      std::span<const ExportFormat> formats, const ZoneRules& zone,
                                      std::int64_t now, ProblemReporter& problems);

}  // namespace trellin

#endif  // TRELLIN_EXPORT_EXPORT_CHECKS_H_
