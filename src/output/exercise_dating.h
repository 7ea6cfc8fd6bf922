// Gives each exercise record a year (the dump stores only month and day) and
// builds the two texts that depend on it: the exercise file name
// YYMMDDNN.hrm and the eight-character date text of the "Date=" line.
#ifndef TRELLIN_OUTPUT_EXERCISE_DATING_H_
#define TRELLIN_OUTPUT_EXERCISE_DATING_H_

#include <cstdint>
#include <string>
#include <unordered_set>

namespace trellin {

// The century the "Date=" line gives a year of the run: 19 for years 80..99,
// 20 for any other.
constexpr int centuryOf(std::int64_t year) { return year >= 80 && year <= 99 ? 19 : 20; }

// One instance per run, called once per record, always in the order
// rollYear, makeFileName, makeDateText with that record's month and day.
class ExerciseDating {
 public:
  explicit ExerciseDating(std::int32_t startYear);

  // Advances the year by one (100 wraps to 0) when this is not the first
  // record and both referenceMonth >= month and referenceDay >= day; the
  // record that advances the year becomes the new reference date. The first
  // record only fixes the reference.
  void rollYear(int month, int day);

  // Returns the file name: two-digit year, month, day and sequence number,
  // then ".hrm". The sequence number counts on while records share the
  // previous record's month and day and restarts at 1 otherwise; a name
  // already produced earlier in this run is never given out again: the
  // number is raised until the name is new, and later records of the same
  // date count on from there.
  std::string makeFileName(int month, int day);

  // Returns the century (centuryOf) followed by the two-digit year, month and day (two-digit forms
  // of text_forms.h).
  std::string makeDateText(int month, int day);

  std::int64_t currentYear() const { return currentYear_; }

 private:
  std::string stemFor(int month, int day, int sequence) const;

  // 64 bits so that a configured year near the 32-bit limit can still roll.
  std::int64_t currentYear_;
  bool started_ = false;
  int referenceMonth_ = 0;
  int referenceDay_ = 0;
  int previousMonth_ = 0;
  int previousDay_ = 0;
  int sameDateCounter_ = 1;
  std::unordered_set<std::string> namesGiven_;
};

}  // namespace trellin

#endif  // TRELLIN_OUTPUT_EXERCISE_DATING_H_
