// Renders one exercise record as the text of its exercise file: nine
// sections from "[Params]" to "[HRData]", tab-separated fields, CR LF after
// every line. Touches no file.
#ifndef TRELLIN_OUTPUT_HRM_RENDER_H_
#define TRELLIN_OUTPUT_HRM_RENDER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "dump/exercise_record.h"

namespace trellin {

// The two changes the writer makes to a record in place before rendering:
// reverses the 60 samples, so that samples[k] is the k-th "[HRData]" line
// (the byte at record offset 113 - k), and adds 12 to startHour when
// hourFlag is exactly 128. The next decode rewrites both.
void prepareForWriting(ExerciseRecord& record);

// Recording interval in seconds for an interval code; 0 for unknown codes.
int intervalSeconds(int intervalCode);

// Appends the exercise file of `record`, as prepareForWriting left it, to
// `out`: 51 + 3 * lapCount + sampleCount lines. `dateText` is the "Date="
// value. A record without laps takes lap entry 0 as all zeros, so that no
// earlier exercise's lap shows up in its "Length=" or "[Coach]" lines.
void renderExerciseFile(const ExerciseRecord& record, std::string_view dateText,
                        std::int32_t restingHeartRate, std::string& out);

}  // namespace trellin

#endif  // TRELLIN_OUTPUT_HRM_RENDER_H_
