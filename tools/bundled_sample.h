// The bundled sample (sample/): six exercises of a few weeks of training,
// from a fixed table, so that whoever converts and imports it sees what
// their own data will give. The tests, fuzz seeds and benchmarks use
// sampleRecord (dump_builder.h) instead, whose records vary by formula.
#ifndef TRELLIN_TOOLS_BUNDLED_SAMPLE_H_
#define TRELLIN_TOOLS_BUNDLED_SAMPLE_H_

#include <vector>

#include "dump_builder.h"

namespace trellin {

// The start year and resting heart rate of the sample's config.ini.
inline constexpr int kBundledSampleStartYear = 5;
inline constexpr int kBundledSampleRestingHeartRate = 52;

// The records in the order the monitor stored them: several dates, two
// exercises on one date in time order, a start before 10:00, intervals of
// 30 s to 4 min, laps whose splits add up to each exercise's length, stored
// as a monitor stores them (dump_format.h), one exercise without laps. No
// later date has both month and day at most the first one's, so the year
// never rolls on.
std::vector<RecordBuilder> bundledSampleRecords();

}  // namespace trellin

#endif  // TRELLIN_TOOLS_BUNDLED_SAMPLE_H_
