#include "export/export_run.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "base/file_system.h"
#include "base/problem_reporter.h"
#include "base/safe_file.h"
#include "export/csv_writer.h"
#include "export/exercise_reader.h"
#include "export/export_options.h"
#include "export/local_time_rules.h"
#include "export/tcx_writer.h"
#include "export/utc_time.h"

namespace trellin {

namespace {

bool endsWithHrm(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view end = name.substr(name.size() - 4);
  const auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  return end[0] == '.' && lower(end[1]) == 'h' && lower(end[2]) == 'r' && lower(end[3]) == 'm';
}

void write(std::ostream& stream, std::string_view text) {
  stream.write(text.data(), static_cast<std::streamsize>(text.size()));
  stream.flush();
}

// The whole file, at most one byte more than an exercise file may hold, so
// the reader sees that it is too large without the whole of a large file
// being read.
Result<std::string> readInput(FileSystem& files, const std::string& name) {
  Result<std::unique_ptr<ReadableFile>> file = files.openForReading(files.workingDirectory(), name);
  if (!file) return file.error();
  std::string bytes;
  if (const Result<> read = readAtMost(**file, kMaxExerciseFileSize + 1, bytes); !read) {
    return read.error();
  }
  return bytes;
}

class Exporter {
 public:
  Exporter(const ExportOptions& options, std::ostream& out, ProblemReporter& problems,
           FileSystem& files)
      : options_(options), out_(out), problems_(problems), fileSystem_(files), files_(files) {
    for (const std::string& file : options.files) {
      if (const auto identity = identify(file)) inputs_.push_back(*identity);
    }
  }

  // Exports one FILE; false when it could not be exported.
  bool exportFile(const std::string& input);

 private:
  std::optional<std::string> render(const std::string& input, const Exercise& exercise);
  Result<FileIdentity> identify(const std::string& path) const {
    return fileSystem_.identify(fileSystem_.workingDirectory(), path);
  }
  bool isAnInput(const std::string& path) const {
    const auto identity = identify(path);
    return identity && std::find(inputs_.begin(), inputs_.end(), *identity) != inputs_.end();
  }
  bool writtenBefore(const std::string& path) const {
    if (writtenNames_.count(std::filesystem::path(path).lexically_normal().string()) != 0) {
      return true;
    }
    // Another spelling of a name written before (a case-blind file system).
    const auto identity = identify(path);
    return identity && std::find(written_.begin(), written_.end(), *identity) != written_.end();
  }

  const ExportOptions& options_;
  std::ostream& out_;
  ProblemReporter& problems_;
  FileSystem& fileSystem_;
  SafeFileWriter files_;
  std::vector<FileIdentity> inputs_;
  std::set<std::string> writtenNames_;
  std::vector<FileIdentity> written_;
};

// The text of the output, or nullopt after reporting why there is none.
std::optional<std::string> Exporter::render(const std::string& input, const Exercise& exercise) {
  const std::string name = quoteName(input);
  const std::optional<std::int64_t> utcStart =
      options_.utcOffset ? std::optional(exercise.localStart - *options_.utcOffset)
                         : utcFromLocal(exercise.localStart, localOffsetAt);
  if (!utcStart) {
    problems_.report(name +
                     ": this computer's time-zone rules do not cover its start;"
                     " give --utc-offset");
    return std::nullopt;
  }
  if (!timesFitDates(exercise, *utcStart)) {
    problems_.report(name + ": its times fall outside the years 1 to 9999");
    return std::nullopt;
  }
  if (exercise.interval == 0 && !exercise.samples.empty()) {
    problems_.report(name + ": Interval=0 names no interval, so its " +
                     std::to_string(exercise.samples.size()) + " samples are left out");
  }
  if (options_.format == ExportFormat::kCsv) return renderCsv(exercise, *utcStart);
  return renderTcx(exercise, options_.sport, *utcStart);
}

bool Exporter::exportFile(const std::string& input) {
  const std::string name = quoteName(input);
  const std::string output = outputPathFor(
      input, options_.format == ExportFormat::kCsv ? ".csv" : ".tcx", options_.outputDirectory);
  const Result<std::string> bytes = readInput(fileSystem_, input);
  if (!bytes) {
    problems_.report(name + " " + describeFailure(bytes.error()));
    return false;
  }
  const ReadResult read = readExercise(*bytes);
  const auto where = [&](const ReadNote& note) {
    return note.line == 0 ? name + ": " : name + ", line " + std::to_string(note.line) + ": ";
  };
  for (const ReadNote& warning : read.warnings) problems_.report(where(warning) + warning.message);
  if (!read.exercise) {
    problems_.report(where(read.problem) + read.problem.message);
    return false;
  }
  const std::optional<std::string> text = render(input, *read.exercise);
  if (!text) return false;
  if (writtenBefore(output)) {
    problems_.report(quoteName(output) + " not written for " + name +
                     ": an earlier file of this run was exported under that name");
    return false;
  }
  if (isAnInput(output)) {
    problems_.report(quoteName(output) + " not written for " + name + ": it is one of the inputs");
    return false;
  }
  if (const Result<> written = files_.writeAtPath(output, *text, WriteUnit::kWhole); !written) {
    problems_.report(quoteName(output) + " " + describeFailure(written.error()));
    return false;
  }
  writtenNames_.insert(std::filesystem::path(output).lexically_normal().string());
  if (const auto identity = identify(output)) written_.push_back(*identity);
  if (options_.verbose) write(out_, name + " -> " + quoteName(output) + "\n");
  return true;
}

}  // namespace

std::string outputPathFor(const std::string& input, std::string_view suffix,
                          const std::string& outputDirectory) {
  std::size_t base = input.size();
  while (base > 0 && !isPathSeparator(input[base - 1])) --base;
  std::string name = input.substr(base);
  if (endsWithHrm(name)) name.resize(name.size() - 4);
  name += suffix;
  if (outputDirectory.empty()) return input.substr(0, base) + name;
  if (isPathSeparator(outputDirectory.back())) return outputDirectory + name;
  return outputDirectory + "/" + name;
}

int runExport(int argc, char** argv, std::string_view version, std::ostream& out,
              std::ostream& err) {
  return runExport(argc, argv, version, out, err, systemFileSystem());
}

int runExport(int argc, char** argv, std::string_view version, std::ostream& out, std::ostream& err,
              FileSystem& files) {
  ProblemReporter problems(err, "trellin-export", "\n");
  Command command = parseCommandLine(argc, argv);
  if (command.kind == CommandKind::kUsageError) {
    problems.report(command.error);
    write(err, kUsageText);
    return kExitUsage;
  }
  if (command.kind == CommandKind::kHelp) {
    write(out, kHelpText);
    return kExitSuccess;
  }
  if (command.kind == CommandKind::kVersion) {
    write(out, "trellin-export " + std::string(version) + "\n");
    return kExitSuccess;
  }
  const ExportOptions& options = command.options;
  if (!options.outputDirectory.empty() && !files.openDirectory(options.outputDirectory)) {
    problems.report("--output-dir " + quoteName(options.outputDirectory) + ": no such directory");
    write(err, kUsageText);
    return kExitUsage;
  }
  Exporter exporter(options, out, problems, files);
  bool all = true;
  for (const std::string& file : options.files) all = exporter.exportFile(file) && all;
  if (!out.flush()) {
    problems.report("standard output could not be written");
    return kExitSomeNotExported;
  }
  return all ? kExitSuccess : kExitSomeNotExported;
}

}  // namespace trellin
