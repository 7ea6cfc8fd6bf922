#include "export/export_run.h"

#include <algorithm>
#include <optional>
#include <sstream>
#include <vector>

#include "base/file_system.h"
#include "base/platform.h"
#include "base/problem_reporter.h"
#include "base/safe_file.h"
#include "exercise/exercise_reader.h"
#include "exercise/utc_time.h"
#include "export/export_checks.h"
#include "export/export_options.h"
#include "export/export_plan.h"
#include "formats/csv_writer.h"
#include "formats/fit_writer.h"
#include "formats/svg_chart.h"
#include "formats/tcx_writer.h"
#include "zones/local_time_rules.h"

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

// Standard output, flushed at each write, so that a failure shows where it
// happens and its reason is the system's for that write.
class Output {
 public:
  explicit Output(std::ostream& stream) : stream_(stream) {}

  void write(std::string_view text) {
    if (stream_.fail()) return;
    forgetSystemError();
    trellin::write(stream_, text);
    if (stream_.fail()) reason_ = recordedSystemErrorText();
  }
  // Reports once when anything written did not arrive; false then.
  bool arrived(ProblemReporter& problems) {
    if (!stream_.fail()) stream_.flush();
    if (!stream_.fail()) return true;
    problems.report(runProblem(ProblemKind::kStandardOutputUnwritable,
                               "standard output cannot be written" +
                                   (!reason_.empty() ? " (" + reason_ + ")" : std::string())));
    return false;
  }

 private:
  std::ostream& stream_;
  std::string reason_;  // the system's, for the write that failed
};

// The whole file, at most one byte more than an exercise file may hold, so
// the reader sees that it is too large without the whole of a large file
// being read; and its permission bits, where it has them.
struct InputBytes {
  std::string bytes;
  std::optional<FileMode> mode;
};

Result<InputBytes> readInput(FileSystem& files, const std::string& name) {
  Result<std::unique_ptr<ReadableFile>> file = files.openForReading(files.workingDirectory(), name);
  if (!file) return file.error();
  InputBytes input;
  if (const Result<FileMode> mode = (*file)->mode()) input.mode = *mode;
  if (const Result<> read = readAtMost(**file, kMaxExerciseFileSize + 1, input.bytes); !read) {
    return read.error();
  }
  return input;
}

std::string joinPath(const std::string& directory, const std::string& name) {
  return isPathSeparator(directory.back()) ? directory + name : directory + "/" + name;
}

// One FILE as the run takes it: a file to export, or why a directory
// among the FILEs gave none.
struct Input {
  std::string file;
  std::optional<std::string> problem;
};

// The FILEs as the run takes them, in their order: a directory stands for
// the files named *.hrm (any case) directly in it, in name order, or for its
// problem when it holds none or cannot be listed; any other FILE for itself.
std::vector<Input> expandDirectories(FileSystem& fileSystem,
                                     const std::vector<std::string>& files) {
  std::vector<Input> inputs;
  for (const std::string& file : files) {
    if (!fileSystem.openDirectory(file)) {
      inputs.push_back({file, std::nullopt});
      continue;
    }
    std::vector<std::string> names;
    const Result<std::vector<DirectoryEntry>> entries = fileSystem.listDirectory(file);
    if (entries) {
      for (const DirectoryEntry& entry : *entries) {
        if (endsWithHrm(entry.name) && !entry.isDirectory) names.push_back(entry.name);
      }
    }
    if (!entries) {
      inputs.push_back(
          {file, quoteName(file) + " cannot be listed (" + entries.error().reason + ")"});
    } else if (names.empty()) {
      inputs.push_back({file, quoteName(file) + " is a directory without .hrm files"});
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) inputs.push_back({joinPath(file, name), std::nullopt});
  }
  return inputs;
}

// A problem about one FILE of the command line (an exercise file, or a
// directory standing for them).
Problem inputProblem(ProblemKind kind, const std::string& input, std::string text) {
  return exerciseFileProblem(kind, input, std::move(text));
}

class Exporter {
 public:
  Exporter(const ExportOptions& options, ExportMode mode, const ZoneRules& zone,
           std::string_view version, Output& out, ProblemReporter& problems, FileSystem& files)
      : options_(options),
        mode_(mode),
        zone_(zone),
        version_(version),
        out_(out),
        problems_(problems),
        fileSystem_(files),
        files_(files),
        now_(secondsNow()) {}

