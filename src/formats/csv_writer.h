// Writes an Exercise as CSV for spreadsheets and data tools: one row per
// sample. Pure.
#ifndef TRELLIN_FORMATS_CSV_WRITER_H_
#define TRELLIN_FORMATS_CSV_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "exercise/exercise.h"

namespace trellin {

// The header row of every CSV file, without its line end; README and the
// manual page show it as it stands here.
inline constexpr std::string_view kCsvHeader = "time_utc,elapsed_s,heart_rate,lap";

// RFC 4180 text with CR LF line ends: the header row kCsvHeader, then per
// sample its UTC time (as in the TCX), the seconds since the start, the
// heart rate (empty for a 0 sample) and the number of its lap from 1 (laps
// as lapsForExport gives them). Only the header when the interval is 0.
// `utcStart` as for renderTcx.
std::string renderCsv(const Exercise& exercise, std::int64_t utcStart);

}  // namespace trellin

#endif  // TRELLIN_FORMATS_CSV_WRITER_H_
