// The page's entry points into the programs' code, as JavaScript sees them
// (embind): each converts JavaScript values to a call of the programs' own
// code and its result back, and decides nothing itself. The module runs in
// the page's worker (worker.js), which calls these and posts their results
// back. convertDump runs runConversion unchanged in a fresh folder of
// Emscripten's in-memory file system, which the POSIX platform file serves
// like a disk: the dump and config.ini are put there as files, and every
// file the run leaves is read back. openExercises hands the exercise files
// to an ExportEngine (src/export), kept here until the next call, which
// reads each once and checks it for every format; exerciseFile makes a file
// from that kept value. So the page gets the programs' bytes and their
// problems (as values, through ProblemList), and knows nothing of the
// formats.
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
#include "exercise/exercise_figures.h"
#include "exercise/sport.h"
#include "exercise/utc_time.h"
#include "export/export_checks.h"
#include "export/export_engine.h"
#include "export/export_options.h"
#include "export/export_run.h"
#include "formats/training_summary.h"
#include "formats/week_chart.h"
#include "output/hrm_writer.h"
#include "run/config_reader.h"
#include "run/conversion_run.h"
#include "words/words.h"

namespace {

using emscripten::val;

namespace fs = std::filesystem;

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
// the values the text speaks of by their names (those problem.h lists
// beside the kind; {} for the kinds the page cannot meet), all strings. The
// page places a problem by its subject and file name, shows its text, and
// words every kind it can meet its own way from their values.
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

// Whether a line of `problems` names the file `name`, as the lines quote a
// file's name: the page explains a stand-in name only where one is seen.
bool speaksOfName(const std::vector<trellin::Problem>& problems, const std::string& name) {
  const std::string quoted = "\"" + name + "\"";
  return std::any_of(problems.begin(), problems.end(), [&](const trellin::Problem& problem) {
    return problem.text.find(quoted) != std::string::npos;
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
  void take(char c) {
    if (c == trellin::kRecordMark && recordCount_ >= 0) {
      onMark_(++marks_, recordCount_);
      return;
    }
    if (c != '\n') {
      line_ += c;
      return;
    }
    if (line_.rfind(trellin::kCountLineStart, 0) == 0) {
      recordCount_ = std::atoi(line_.c_str() + trellin::kCountLineStart.size());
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
// dumpName: the dump's name in config.ini and so in the lines,
// speaksOfDumpName: whether a line names it}; a record's
// problem names its exercise file as fileName. `onProgress(recordsDone,
// recordCount)` is called once the count is known and after each record.
val convertDump(const std::string& userName, const std::string& bytes, int startYear,
                int restingHeartRate, val onProgress) {
  ScratchFolder folder;
  const std::string dumpName = trellin::dumpNameForConfiguration(userName);
  folder.put(trellin::kConfigFileName,
             trellin::configurationText({dumpName, startYear, restingHeartRate}));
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
  result.set("speaksOfConfigFile", trellin::speaksOfConfigFile(problems.problems()));
  result.set("dumpName", dumpName);
  result.set("speaksOfDumpName", speaksOfName(problems.problems(), dumpName));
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

// The exercises of the page's result: kept in the worker from the call
// that opens them until the next one, so that each file is read once.
std::optional<trellin::ExportEngine>& engine() {
  static std::optional<trellin::ExportEngine> kept;
  return kept;
}

// The language the module words in (the charts, the history): English
// until useLanguage names another.
trellin::words::Language& language() {
  static trellin::words::Language current = trellin::words::english();
  return current;
}

// A row's figures as exerciseFigures gives them: {date, month, start,
// duration, laps, samples, averageHeartRate, lowestHeartRate,
// highestHeartRate (0: none)}.
val figuresForJs(const trellin::ExerciseFigures& figures) {
  val row = val::object();
  row.set("date", figures.date);
  row.set("month", figures.month);
  row.set("start", figures.start);
  row.set("duration", figures.duration);
  // Whole numbers far below 2^53: exact as JavaScript numbers.
  row.set("laps", static_cast<double>(figures.laps));
  row.set("samples", static_cast<double>(figures.samples));
  row.set("averageHeartRate", figures.averageHeartRate);
  row.set("lowestHeartRate", figures.lowestHeartRate);
  row.set("highestHeartRate", figures.highestHeartRate);
  return row;
}

val formatNamesForJs(const std::vector<trellin::ExportFormat>& formats) {
  val names = val::array();
  for (const trellin::ExportFormat format : formats) {
    names.call<void>("push", std::string(trellin::formatName(format)));
  }
  return names;
}

// The history of `exercises` at a glance, in the module's language: {line:
// summaryLine, chart: the week chart's SVG file as bytes, details: its text
// alternative but the summary line (weekChartDetails),
// exercises: how many, days: the first and last day as the line writes
// them (so that the page keeps each whole on a line), months: [{key:
// "2005-03", as a row's month, name: "March 2005", exercises, time: "10 h
// 5 min"}], earliest first}.
val historyForJs(const std::vector<trellin::Exercise>& exercises) {
  const trellin::words::Language words = language();
  const trellin::TrainingSummary summary = trellin::summarizeTraining(exercises);
  val history = val::object();
  history.set("line", trellin::summaryLine(summary, words));
  history.set("chart", bytesForJs(trellin::renderWeekChart(exercises, words)));
  history.set("details", trellin::weekChartDetails(exercises, words));
  history.set("exercises", static_cast<double>(summary.exercises));
  val days = val::array();
  if (summary.exercises > 0) {
    for (const std::int64_t day : {summary.firstDay, summary.lastDay}) {
      std::string text;
      trellin::appendLongDate(text, day, false, words);
      days.call<void>("push", text);
    }
  }
  history.set("days", days);
  val months = val::array();
  for (const trellin::MonthTotal& total : trellin::monthTotals(exercises)) {
    std::string key;
    trellin::appendMonthKey(key, total.month);
    std::string name;
    trellin::appendMonthAndYear(name, total.month, words);
    std::string time;
    trellin::appendTrainingTime(time, total.seconds, words);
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

// Reads each of the exercise files `files` ([{name, bytes}]) once and
// checks it for every format as trellin-export ARGUMENTS... NAME would
// (the arguments as the command line has them, no --format: "--sport",
// "running", "--time-zone", "Europe/Berlin"); they replace those opened
// before, and exerciseFile makes their files. Gives {exercises: [{name,
// figures: figuresForJs, or null for a file that cannot be read, formats:
// the --format values it can be written in, in kExportFormats' order,
// problems: [problemsForJs], each line once, speaksOfConfigFile}] in time
// order (those that cannot be read last, by name), history: historyForJs
// of those read, problems: [problemsForJs] of the arguments, which leave
// no exercise}.
val openExercises(val files, val arguments) {
  engine().reset();
  val result = val::object();
  trellin::ProblemList runProblems;
  const trellin::Command command =
      trellin::parseOptions(emscripten::vecFromJSArray<std::string>(arguments));
  std::optional<trellin::ZoneRules> zone;
  if (command.kind != trellin::CommandKind::kExport) {
    runProblems.report(trellin::runProblem(trellin::ProblemKind::kUsage, command.error));
  } else {
    zone = trellin::exportZone(command.options, runProblems);
  }
  result.set("problems", problemsForJs(runProblems.problems(), trellin::kExportName));
  if (!zone) {
    result.set("exercises", val::array());
    result.set("history", historyForJs({}));
    return result;
  }
  trellin::ExportEngine& opened =
      engine().emplace(command.options, *zone, TRELLIN_VERSION, trellin::secondsNow());
  opened.useLanguage(language());
  const int count = files["length"].as<int>();
  for (int i = 0; i < count; ++i) {
    const val file = files[i];
    opened.add(file["name"].as<std::string>(), file["bytes"].as<std::string>());
  }
  val exercises = val::array();
  for (const trellin::ExportEngine::Entry* entry : opened.inTimeOrder()) {
    val exercise = val::object();
    exercise.set("name", entry->name);
    exercise.set("figures", entry->exercise ? figuresForJs(trellin::exerciseFigures(*entry->exercise))
                                            : val::null());
    exercise.set("formats", formatNamesForJs(entry->formats));
    exercise.set("problems", problemsForJs(entry->problems, trellin::kExportName));
    exercise.set("speaksOfConfigFile", trellin::speaksOfConfigFile(entry->problems));
    exercises.call<void>("push", exercise);
  }
  result.set("exercises", exercises);
  result.set("history", historyForJs(opened.exercises()));
  return result;
}

// The file `format` ("tcx", "fit"... as --format names it, or "hrm" for the
// exercise file itself) of the opened exercise file `name`, as
// trellin-export writes it: {name, bytes}, or null when it makes none.
val exerciseFile(const std::string& name, const std::string& format) {
  if (!engine()) return val::null();
  std::optional<trellin::ExportFile> file;
  if (format == "hrm") {
    if (const trellin::ExportEngine::Entry* entry = engine()->find(name)) {
      file = trellin::ExportFile{entry->name, entry->bytes};
    }
  } else if (const std::optional<trellin::ExportFormat> named = trellin::formatNamed(format)) {
    file = engine()->file(name, *named);
  }
  if (!file) return val::null();
  val made = val::object();
  made.set("name", file->name);
  made.set("bytes", bytesForJs(file->bytes));
  return made;
}

// Makes `code` (a catalog's: "de", or the pseudo-language "qps") the
// language of what the module words from now on: the charts exerciseFile
// draws, and history's and openExercises' history. False, and the language
// unchanged, for a code no catalog has. Nothing made before is redrawn:
// the page drops the charts it kept.
bool useLanguage(const std::string& code) {
  const trellin::words::Language* named = trellin::words::languageNamed(code);
  if (named == nullptr) return false;
  language() = *named;
  if (engine()) engine()->useLanguage(*named);
  return true;
}

// historyForJs of the exercises openExercises kept, in the module's
// language now, without reading them again; that of none before.
val history() {
  return historyForJs(engine() ? engine()->exercises() : std::vector<trellin::Exercise>{});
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
    format.set("use", std::string(trellin::formatUseName(entry.use)));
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

// What the zone list offers: {zones: builtInZoneChoices, offsets:
// utcOffsetChoices, for --utc-offset}.
val zoneChoices() {
  val zones = val::array();
  for (const std::string_view name : trellin::builtInZoneChoices()) {
    zones.call<void>("push", std::string(name));
  }
  val offsets = val::array();
  for (const std::string& offset : trellin::utcOffsetChoices()) offsets.call<void>("push", offset);
  val choices = val::object();
  choices.set("zones", zones);
  choices.set("offsets", offsets);
  return choices;
}

// Every problem kind either program reports, by problem.h's name:
// [{name, personCanActOn, pageCanShow}], as problem.h marks them: the
// kinds a person can act on, and those the page can meet, each worded in a
// sentence of the catalogs' "problem" section.
val problemKinds() {
  val list = val::array();
  for (int kind = 0;; ++kind) {
    const std::string_view name = trellin::problemKindName(static_cast<trellin::ProblemKind>(kind));
    if (name.empty()) break;
    val entry = val::object();
    entry.set("name", std::string(name));
    entry.set("personCanActOn", trellin::personCanActOn(static_cast<trellin::ProblemKind>(kind)));
    entry.set("pageCanShow", trellin::pageCanShow(static_cast<trellin::ProblemKind>(kind)));
    list.call<void>("push", entry);
  }
  return list;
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
  emscripten::function("openExercises", &openExercises);
  emscripten::function("exerciseFile", &exerciseFile);
  emscripten::function("useLanguage", &useLanguage);
  emscripten::function("history", &history);
  emscripten::function("problemKinds", &problemKinds);
  emscripten::function("formats", &formats);
  emscripten::function("sports", &sports);
  emscripten::function("zoneChoices", &zoneChoices);
  emscripten::function("mediaTypes", &mediaTypes);
}
