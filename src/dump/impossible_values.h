// Whether a decoded record holds values that no exercise can have, as a
// file that is no dump of the monitor gives when read as one.
#ifndef TRELLIN_DUMP_IMPOSSIBLE_VALUES_H_
#define TRELLIN_DUMP_IMPOSSIBLE_VALUES_H_

#include "dump/exercise_record.h"

namespace trellin {

// True when the record's month is outside 1..12, its day outside 1..31, its
// start hour as stored (before the hour flag adds 12) above 23, or its start
// minute or second above 59. Reads only those five fields, which the decoder
// keeps as their bytes stand.
bool holdsImpossibleValues(const ExerciseRecord& record);

}  // namespace trellin

#endif  // TRELLIN_DUMP_IMPOSSIBLE_VALUES_H_
