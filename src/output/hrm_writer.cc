#include "output/hrm_writer.h"

#include <algorithm>
#include <filesystem>

#include "base/platform.h"
#include "output/hrm_render.h"

namespace trellin {

namespace {

namespace fs = std::filesystem;

// Case-blind, since some file systems are; a false match only costs a look.
std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  });
  return text;
}

// The folder as a prefix for bare names: absolute, links resolved, with a
// separator at its end.
std::string folderPrefix(const fs::path& folder) {
  std::error_code ignored;
  fs::path resolved = fs::weakly_canonical(fs::absolute(folder, ignored), ignored);
  std::string text = utf8FromPath(resolved.make_preferred());
  if (text.empty() || text.back() != fs::path::preferred_separator) {
    text += static_cast<char>(fs::path::preferred_separator);
  }
  return lowerCase(text);
}

// The name, in lower case, under which the dump stands in `outputFolder`,
// or "" when it stands elsewhere. Whole paths are compared, the dump's
// folder resolved like the output folder but not its own name: a link named
// like an exercise file is still the dump's name.
std::string dumpNameIn(const std::string& outputFolder, const std::string& dumpFileName) {
  if (dumpFileName.empty() || dumpFileName.find('\0') != std::string::npos) return {};
  const fs::path dump = pathFromUtf8(dumpFileName);
  const fs::path folder = dump.has_parent_path() ? dump.parent_path() : fs::path(".");
  if (folderPrefix(folder) != outputFolder) return {};
  return lowerCase(utf8FromPath(dump.filename()));
}

}  // namespace

HrmWriter::HrmWriter(const ConverterConfig& config, ProblemReporter& problems)
    : dumpFileName_(config.dumpFileName),
      dumpNameHere_(dumpNameIn(folderPrefix("."), config.dumpFileName)),
      restingHeartRate_(config.restingHeartRate),
      dating_(config.startYear),
      problems_(problems) {}

// The file system is asked only when the names match as text.
bool HrmWriter::isTheDump(const std::string& fileName) const {
  if (dumpNameHere_.empty() || lowerCase(fileName) != dumpNameHere_) return false;
  const std::optional<FileIdentity> dump = identifyFile(dumpFileName_);
  return dump && dump == identifyFile(fileName);
}

void HrmWriter::consume(ExerciseRecord& record) {
  const std::string fileName = renderNextExerciseFile(record, dating_, restingHeartRate_, content_);
  if (isTheDump(fileName)) {
    problems_.report("exercise file " + quoteName(fileName) +
                     " not written: it would replace the dump file");
    return;
  }
  if (const auto error = files_.write(fileName, content_, WriteUnit::kLine)) {
    problems_.report("exercise file " + quoteName(fileName) + " " + *error);
  }
}

}  // namespace trellin