  // Exports every FILE as planned, and reports the problem of each input
  // that has one, in the order of `inputs`, whose files are options.files;
  // false when any could not be exported.
  bool exportAll(const std::vector<Input>& inputs);
  // The bytes of `exercise`, read from `input`, in the options' format
  // (empty when only checking), or nullopt after reporting why there are
  // none: every check of checkExport is made here.
  std::optional<std::string> render(const std::string& input, const Exercise& exercise);

 private:
  std::string outputPath(const std::string& input) const {
    std::string suffix = ".";
    suffix += formatName(options_.format);
    return outputPathFor(input, suffix, options_.outputDirectory);
  }
  // Everything the plan needs, taken before the first file is written.
  std::vector<PlanStep> plan() const;
  // Exports one FILE to `output`; false when it could not be exported.
  bool exportFile(const std::string& input, const std::string& output);
  std::optional<FileIdentity> identify(const std::string& path) const {
    const Result<FileIdentity> identity =
        fileSystem_.identify(fileSystem_.workingDirectory(), path);
    return identity ? std::optional(*identity) : std::nullopt;
  }

  const ExportOptions& options_;
  ExportMode mode_;
  const ZoneRules& zone_;
  std::string_view version_;
  Output& out_;
  ProblemReporter& problems_;
  FileSystem& fileSystem_;
  SafeFileWriter files_;
  std::int64_t now_;  // when the run began, for telling a start in the future
};

std::vector<PlanStep> Exporter::plan() const {
  std::vector<PlanInput> inputs;
  for (const std::string& file : options_.files) {
    const std::string output = outputPath(file);
    inputs.push_back({fileSystem_.comparableName(file), fileSystem_.comparableName(output),
                      identify(file), identify(output)});
  }
  return planExports(inputs);
}

bool Exporter::exportAll(const std::vector<Input>& inputs) {
  const std::vector<PlanStep> steps = plan();
  std::vector<bool> slotWritten(steps.size(), false);
  bool all = true;
  std::size_t i = 0;
  for (const Input& item : inputs) {
    if (item.problem) {
      problems_.report(inputProblem(ProblemKind::kInputUnreadable, item.file, *item.problem));
      all = false;
      continue;
    }
    const std::string& input = item.file;
    const PlanStep& step = steps[i++];
    const std::string output = outputPath(input);
    const auto refuse = [&](std::string_view why) {
      problems_.report(inputProblem(
          ProblemKind::kOutputRefused, input,
          quoteName(output) + " not written for " + quoteName(input) + ": " + std::string(why)));
      all = false;
    };
    switch (step.action) {
      case PlanAction::kRepeat:
        continue;
      case PlanAction::kLandsOnInput:
        refuse("it is one of the inputs");
        continue;
      case PlanAction::kExport:
        break;
    }
    if (slotWritten[step.outputSlot]) {
      refuse("an earlier file of this run was exported under that name");
    } else if (exportFile(input, output)) {
      slotWritten[step.outputSlot] = true;
    } else {
      all = false;
    }
  }
  return all;
}

// The bytes of the output (empty when only checking), or nullopt after
// reporting why there is none.
std::optional<std::string> Exporter::render(const std::string& input, const Exercise& exercise) {
  const ExportFormat format[] = {options_.format};
  if (checkExport(exercise, input, format, zone_, now_, problems_).empty()) return std::nullopt;
  if (mode_ == ExportMode::kCheckOnly) return std::string();
  return renderChecked(options_.format, options_.sport, zone_, version_, exercise,
                       options_.language);
}

bool Exporter::exportFile(const std::string& input, const std::string& output) {
  const std::string name = quoteName(input);
  const Result<InputBytes> bytes = readInput(fileSystem_, input);
  if (!bytes) {
    problems_.report(inputProblem(ProblemKind::kInputUnreadable, input,
                                  name + " " + describeFailure(bytes.error())));
    return false;
  }
  const std::optional<Exercise> exercise = readExerciseFile(input, bytes->bytes, problems_);
  if (!exercise) return false;
  const std::optional<std::string> text = render(input, *exercise);
  if (!text) return false;
  if (mode_ == ExportMode::kCheckOnly) return true;
  if (const Result<> written =
          files_.writeAtPath(output, *text, WriteUnit::kWhole, newFileModeFrom(bytes->mode));
      !written) {
    problems_.report(inputProblem(ProblemKind::kOutputUnwritten, input,
                                  quoteName(output) + " " + describeFailure(written.error())));
    return false;
  }
  if (options_.verbose) out_.write(name + " -> " + quoteName(output) + "\n");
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
              FileSystem& files, ExportMode mode) {
  ProblemLines problems(err, kExportName, "\n");
  return runExport(argc, argv, version, out, err, problems, files, mode);
}

