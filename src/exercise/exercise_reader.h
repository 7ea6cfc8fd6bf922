// Reads the text of one exercise file, of the layout trellin-convert writes
// (nine sections, Version=105), into an Exercise. Pure: bytes in, value out.
#ifndef TRELLIN_EXERCISE_EXERCISE_READER_H_
#define TRELLIN_EXERCISE_EXERCISE_READER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/exercise.h"

namespace trellin {

// Larger files are not exercise files of this layout (the largest the
// converter writes is a few kilobytes).
inline constexpr std::size_t kMaxExerciseFileSize = 1024 * 1024;

struct ReadNote {
  int line = 0;  // 1-based; 0 when the note is about the file as a whole
  std::string message;
};

struct ReadResult {
  // Set when the file was read; otherwise `problem` says why it was not.
  std::optional<Exercise> exercise;
  ReadNote problem;
  // Things that did not stop the reading (laps out of order).
  std::vector<ReadNote> warnings;
};

// Reads `bytes`: CR LF or LF line ends, every line ended. What is read:
// Date=YYYYMMDD and StartTime=H:MM:SS of [Params] (hours of 24 or more and
// minutes or seconds of 60 or more carry on into the next unit), Interval=,
// RestHR= (the resting heart rate, 1..255; missing, a second one or any other
// value is 0, without a warning, since no export depends on it),
// the first line of each three-line [IntTimes] entry (split H:MM:SS.T with
// T in tenths, and its fourth field, 1..255, as the lap's average heart
// rate), and one heart rate 0..255 per [HRData] line. The other sections
// must be present, in order, but are not looked into. Splits that rise
// through the list are taken as they stand, splits that fall are reversed,
// and any other order gives a warning and laps in file order, each at least
// 0 s long. What editors leave is read with one warning per kind: a UTF-8
// byte-order mark at the start, Ctrl-Z bytes and blank lines at the end,
// spaces and tabs at the ends of lines. A file larger than
// kMaxExerciseFileSize, with a byte that is not text, cut, of another
// version or with an impossible date is not read.
ReadResult readExercise(std::string_view bytes);

}  // namespace trellin

#endif  // TRELLIN_EXERCISE_EXERCISE_READER_H_
