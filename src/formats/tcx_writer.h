// Writes an Exercise as a Training Center XML (TCX, version 2) file shaped
// the way recording devices write theirs: one Activity whose laps cover the
// recording, each with a Track from its start to its end, the device named
// in Creator and this program in Author. Pure.
#ifndef TRELLIN_FORMATS_TCX_WRITER_H_
#define TRELLIN_FORMATS_TCX_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "exercise/exercise.h"
#include "exercise/sport.h"

namespace trellin {

// The TCX text: UTF-8 (all ASCII), LF line ends, the XML declaration first.
// `utcStart` is the start in seconds from 1970-01-01T00:00:00Z; every time
// is that plus the elapsed time, written in UTC, and the caller keeps
// utcStart + lastElapsedSeconds(exercise) within kEarliestTime..kLatestTime.
// Laps as lapsForExport gives them, each with the Track that trackOfLap
// gives; no samples are placed when the interval is 0. A point whose heart
// rate is 0 has no HeartRateBpm. `programVersion` ("MAJOR.MINOR.PATCH") gives
// the Author's VersionMajor and VersionMinor; a part that is not a number up
// to 65535 is written as 0.
std::string renderTcx(const Exercise& exercise, Sport sport, std::int64_t utcStart,
                      std::string_view programVersion);

}  // namespace trellin

#endif  // TRELLIN_FORMATS_TCX_WRITER_H_
