/*
 * Turns each sample into one row, its time worked out from its index and the interval, and its lap
 * looked up by the same index.
 */
#include "formats/csv_writer.h"

#include "base/text_forms.h"
#include "exercise/utc_time.h"

namespace trellin {

std::string renderCsv(const Exercise& exercise, std::int64_t utcStart) {
  const std::vector<std::size_t> lapOf = lapOfEachSample(exercise, lapsForExport(exercise));
  std::string out(kCsvHeader);
  out += "\r\n";
  // A row's time, commas and line end take 25 bytes, which leaves 15 for the numbers.
  out.reserve(out.size() + 40 * lapOf.size());
  for (std::size_t k = 0; k < lapOf.size(); ++k) {
    const std::int64_t elapsed = static_cast<std::int64_t>(k) * exercise.interval;
    appendUtcTime(out, (utcStart + elapsed) * 10);
    out += ',';
    appendDecimal(out, elapsed);
    out += ',';
    if (exercise.samples[k] > 0) appendDecimal(out, exercise.samples[k]);
    out += ',';
    appendDecimal(out, static_cast<std::int64_t>(lapOf[k]) + 1);
    out += "\r\n";
  }
  return out;
}

}  // namespace trellin
