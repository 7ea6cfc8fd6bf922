#include "output/hrm_writer.h"

#include <algorithm>

#include "output/hrm_render.h"

namespace trellin {

namespace {

// Case-blind, since some file systems are; a false match only costs a look.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

}  // namespace

HrmWriter::HrmWriter(const ConverterConfig& config, ProblemReporter& problems, FileSystem& files)
    : dumpFileName_(config.dumpFileName),
      restingHeartRate_(config.restingHeartRate),
      dating_(config.startYear),
      problems_(problems),
      files_(files),
      writer_(files) {}

void HrmWriter::useWriterSettings(const WriterSettings& settings) {
  if (!folderLooked_) settings_ = settings;
}

// Folders are compared as the files they are, not as path texts, so no
// path is resolved; the dump's own name is not followed: a link named like
// an exercise file is still the dump's name.
void HrmWriter::openOutputFolder() {
  folderLooked_ = true;
  folder_ = files_.openDirectory(settings_.folder);
  if (!folder_ || dumpFileName_.empty()) return;
  const PathParts dump = splitPath(dumpFileName_);
  const Result<FileIdentity> dumpFolder = files_.identify(files_.workingDirectory(), dump.folder);
  const Result<FileIdentity> outputFolder = files_.identity(**folder_);
  if (dumpFolder && outputFolder && *dumpFolder == *outputFolder) {
    dumpNameHere_ = lowerCase(dump.name);
  }
}

// The file system is asked only when the names match as text.
bool HrmWriter::isTheDump(const std::string& fileName) const {
  if (dumpNameHere_.empty() || lowerCase(fileName) != dumpNameHere_) return false;
  const Result<FileIdentity> dump = files_.identify(files_.workingDirectory(), dumpFileName_);
  const Result<FileIdentity> file = files_.identify(**folder_, fileName);
  return dump && file && *dump == *file;
}

std::optional<std::string> HrmWriter::consume(ExerciseRecord& record) {
  std::string fileName = renderNextExerciseFile(record, dating_, restingHeartRate_, content_);
  if (!folderLooked_) openOutputFolder();
  if (const std::optional<std::string> why = write(fileName)) {
    problems_.report(fileProblem(ProblemSubject::kExerciseFile, ProblemKind::kExerciseFileUnwritten,
                                 fileName, 0, "exercise file " + quoteName(fileName) + " " + *why));
  }
  return fileName;
}

std::optional<std::string> HrmWriter::write(const std::string& fileName) {
  if (!folder_) {
    FileError error = folder_.error();
    error.operation = "created";
    error.kind = FileErrorKind::kOther;
    return describeFailure(error);
  }
  if (isTheDump(fileName)) return std::string("not written: it would replace the dump file");
  if (const Result<> written =
          writer_.write(**folder_, fileName, content_, WriteUnit::kLine, settings_.newFileMode);
      !written) {
    return describeFailure(written.error());
  }
  return std::nullopt;
}

}  // namespace trellin
