// The page's entry points into the programs' code, as JavaScript sees them
// (embind), and the exercise summary its table shows. The module runs in
// the page's worker (worker.js), which calls these and posts their results
// back. Each call runs runConversion or runExport unchanged in a fresh
// folder of Emscripten's in-memory file system, which the POSIX platform
// file serves like a disk: the inputs are put there as files, the run
// writes its files beside them, and every file it leaves is read back. So
// the page gets the programs' bytes and their problems (as values, through
// ProblemList), and knows
// nothing of the formats.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "base/problem_reporter.h"
#include "base/text_forms.h"
#include "dump/dump_rescue.h"
#include "zones/built_in_zones.h"
#include "exercise/exercise.h"
#include "exercise/exercise_reader.h"
#include "exercise/sport.h"
#include "exercise/utc_time.h"
#include "export/export_options.h"
#include "export/export_run.h"
#include "formats/training_summary.h"
#include "formats/week_chart.h"
#include "output/hrm_writer.h"
#include "run/config_reader.h"
#include "run/conversion_run.h"

namespace {

using emscripten::val;

namespace fs = std::filesystem;

// The name config.ini gives the dump when the user's name cannot stand
// there: too long for its 48 bytes, a line break in it, or a name the
// converter itself writes or reads.
constexpr char kFallbackDumpName[] = "dump.bin";
constexpr std::size_t kMaxDumpNameBytes = 48;

// A fresh, empty folder per call, made the working directory for the run
// and removed with everything in it afterwards, so that no call sees what
// an earlier one left.
class ScratchFolder {
 public:
  ScratchFolder() {
    static int calls = 0;
    path_ = fs::path("/runs") / std::to_string(++calls);
    fs::create_directories(path_);
    fs::current_path(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::current_path("/", ignored);
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  void put(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary).write(bytes.data(),
                                                       static_cast<std::streamsize>(bytes.size()));
  }

  // Every regular file in the folder but those named in `inputs`, by name.
  std::vector<std::pair<std::string, std::string>> filesBut(
      const std::vector<std::string>& inputs) const {
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
      const std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() ||
          std::find(inputs.begin(), inputs.end(), name) != inputs.end()) {
        continue;
      }
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files.emplace_back(name, bytes.str());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

 private:
  fs::path path_;
};

val bytesForJs(const std::string& bytes) {
  // A copy: the view into the module's memory dies with `bytes`.
  return val::global("Uint8Array")
      .new_(emscripten::typed_memory_view(bytes.size(),
                                          reinterpret_cast<const unsigned char*>(bytes.data())));
}

// Each problem as {subject, fileName, kind, text, values}: the names
// problem.h gives, the line `program` prints, without its line end, and
// the values the text speaks of by their names ({} for most kinds), all
// strings. The page places a problem by its subject and file name, shows
// its text, and words a few kinds its own way from their values.
val problemsForJs(const std::vector<trellin::Problem>& problems, std::string_view program) {
  val list = val::array();
  for (const trellin::Problem& problem : problems) {
    val item = val::object();
    item.set("subject", std::string(trellin::problemSubjectName(problem.subject)));
    item.set("fileName", problem.fileName);
    item.set("kind", std::string(trellin::problemKindName(problem.kind)));
    item.set("text", trellin::problemLine(program, problem));
    val values = val::object();
    for (const trellin::ProblemValue& value : problem.values) values.set(value.name, value.value);
    item.set("values", values);
    list.call<void>("push", item);
  }
  return list;
}

// Whether any of the lines speaks of config.ini, which on the page is the
// form: the page then says so once.
bool speaksOfConfigFile(const std::vector<trellin::Problem>& problems) {
  return std::any_of(problems.begin(), problems.end(), [](const trellin::Problem& problem) {
    return problem.text.find(trellin::kConfigFileName) != std::string::npos;
  });
}

val filesForJs(const std::vector<std::pair<std::string, std::string>>& files) {
  val list = val::array();
  for (const auto& [name, bytes] : files) {
    val file = val::object();
    file.set("name", name);
    file.set("bytes", bytesForJs(bytes));
    list.call<void>("push", file);
  }
  return list;
}

bool endsWithHrm(std::string name) {
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".hrm") == 0;
}

std::string dumpNameFor(const std::string& userName) {
  const bool fits = !userName.empty() && userName.size() <= kMaxDumpNameBytes &&
                    userName.find_first_of("\r\n/") == std::string::npos &&
                    userName != trellin::kConfigFileName && userName != "." &&
                    userName != ".." && !endsWithHrm(userName);
  return fits ? userName : kFallbackDumpName;
}

// The converter's console as the page takes it: its count line gives the
// number of records, and each progress mark after it is handed to
// `onMark(marksSoFar, recordCount)` as it is written, so a caller in
// another thread sees the run advance while it runs.
class ProgressConsole : public std::streambuf {
 public:
  explicit ProgressConsole(val onMark) : onMark_(std::move(onMark)) {}

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) take(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize size) override {
    for (std::streamsize i = 0; i < size; ++i) take(text[i]);
    return size;
  }

