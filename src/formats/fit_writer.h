// Writes an Exercise as a FIT activity file, the binary form that training
// platforms and analysis programs take first: the monitor's samples as they
// are, with the laps, the session and the timer stated, and nothing
// invented between samples. Pure and deterministic.
#ifndef TRELLIN_FORMATS_FIT_WRITER_H_
#define TRELLIN_FORMATS_FIT_WRITER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exercise/exercise.h"
#include "exercise/sport.h"

namespace trellin {

// Why the times of an exercise starting at `utcStart` (seconds from
// 1970-01-01T00:00:00Z) cannot be held by a FIT file, as the end of a
// problem line ("starts on 1995-03-08, before July 1998, the earliest a FIT
// file can hold; export it as TCX", dated by the monitor's clock); nullopt
// when they can. FIT counts whole seconds from 1989-12-31 and takes smaller
// counts than 1998-07-03T21:24:16Z as time since power-on; the recording
// must also end by 2126-02-06T06:28:14Z and last under 49.7 days.
std::optional<std::string> fitTimesProblem(const Exercise& exercise, std::int64_t utcStart);

// The FIT file (protocol 2.0, little-endian, 14-byte header, both CRCs) of
// an exercise whose times fitTimesProblem accepts. Messages in the order a
// device writes them: file_id (activity, manufacturer development, product
// 0), file_creator (software_version: major * 100 + minor of
// `programVersion`, 0 when over 65534), device_info ("Ambrix Coach"), a
// timer start event, one record per placed sample at its time (its heart
// rate invalid for 0, no reading, and 255, FIT's invalid value), or one
// record at the start with its heart rate invalid when no sample is placed
// (none, or the interval is 0), one lap per lap of lapsForExport, a timer
// stop_all event, the session and the activity. Times are whole seconds, each the
// second at or below it (a lap starting at 3:20.5 starts at 3:20), while
// lengths keep their milliseconds. Heart rates over the samples with a
// reading 1..254; the lap's average is the file's own. The activity's
// local_timestamp is the end by the monitor's clock (exercise.localStart
// plus the length), so that readers see the offset every time was written
// with; invalid where FIT cannot hold it.
std::string renderFit(const Exercise& exercise, Sport sport, std::int64_t utcStart,
                      std::string_view programVersion);

}  // namespace trellin

#endif  // TRELLIN_FORMATS_FIT_WRITER_H_
