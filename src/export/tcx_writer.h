// Writes an Exercise as a Training Center XML (TCX, version 2) file: one
// Activity, its laps and one Trackpoint per sample. Pure.
#ifndef TRELLIN_EXPORT_TCX_WRITER_H_
#define TRELLIN_EXPORT_TCX_WRITER_H_

#include <cstdint>
#include <string>

#include "export/exercise.h"

namespace trellin {

enum class Sport { kRunning, kBiking, kOther };

// The TCX text: UTF-8 (all ASCII), LF line ends, the XML declaration first.
// `utcStart` is the start in seconds from 1970-01-01T00:00:00Z; every time
// is that plus the elapsed time, written in UTC, and the caller keeps
// utcStart + lastElapsedSeconds(exercise) within kEarliestTime..kLatestTime.
// Laps as lapsForExport gives them, each with a Track of its samples when
// it has any; no samples are placed when the interval is 0. A sample of 0
// gives a Trackpoint without HeartRateBpm.
std::string renderTcx(const Exercise& exercise, Sport sport, std::int64_t utcStart);

}  // namespace trellin

#endif  // TRELLIN_EXPORT_TCX_WRITER_H_
