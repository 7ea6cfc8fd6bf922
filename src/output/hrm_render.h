// Renders one exercise record as the text of its exercise file: nine
// sections from "[Params]" to "[HRData]", tab-separated fields, CR LF after
// every line. Touches no file.
#ifndef TRELLIN_OUTPUT_HRM_RENDER_H_
#define TRELLIN_OUTPUT_HRM_RENDER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "dump/exercise_record.h"
#include "output/exercise_dating.h"

namespace trellin {

// Lines of the exercise file of a record with these (bounded) counts,
// counted once from what the sections write, so that no count is kept by
// hand beside them.
int exerciseFileLineCount(int lapCount, int sampleCount);

// Recording interval in seconds of the "Interval=" line for an interval
// code; 0 for codes that name no interval.
int intervalSeconds(int intervalCode);

// The two changes the writer makes to a record in place before rendering:
// reverses the 60 samples, so that samples[k] is the k-th "[HRData]" line
// (the byte at record offset 113 - k), and adds 12 to startHour when
// hourFlag is exactly 128. The next decode rewrites both.
void prepareForWriting(ExerciseRecord& record);

// Appends the exercise file of `record`, as prepareForWriting left it, to
// `out`: exerciseFileLineCount(lapCount, sampleCount) lines. `dateText` is the "Date="
// value. A record without laps takes lap entry 0 as all zeros, so that no
// earlier exercise's lap shows up in its "Length=" or "[Coach]" lines.
void renderExerciseFile(const ExerciseRecord& record, std::string_view dateText,
                        std::int32_t restingHeartRate, std::string& out);

// The writer's steps for one record, in their order, short of the file
// itself: rolls the year, names the file, prepares the record in place and
// replaces `content` with its text. Returns the file name. The one place
// that order is kept, for the writer and for whoever wants the text alone.
std::string renderNextExerciseFile(ExerciseRecord& record, ExerciseDating& dating,
                                   std::int32_t restingHeartRate, std::string& content);

}  // namespace trellin

#endif  // TRELLIN_OUTPUT_HRM_RENDER_H_