 private:
  static constexpr std::string_view kCountLine = "Number of Files: ";

  void take(char c) {
    if (c == '-' && recordCount_ >= 0) {
      onMark_(++marks_, recordCount_);
      return;
    }
    if (c != '\n') {
      line_ += c;
      return;
    }
    if (line_.rfind(kCountLine, 0) == 0) {
      recordCount_ = std::atoi(line_.c_str() + kCountLine.size());
      onMark_(0, recordCount_);
    }
    line_.clear();
  }

  val onMark_;
  std::string line_;
  int recordCount_ = -1;  // until the count line
  int marks_ = 0;
};

// Converts the dump `bytes` (the user's file `userName`) as trellin-convert
// does with a config.ini of these values; `startYear` is the two digits
// 0..99 and written without a leading zero, so it reads as decimal. Gives
// {files: [{name, bytes}], problems: [problemsForJs], speaksOfConfigFile,
// dumpName: the dump's name in config.ini and so in the lines}; a record's
// problem names its exercise file as fileName. `onProgress(recordsDone,
// recordCount)` is called once the count is known and after each record.
val convertDump(const std::string& userName, const std::string& bytes, int startYear,
                int restingHeartRate, val onProgress) {
  ScratchFolder folder;
  const std::string dumpName = dumpNameFor(userName);
  std::string config = "DumpFile=" + dumpName + "\r\nStartYear=";
  trellin::appendDecimal(config, startYear);
  config += "\r\nRestHR=";
  trellin::appendDecimal(config, restingHeartRate);
  config += "\r\n";
  folder.put(trellin::kConfigFileName, config);
  folder.put(dumpName, bytes);
  ProgressConsole marks(std::move(onProgress));
  std::ostream console(&marks);
  trellin::ProblemList problems;
  trellin::runConversion(
      [](const trellin::ConverterConfig& settings, trellin::ProblemReporter& reporter) {
        return std::make_unique<trellin::HrmWriter>(settings, reporter);
      },
      console, problems, trellin::systemFileSystem());
  val result = val::object();
  result.set("files", filesForJs(folder.filesBut({trellin::kConfigFileName, dumpName})));
  result.set("problems", problemsForJs(problems.problems(), trellin::kConverterName));
  result.set("speaksOfConfigFile", speaksOfConfigFile(problems.problems()));
  result.set("dumpName", dumpName);
  return result;
}

// The dump `bytes` with its count byte set to the whole records up to the
// last that looks like an exercise, for convertDump: {bytes, records: how
// many it now counts, 0 when there is nothing to rescue}.
val rescueDump(const std::string& bytes) {
  const trellin::RescuedDump rescued = trellin::rescueDump(bytes);
  val result = val::object();
  result.set("bytes", bytesForJs(rescued.bytes));
  result.set("records", rescued.records);
  return result;
}

struct ExportOutcome {
  int status = 0;
  std::vector<std::pair<std::string, std::string>> files;
  std::vector<trellin::Problem> problems;
};