std::optional<int> answerWithoutExport(const Command& command, std::string_view version,
                                       std::ostream& out, std::ostream& usage,
                                       ProblemReporter& problems) {
  if (command.kind == CommandKind::kUsageError) {
    problems.report(runProblem(ProblemKind::kUsage, command.error));
    write(usage, kUsageText);
    return kExitUsage;
  }
  if (command.kind == CommandKind::kExport) return std::nullopt;
  Output output(out);
  if (command.kind == CommandKind::kHelp) {
    output.write(kHelpText);
  } else {
    output.write("trellin-export " + std::string(version) + "\n");
    if (const std::string_view zones = carriedZoneDataVersion(); !zones.empty()) {
      output.write("time-zone data " + std::string(zones) + " (IANA), built in\n");
    }
  }
  return output.arrived(problems) ? kExitSuccess : kExitSomeNotExported;
}

std::optional<ZoneRules> exportZone(const ExportOptions& options, ProblemReporter& problems) {
  ZoneLookup zone = options.utcOffset  ? ZoneLookup{ZoneRules::fixed(*options.utcOffset), {}}
                    : options.timeZone ? namedZoneRules(*options.timeZone)
                                       : systemZoneRules();
  if (!zone.rules) problems.report(runProblem(ProblemKind::kTimeZoneUnknown, zone.problem));
  return std::move(zone.rules);
}

bool outputFolderUsable(const ExportOptions& options, FileSystem& files, std::ostream& usage,
                        ProblemReporter& problems) {
  if (options.outputDirectory.empty() || files.openDirectory(options.outputDirectory)) return true;
  const bool exists = files.identify(files.workingDirectory(), options.outputDirectory).ok();
  problems.report(runProblem(ProblemKind::kOutputFolderUnusable,
                             "--output-dir " + quoteName(options.outputDirectory) +
                                 (exists ? ": is not a directory" : ": no such directory")));
  write(usage, kUsageText);
  return false;
}

int exportFiles(const ExportOptions& options, const ZoneRules& zone, std::string_view version,
                std::ostream& out, ProblemReporter& problems, FileSystem& files, ExportMode mode) {
  const std::vector<Input> inputs = expandDirectories(files, options.files);
  // The plan takes the files the directories stand for, not the directories.
  ExportOptions planned = options;
  planned.files.clear();
  for (const Input& input : inputs) {
    if (!input.problem) planned.files.push_back(input.file);
  }
  Output output(out);
  Exporter exporter(planned, mode, zone, version, output, problems, files);
  const bool all = exporter.exportAll(inputs);
  return output.arrived(problems) && all ? kExitSuccess : kExitSomeNotExported;
}

std::string renderChecked(ExportFormat format, Sport sport, const ZoneRules& zone,
                          std::string_view version, const Exercise& exercise,
                          words::Language language) {
  const std::int64_t utcStart = zone.utcFromLocal(exercise.localStart);
  // No default: a format in the table without its writer here does not build.
  switch (format) {
    case ExportFormat::kTcx:
      return renderTcx(exercise, sport, utcStart, version);
    case ExportFormat::kCsv:
      return renderCsv(exercise, utcStart);
    case ExportFormat::kFit:
      return renderFit(exercise, sport, utcStart, version);
    case ExportFormat::kSvg:
      return renderSvg(exercise, language);
  }
  return {};  // not reached: the switch has every format
}

int runExport(int argc, char** argv, std::string_view version, std::ostream& out,
              std::ostream& usage, ProblemReporter& problems, FileSystem& files, ExportMode mode) {
  const Command command = parseCommandLine(argc, argv);
  if (const std::optional<int> answered =
          answerWithoutExport(command, version, out, usage, problems)) {
    return *answered;
  }
  const std::optional<ZoneRules> zone = exportZone(command.options, problems);
  if (!zone) return kExitUsage;
  if (!outputFolderUsable(command.options, files, usage, problems)) return kExitUsage;
  return exportFiles(command.options, *zone, version, out, problems, files, mode);
}

}  // namespace trellin
