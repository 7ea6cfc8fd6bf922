#include "output/hrm_writer.h"

#include <algorithm>
#include <filesystem>

#include "output/exercise_file.h"
#include "output/hrm_render.h"

namespace trellin {

namespace {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

}  // namespace

HrmWriter::HrmWriter(const ConverterConfig& config, ProblemReporter& problems)
    : dumpFileName_(config.dumpFileName),
      dumpBaseName_(lowerCase(std::filesystem::path(config.dumpFileName).filename().string())),
      restingHeartRate_(config.restingHeartRate),
      dating_(config.startYear),
      problems_(problems) {}

// Only a dump whose own name looks like an exercise file can be hit, so the
// file system is asked only then (case-blind, as some file systems are).
bool HrmWriter::isTheDump(const std::string& fileName) const {
  if (lowerCase(fileName) != dumpBaseName_) return false;
  std::error_code ignored;
  return std::filesystem::equivalent(dumpFileName_, fileName, ignored);
}

void HrmWriter::consume(ExerciseRecord& record) {
  dating_.rollYear(record.month, record.day);
  const std::string fileName = dating_.makeFileName(record.month, record.day);
  prepareForWriting(record);
  const std::string dateText = dating_.makeDateText(record.month, record.day);
  if (isTheDump(fileName) || isTheDump(temporaryNameFor(fileName))) {
    problems_.report("exercise file " + fileName + " not written: it would replace the dump file");
    return;
  }
  content_.clear();
  renderExerciseFile(record, dateText, restingHeartRate_, content_);
  if (const auto error = writeExerciseFile(fileName, content_)) {
    problems_.report("exercise file " + fileName + " " + *error);
  }
}

}  // namespace trellin