// `trellin-export ARGUMENTS... -- NAME` in `folder`, which holds the
// exercise file `name` and nothing else.
ExportOutcome runExportIn(const ScratchFolder& folder, const std::string& name,
                          const std::vector<std::string>& arguments, trellin::ExportMode mode) {
  std::vector<std::string> words{"trellin-export"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  words.push_back("--");
  words.push_back(name);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::ostringstream out;
  std::ostringstream usage;  // the page's arguments are always right
  trellin::ProblemList problems;
  ExportOutcome outcome;
  outcome.status =
      trellin::runExport(static_cast<int>(words.size()), argv.data(), TRELLIN_VERSION, out, usage,
                         problems, trellin::systemFileSystem(), mode);
  outcome.files = folder.filesBut({name});
  outcome.problems = problems.problems();
  return outcome;
}

// Exports the exercise file `bytes` named `name` as
// `trellin-export ARGUMENTS... NAME` does (the arguments as the command line
// has them: "--format", "svg", "--time-zone", "Europe/Berlin"). Gives
// {status, files: [{name, bytes}], problems: [problemsForJs],
// speaksOfConfigFile}; the file's problems name `name` as fileName.
val exportExercise(const std::string& name, const std::string& bytes, val arguments) {
  ScratchFolder folder;
  folder.put(name, bytes);
  const ExportOutcome outcome = runExportIn(
      folder, name, emscripten::vecFromJSArray<std::string>(arguments), trellin::ExportMode::kWrite);
  val result = val::object();
  result.set("status", outcome.status);
  result.set("files", filesForJs(outcome.files));
  result.set("problems", problemsForJs(outcome.problems, trellin::kExportName));
  result.set("speaksOfConfigFile", speaksOfConfigFile(outcome.problems));
  return result;
}

// What exporting the exercise file `bytes` named `name` to each of
// `formats` ("tcx", "fit"...) with `arguments` (as for exportExercise, but
// no --format) would say, with nothing rendered: {formats: those it can be
// written in, in the order given, problems: [problemsForJs], each line once,
// in the order the exports print them, speaksOfConfigFile}.
val checkExercise(const std::string& name, const std::string& bytes, val formats,
                  val arguments) {
  std::vector<std::string> words = emscripten::vecFromJSArray<std::string>(arguments);
  words.insert(words.begin(), {"--format", ""});
  val writable = val::array();
  std::vector<trellin::Problem> problems;
  // One folder for every format: a check writes nothing into it.
  ScratchFolder folder;
  folder.put(name, bytes);
  for (const std::string& format : emscripten::vecFromJSArray<std::string>(formats)) {
    words[1] = format;
    const ExportOutcome outcome = runExportIn(folder, name, words, trellin::ExportMode::kCheckOnly);
    if (outcome.status == trellin::kExitSuccess) writable.call<void>("push", format);
    for (const trellin::Problem& problem : outcome.problems) {
      const bool said = std::any_of(problems.begin(), problems.end(),
                                    [&](const trellin::Problem& earlier) {
                                      return earlier.text == problem.text;
                                    });
      if (!said) problems.push_back(problem);
    }
  }
  val result = val::object();
  result.set("formats", writable);
  result.set("problems", problemsForJs(problems, trellin::kExportName));
  result.set("speaksOfConfigFile", speaksOfConfigFile(problems));
  return result;
}

// What the table shows of one exercise file: {date "2005-03-08", start
// "7:05:00", duration "1:02:30", laps, samples, averageHeartRate and
// maxHeartRate as readingsOf gives them (0: none)}, or {problem}
// when the file cannot be read.
val summarizeExercise(const std::string& bytes) {
  const trellin::ReadResult read = trellin::readExercise(bytes);
  val summary = val::object();
  if (!read.exercise) {
    summary.set("problem", read.problem.message);
    return summary;
  }
  const trellin::Exercise& exercise = *read.exercise;
  const std::int64_t day = trellin::floorDiv(exercise.localStart, trellin::kSecondsPerDay);
  summary.set("date", trellin::dateText(exercise.localStart));
  std::string start;
  trellin::appendHoursMinutesSeconds(start, exercise.localStart - day * trellin::kSecondsPerDay);
  summary.set("start", start);
  // Whole seconds, rounded up, as the exports and the chart end the recording.
  std::string duration;
  trellin::appendHoursMinutesSeconds(duration, trellin::lastElapsedSeconds(exercise));
  summary.set("duration", duration);
  // The laps the exported files and the chart hold, the tail lap included
  // (one over the whole recording for a file without splits).
  summary.set("laps", static_cast<int>(trellin::lapsForExport(exercise).size()));
  summary.set("samples", static_cast<int>(exercise.samples.size()));
  // As the chart's title gives them.
  const trellin::Readings readings = trellin::readingsOf(exercise);
  summary.set("averageHeartRate", readings.average);
  summary.set("maxHeartRate", readings.highest);
  return summary;
}

// The whole history of the exercise files `files` ([bytes]) at a glance,
// those that cannot be read left out: {line: summaryLine, chart: the week
// chart's SVG file as bytes, description: its text alternative, exercises:
// how many were read, months: [{key: "2005-03", as the month of summarizeExercise's date,
// name: "March 2005", exercises, time: "10 h 5 min"}], earliest first}.
val summarizeHistory(val files) {
  std::vector<trellin::Exercise> exercises;
  for (const std::string& bytes : emscripten::vecFromJSArray<std::string>(files)) {
    trellin::ReadResult read = trellin::readExercise(bytes);
    if (read.exercise) exercises.push_back(std::move(*read.exercise));
  }
  const trellin::TrainingSummary summary = trellin::summarizeTraining(exercises);
  val history = val::object();
  history.set("line", trellin::summaryLine(summary));
  history.set("chart", bytesForJs(trellin::renderWeekChart(exercises)));
  history.set("description", trellin::weekChartDescription(exercises));
  // A whole number far below 2^53: exact as a JavaScript number.
  history.set("exercises", static_cast<double>(summary.exercises));
  val months = val::array();
  for (const trellin::MonthTotal& total : trellin::monthTotals(exercises)) {
    const trellin::CivilDate first = trellin::firstDayOfMonth(total.month);
    // "YYYY-MM-01" less its day.
    std::string key;
    trellin::appendDate(key, trellin::daysFromCivil(first));
    key.resize(key.size() - 3);
    std::string name;
    trellin::appendMonthAndYear(name, total.month);
    std::string time;
    trellin::appendTrainingTime(time, total.seconds);
    val entry = val::object();
    entry.set("key", key);
    entry.set("name", name);
    entry.set("exercises", static_cast<double>(total.exercises));
    entry.set("time", time);
    months.call<void>("push", entry);
  }
  history.set("months", months);
  return history;
}

// The page's lists, each from the table that the programs read too, so that
// an entry added there reaches the page unchanged. Plain objects and arrays,
// fetched once at start.

// Every format trellin-export writes, in its usage's order: [{name (the
// --format value and its files' suffix), label, mediaType, use ("training
// software" or "extra"), recommended}].
val formats() {
  val list = val::array();
  for (const trellin::FormatEntry& entry : trellin::kExportFormats) {
    val format = val::object();
    format.set("name", std::string(entry.name));
    format.set("label", std::string(entry.label));
    format.set("mediaType", std::string(entry.mediaType));
    format.set("use",
               entry.use == trellin::FormatUse::kTrainingSoftware ? "training software" : "extra");
    format.set("recommended", entry.recommended);
    list.call<void>("push", format);
  }
  return list;
}

// Every --sport value, in its usage's order: [{value, label, byDefault}].
val sports() {
  const trellin::Sport byDefault = trellin::ExportOptions{}.sport;
  val list = val::array();
  for (const trellin::SportName& entry : trellin::kSports) {
    val sport = val::object();
    sport.set("value", std::string(entry.name));
    sport.set("label", std::string(entry.label));
    sport.set("byDefault", entry.sport == byDefault);
    list.call<void>("push", sport);
  }
  return list;
}

// Every quarter hour is an offset some zone has used; finer ones are only
// a --utc-offset away.
constexpr std::int64_t kFixedOffsetStep = 15 * 60;

// What the zone list offers: {zones: every zone and link name of the
// built-in data, sorted; offsets: "+HH:MM" for --utc-offset, every quarter
// hour from the westmost to the eastmost offset it takes}.
val zoneChoices() {
  std::vector<std::string_view> names = trellin::builtInZoneNames();
  for (const std::string_view link : trellin::builtInLinkNames()) names.push_back(link);
  std::sort(names.begin(), names.end());
  val zones = val::array();
  for (const std::string_view name : names) zones.call<void>("push", std::string(name));
  val offsets = val::array();
  for (std::int64_t seconds = trellin::kWestmostOffset; seconds <= trellin::kEastmostOffset;
       seconds += kFixedOffsetStep) {
    std::string text;
    trellin::appendUtcOffset(text, seconds);
    offsets.call<void>("push", text);
  }
  val choices = val::object();
  choices.set("zones", zones);
  choices.set("offsets", offsets);
  return choices;
}

// The media types of the page's other downloads: {hrm: an exercise file,
// zip: "Download all"}.
val mediaTypes() {
  val types = val::object();
  types.set("hrm", "text/plain");
  types.set("zip", "application/zip");
  return types;
}

}  // namespace

EMSCRIPTEN_BINDINGS(trellin_page) {
  emscripten::function("convertDump", &convertDump);
  emscripten::function("rescueDump", &rescueDump);
  emscripten::function("exportExercise", &exportExercise);
  emscripten::function("checkExercise", &checkExercise);
  emscripten::function("summarizeExercise", &summarizeExercise);
  emscripten::function("summarizeHistory", &summarizeHistory);
  emscripten::function("formats", &formats);
  emscripten::function("sports", &sports);
  emscripten::function("zoneChoices", &zoneChoices);
  emscripten::function("mediaTypes", &mediaTypes);
}
