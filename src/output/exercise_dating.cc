#include "output/exercise_dating.h"

#include "base/text_forms.h"

namespace trellin {

ExerciseDating::ExerciseDating(std::int32_t startYear) : currentYear_(startYear) {}

void ExerciseDating::rollYear(int month, int day) {
  // Month and day are compared separately, not as one date: an earlier month
  // with a later day (2/20 after 3/10) keeps the year.
  if (started_ && referenceMonth_ >= month && referenceDay_ >= day) {
    ++currentYear_;
    // Only a roll landing on 100 wraps; a start year of 100 or more (or a
    // negative one) simply counts on.
    if (currentYear_ == 100) currentYear_ = 0;
    referenceMonth_ = month;
    referenceDay_ = day;
  }
  if (!started_) {
    referenceMonth_ = month;
    referenceDay_ = day;
    started_ = true;
  }
}

std::string ExerciseDating::makeFileName(int month, int day) {
  // The year takes no part: after a roll the same month and day still count
  // on, which keeps the numbers of one day's exercises in order.
  if (month == previousMonth_ && day == previousDay_) {
    ++sameDateCounter_;
  } else {
    sameDateCounter_ = 1;
  }
  // A date that comes back after other dates would otherwise restart at 1
  // and overwrite a file already written in this run.
  std::string name = stemFor(month, day, sameDateCounter_) + ".hrm";
  while (!namesGiven_.insert(name).second) {
    ++sameDateCounter_;
    name = stemFor(month, day, sameDateCounter_) + ".hrm";
  }
  previousMonth_ = month;
  previousDay_ = day;
  return name;
}

std::string ExerciseDating::makeDateText(int month, int day) {
  std::string text;
  text.reserve(8);
  appendTwoDigit(text, centuryOf(currentYear_));
  appendTwoDigit(text, currentYear_);
  appendTwoDigit(text, month);
  appendTwoDigit(text, day);
  previousMonth_ = month;
  previousDay_ = day;
  return text;
}

std::string ExerciseDating::stemFor(int month, int day, int sequence) const {
  std::string stem;
  stem.reserve(12);
  appendTwoDigit(stem, currentYear_);
  appendTwoDigit(stem, month);
  appendTwoDigit(stem, day);
  appendTwoDigit(stem, sequence);
  return stem;
}

}  // namespace trellin
