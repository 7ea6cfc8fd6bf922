#include "output/hrm_writer.h"

#include "output/exercise_file.h"
#include "output/hrm_render.h"

namespace trellin {

HrmWriter::HrmWriter(const ConverterConfig& config, ProblemReporter& problems)
    : restingHeartRate_(config.restingHeartRate), dating_(config.startYear), problems_(problems) {}

void HrmWriter::consume(ExerciseRecord& record) {
  dating_.rollYear(record.month, record.day);
  const std::string fileName = dating_.makeFileName(record.month, record.day);
  prepareForWriting(record);
  content_.clear();
  renderExerciseFile(record, dating_.makeDateText(record.month, record.day), restingHeartRate_,
                     content_);
  if (const auto error = writeExerciseFile(fileName, content_)) {
    problems_.report("exercise file " + fileName + " " + *error);
  }
}

}  // namespace trellin
